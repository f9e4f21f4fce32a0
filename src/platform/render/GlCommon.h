#pragma once
// Private to platform/render: small GL helpers shared by its .cpp files: shader
// programs, textures from PNG files and text from TrueType fonts. GL names are
// plain unsigned ints here so the header needs no GL include.

#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Platform::GlCommon {

// A byte offset into a bound buffer, as GL's pointer arguments take it.
[[nodiscard]] inline const void* Offset(std::size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}
// Points `count` vec4 attributes from `first` on at consecutive floats of the bound buffer.
void SetVec4Attributes(unsigned first, unsigned count, std::size_t stride, std::size_t offset);

// A vertex array whose vertices and indices are sent anew each frame.
struct StreamedMesh {
    unsigned vao = 0, vbo = 0, ibo = 0;

    // Makes the array and its buffers and leaves all three bound, for the caller to
    // lay out its attributes.
    void Create();
    void Destroy();
    // Binds the array and replaces its buffers' contents.
    void Upload(const void* vertices, std::size_t vertexBytes, const std::uint32_t* indices,
                std::size_t indexCount) const;
    template <class Vertex>
    void Upload(const std::vector<Vertex>& vertices,
                const std::vector<std::uint32_t>& indices) const {
        Upload(vertices.data(), vertices.size() * sizeof(Vertex), indices.data(), indices.size());
    }
};

// Compiles and links a program; the version header is chosen for GL 3.3 or GLES 3.0.
// 0 (logged) on failure.
[[nodiscard]] unsigned BuildProgram(std::string_view name, std::string_view vertex,
                                    std::string_view fragment, bool gles);

struct Texture {
    unsigned id = 0;
    int width = 0;
    int height = 0;
    // RGBA rows, top down, of a texture that stops at its edges (UI sprites, labels),
    // kept for the UI's atlas; none for tiled textures.
    std::shared_ptr<const std::vector<std::uint8_t>> pixels;
};

// Textures read from PNG files, by assets-relative path. A file that cannot be
// read is logged once and drawn as white.
class TextureCache {
public:
    explicit TextureCache(std::filesystem::path root);
    ~TextureCache();
    // `tiled` textures repeat and have mipmaps (materials, which scroll); others stop
    // at their edges (UI sprites, so no opposite edge bleeds into a border).
    [[nodiscard]] const Texture& Get(std::string_view path, bool tiled = true);
    [[nodiscard]] const Texture& White() const { return white_; }

private:
    std::filesystem::path root_;
    std::unordered_map<std::string, Texture> textures_;
    Texture white_;
};

// Labels rendered to textures in white (tinted when drawn), by font, pixel size
// and text. Entries unused for a while are dropped, so a counting score does
// not pile up textures.
class TextCache {
public:
    TextCache(std::filesystem::path assetsRoot, std::string defaultFont);
    ~TextCache();
    // The label's texture, wrapped at `wrapWidth` pixels (0: no wrapping); a
    // texture with id 0 for empty text or a missing font. With `outline` > 0, the
    // glyphs' outline of that many pixels: the label's texture grown by `outline`
    // on every side, to draw under it. `bold` takes the bold face of the default
    // font where it is installed beside it, else emboldens the font's glyphs.
    [[nodiscard]] const Texture& Get(std::string_view fontAsset, int pixelSize,
                                     std::string_view text, int wrapWidth, int align,
                                     int outline = 0, bool bold = false);
    // Ends a frame: forgets labels not drawn for a while.
    void EndFrame();

private:
    struct Entry {
        Texture texture;
        std::uint64_t lastUsed = 0;
    };
    void* Font(const std::string& file, int size);  // TTF_Font*

    std::filesystem::path assetsRoot_;
    std::string defaultFont_;
    std::string defaultBoldFont_;  // empty: none beside the default font
    std::unordered_map<std::string, void*> fonts_;
    std::unordered_map<std::string, Entry> labels_;
    std::uint64_t frame_ = 0;
    Texture none_;
    bool ttfReady_ = false;
};

// The DejaVu Sans file of the system, or "" when none is found.
[[nodiscard]] std::string FindDefaultFont();

}  // namespace Platform::GlCommon
