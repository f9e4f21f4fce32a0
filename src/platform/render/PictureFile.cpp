/*
 * Turns file bytes into SDL surfaces, or into a sentence fragment saying why that failed. Pictures
 * and fonts enter through one size-limited read, then SDL decodes them from memory, so the buffer
 * has to outlive the stream over it. An empty problem text means success throughout, and the
 * validator relies on that to decide what to report. The validator walks the data folder and runs
 * these same loaders, while the appending stream stands apart and serves output.
 */
#include "platform/render/PictureFile.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <optional>
#include <system_error>

#include "platform/data/AssetLibrary.h"
#include "platform/data/FileAccess.h"
#include "platform/data/Validate.h"

namespace Platform {

namespace {

constexpr std::array<unsigned char, 8> kPngSignature = {0x89, 'P',  'N',  'G',
                                                        '\r', '\n', 0x1a, '\n'};
// Signature, then the first chunk, which must be IHDR: length, type, width, height.
constexpr std::size_t kPngHeaderBytes = 24;

// The caller makes sure that four bytes exist from `at` on. The bytes 00 00 10 00 give 0x1000,
// which is 4096.
std::uint32_t ReadBigEndian(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// "" when the PNG header in `bytes` says a picture the game may decode.
std::string CheckPngHeader(const std::string& bytes) {
    if (bytes.empty())
        return "is empty, not a PNG picture";
    // The length test comes first, since the comparisons after it and the reads at 16 and 20 all
    // need these 24 bytes.
    if (bytes.size() < kPngHeaderBytes ||
        !std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin(),
                    [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); }) ||
        bytes.compare(12, 4, "IHDR") != 0) {
        return "is not a PNG picture";
    }
    const std::uint32_t width = ReadBigEndian(bytes, 16);
    const std::uint32_t height = ReadBigEndian(bytes, 20);
    const auto limit = static_cast<std::uint32_t>(kMaxPictureSide);
    // Compared unsigned, so a side with its top bit set counts as huge, not negative. 4096 passes
    // and 4097 does not.
    if (width > limit || height > limit) {
        return "is " + std::to_string(width) + "x" + std::to_string(height) +
               " pixels, larger than the " + std::to_string(limit) + "x" + std::to_string(limit) +
               " a picture may be";
    }
    return {};
}

std::optional<std::string> ReadAssetBytes(const std::filesystem::path& file, std::string& problem) {
    return ReadWholeFile(file, FileOrigin::Game, kMaxPictureFileBytes, problem);
}

// A library's error text as a clause of ours: without its closing full stop.
std::string Clause(const char* text) {
    std::string clause = text ? text : "";
    // "Bad data. " becomes "Bad data", so the clause can end a longer message.
    while (!clause.empty() && (clause.back() == '.' || clause.back() == ' '))
        clause.pop_back();
    return clause;
}

std::string Lowercase(std::string text) {
    // Through unsigned char, because tolower is undefined for negative values, which a plain char
    // may hold in a non-ASCII name.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

SDL_Surface* LoadPicture(const std::filesystem::path& file, std::string& problem) {
    const std::optional<std::string> bytes = ReadAssetBytes(file, problem);
    if (!bytes)
        return nullptr;
    // The assignment also clears whatever text the caller passed in, so a decoded picture leaves
    // `problem` empty.
    if (problem = CheckPngHeader(*bytes); !problem.empty())
        return nullptr;
    IMG_Init(IMG_INIT_PNG);
    // The stream borrows the bytes without copying them. The size limit on the read keeps the
    // length within an int.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    // The 1 hands the stream to the loader, which closes it on failure too.
    SDL_Surface* surface = rw ? IMG_LoadTyped_RW(rw, 1, "PNG") : nullptr;
    if (!surface)
        problem = "cannot be decoded: " + Clause(IMG_GetError());
    return surface;
}

std::string CheckFont(const std::filesystem::path& file) {
    std::string problem;
    const std::optional<std::string> bytes = ReadAssetBytes(file, problem);
    if (!bytes)
        return problem;
    if (bytes->empty())
        return "is empty, not a font";
    // Only a library started here is stopped again below, so a caller already using SDL_ttf keeps
    // its own start.
    const bool started = TTF_WasInit() == 0;
    if (started && TTF_Init() != 0)
        return "cannot be checked: the font library does not start: " + Clause(TTF_GetError());
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    // The font goes on reading from `bytes` while it is open, and closing it closes the stream as
    // well.
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, 24) : nullptr;
    if (!font) {
        problem = "cannot be read as a font: " + Clause(TTF_GetError());
    } else {
        // Opening reads the tables' directory only; drawing reads the glyphs.
        SDL_Surface* line =
            TTF_RenderUTF8_Blended(font, "LEVEL 0123 Ag", SDL_Color{255, 255, 255, 255});
        if (!line)
            problem = "cannot draw text: " + Clause(TTF_GetError());
        SDL_FreeSurface(line);
        TTF_CloseFont(font);
    }
    // Comes after the font is closed, since a font must not outlive the library.
    if (started)
        TTF_Quit();
    return problem;
}

SDL_RWops* OpenAppendingRW(std::string& bytes) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw)
        return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &bytes;
    rw->size = [](SDL_RWops* self) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
    };
    rw->seek = [](SDL_RWops* self, Sint64 offset, int whence) -> Sint64 {
        // Only "where am I" is answered: the stream is written front to back.
        const auto size =
            static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
        // The size doubles as the position because writes only append. Any real move, even to the
        // start, is refused with -1.
        return offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END) ? size : -1;
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        auto* out = static_cast<std::string*>(self->hidden.unknown.data1);
        // SDL counts objects, not bytes: a size of 4 and a count of 3 append 12 bytes and return
        // 3.
        out->append(static_cast<const char*>(data), size * count);
        return count;
    };
    rw->close = [](SDL_RWops* self) -> int {
        // Frees the stream alone; the string stays with the caller.
        SDL_FreeRW(self);
        return 0;
    };
    return rw;
}

void ValidatePicturesAndFonts(AssetLibrary& assets) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Only a data folder is walked: `--assets /` must not read the whole machine (its
    // missing project.json is the error there).
    if (!fs::is_regular_file(assets.GetRoot() / "project.json", ec))
        return;
    std::vector<std::pair<std::string, bool>> files;  // path, is a font
    fs::recursive_directory_iterator it(assets.GetRoot(), ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const std::string extension = Lowercase(it->path().extension().string());
        // Kept apart from `ec`, so an entry whose kind cannot be read does not end the walk.
        std::error_code kind;
        if (it->is_directory(kind))
            continue;
        const bool picture = extension == ".png";
        const bool font = extension == ".ttf" || extension == ".otf";
        if (picture || font)
            files.emplace_back(it->path().lexically_relative(assets.GetRoot()).generic_string(),
                               font);
    }
    // Directory order is unspecified; sorting gives the errors the same order on each run.
    std::sort(files.begin(), files.end());
    for (const auto& [path, font] : files) {
        std::string problem;
        if (font) {
            problem = CheckFont(assets.Resolve(path));
        } else if (SDL_Surface* s = LoadPicture(assets.Resolve(path), problem)) {
            SDL_FreeSurface(s);
        }
        // Each problem starts with its verb, so the joined text reads "the font is empty, not a
        // font".
        if (!problem.empty())
            assets.AddError({path, "", (font ? "the font " : "the picture ") + problem});
    }
}

void RegisterRenderValidators() {
    AddAssetValidator("pictures and fonts", &ValidatePicturesAndFonts);
}

}  // namespace Platform
