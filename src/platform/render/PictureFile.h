#pragma once
// PictureFile: reading the data folder's pictures (PNG) and fonts (TrueType)
// safely. A picture's size is read from its header and checked before it is
// decoded, since a small file can ask the decoder for gigabytes (a 30000x30000
// PNG of one colour is 2.6 MB); the file itself is read within a size limit as
// a regular file. Validation decodes every picture and font with the same code
// the drawing uses, so a truncated, empty or foreign file fails there and not
// first when drawn. SDL stays in the .cpp files: its types are only named here.

#include <cstddef>
#include <filesystem>
#include <string>

struct SDL_Surface;
struct SDL_RWops;

namespace Platform {

class AssetLibrary;

// The widest and tallest picture the game reads: what every phone's GPU takes
// as one texture. The game's own pictures are a few hundred pixels.
inline constexpr int kMaxPictureSide = 4096;
// The most bytes a picture or font file may hold.
inline constexpr std::size_t kMaxPictureFileBytes = 32u << 20;

// The decoded picture at `file` (free it with SDL_FreeSurface), or null with
// `problem` saying why: not a regular file, too large a file, not a PNG, larger
// than kMaxPictureSide on a side (found before decoding), or not decodable.
[[nodiscard]] SDL_Surface* LoadPicture(const std::filesystem::path& file, std::string& problem);

// "" when the font at `file` opens and draws a line of text at a usual size,
// else why not.
[[nodiscard]] std::string CheckFont(const std::filesystem::path& file);

// An SDL stream that appends everything written to it to `bytes` (which must
// outlive it); closing it frees it. Null when SDL cannot make one.
[[nodiscard]] SDL_RWops* OpenAppendingRW(std::string& bytes);

// Adds to the library's errors every picture (*.png) and font (*.ttf, *.otf)
// under its folder that cannot be read as the drawing would read it.
void ValidatePicturesAndFonts(AssetLibrary& assets);

// Registers ValidatePicturesAndFonts with the data folder's validation.
void RegisterRenderValidators();

}  // namespace Platform
