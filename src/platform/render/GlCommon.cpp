/*
 * Turns shader text, picture files and label strings into GL objects, and streams vertex data into
 * buffers. Pictures and rendered labels both arrive as SDL surfaces and go through one upload step
 * that makes the GL texture. Two caches keep the results by string key and own them: failures are
 * stored as well, so a bad picture or font is not tried again on each draw. Making, using and
 * destroying these objects issues GL calls, so the GL context must be current throughout. The
 * label cache also needs its end-of-frame call, which advances the clock its entries age by.
 */
#include "platform/render/GlCommon.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <array>
#include <cstdlib>
#include <vector>

#include "platform/data/FileAccess.h"
#include "platform/render/GlApi.h"
#include "platform/render/PictureFile.h"
#include "platform/log/Log.h"

namespace Platform::GlCommon {

namespace {

// The version line has to come first in the source, so bodies must not carry their own. GLES gives
// fragment shaders no default float precision, hence the extra line there.
unsigned Compile(std::string_view name, GLenum type, std::string_view body, bool gles) {
    const std::string source =
        std::string(gles ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n") +
        std::string(body);
    const GLuint s = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zero-filled, so the text ends properly even if GL writes nothing; a log longer than 2047
        // characters is cut.
        std::array<char, 2048> log{};
        glGetShaderInfoLog(s, static_cast<GLsizei>(log.size()), nullptr, log.data());
        Log::Error("shader '{}' does not compile: {}", name, log.data());
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// The caller keeps ownership of the surface; only the converted copy is freed here. A failed
// conversion gives a texture with id 0.
Texture Upload(SDL_Surface* surface, bool repeat) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
    if (!rgba)
        return {};
    Texture t;
    t.width = rgba->w;
    t.height = rgba->h;
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Rows are tightly packed in a converted 32-bit surface unless its pitch says otherwise.
    std::vector<std::uint8_t> packed(static_cast<std::size_t>(rgba->w) *
                                     static_cast<std::size_t>(rgba->h) * 4);
    for (int y = 0; y < rgba->h; ++y) {
        // The surface's rows start `pitch` bytes apart, GL's here width * 4: at width 3, row 2
        // lands at byte 24 whatever the pitch.
        std::memcpy(
            packed.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->w) * 4,
            static_cast<const std::uint8_t*>(rgba->pixels) +
                static_cast<std::ptrdiff_t>(y) * rgba->pitch,
            static_cast<std::size_t>(rgba->w) * 4);
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 packed.data());
    SDL_FreeSurface(rgba);
    // Moved out only after glTexImage2D has read the rows. Copies of the Texture share this one
    // pixel block.
    if (!repeat)
        t.pixels = std::make_shared<const std::vector<std::uint8_t>>(std::move(packed));
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (repeat) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        // GL's default minifying filter reads mipmaps; without this line a texture that has none
        // would be incomplete and not sample properly.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    return t;
}

}  // namespace

// With first 3, count 4 and offset 16, attributes 3 to 6 read from bytes 16, 32, 48 and 64 of each
// vertex. Only the pointers are set; enabling the attributes and their divisors is left to the
// caller.
void SetVec4Attributes(unsigned first, unsigned count, std::size_t stride, std::size_t offset) {
    for (unsigned i = 0; i < count; ++i) {
        glVertexAttribPointer(first + i, 4, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                              Offset(offset + std::size_t{i} * 4 * sizeof(float)));
    }
}

void StreamedMesh::Create() {
    glGenVertexArrays(1, &vao);
    // Bound before the index buffer, because the vertex array records the GL_ELEMENT_ARRAY_BUFFER
    // binding.
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
}

void StreamedMesh::Destroy() {
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
    // GL ignores the name 0 when deleting, so a second Destroy does nothing.
    vao = vbo = ibo = 0;
}

void StreamedMesh::Upload(const void* vertices, std::size_t vertexBytes,
                          const std::uint32_t* indices, std::size_t indexCount) const {
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // Respecified, not overwritten: a frame still being drawn keeps its own copy.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBytes), vertices, GL_STREAM_DRAW);
    // The index buffer needs no bind of its own: binding the vertex array brought it back.
    // GL_ARRAY_BUFFER is not part of that state, so the vertex buffer is bound by hand.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indexCount * sizeof(std::uint32_t)), indices,
                 GL_STREAM_DRAW);
}

unsigned BuildProgram(std::string_view name, std::string_view vertex, std::string_view fragment,
                      bool gles) {
    // Both stages are compiled before either result is looked at, so one run logs the errors of
    // both.
    const unsigned vs = Compile(name, GL_VERTEX_SHADER, vertex, gles);
    const unsigned fs = Compile(name, GL_FRAGMENT_SHADER, fragment, gles);
    if (!vs || !fs)
        return 0;
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Attached shaders are only marked for deletion here and go when the program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        std::array<char, 2048> log{};
        glGetProgramInfoLog(p, static_cast<GLsizei>(log.size()), nullptr, log.data());
        Log::Error("shader '{}' does not link: {}", name, log.data());
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

TextureCache::TextureCache(std::filesystem::path root) : root_(std::move(root)) {
    const std::uint32_t white = 0xffffffffu;
    // The surface borrows `white` rather than copying it, so the variable must outlive the upload.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(&white), 1, 1,
                                                        32, 4, SDL_PIXELFORMAT_ABGR8888);
    white_ = Upload(s, true);
    SDL_FreeSurface(s);
    IMG_Init(IMG_INIT_PNG);
}

TextureCache::~TextureCache() {
    for (auto& [path, t] : textures_) {
        // Failed pictures are stored as copies of the white texture; its id is skipped here and
        // deleted once below.
        if (t.id && t.id != white_.id)
            glDeleteTextures(1, &t.id);
    }
    glDeleteTextures(1, &white_.id);
}

const Texture& TextureCache::Get(std::string_view path, bool tiled) {
    if (path.empty())
        return white_;
    // One picture asked for both ways becomes two textures, since wrapping and filtering belong to
    // the texture: "a.png" and "a.png#sprite".
    const std::string key = std::string(path) + (tiled ? "" : "#sprite");
    if (const auto it = textures_.find(key); it != textures_.end())
        return it->second;
    // Its size is checked from its header before it is decoded.
    std::string problem;
    SDL_Surface* s = LoadPicture(root_ / path, problem);
    Texture t = white_;
    if (!s) {
        Log::Error("{}: the picture {}; drawn white", path, problem);
    } else {
        t = Upload(s, tiled);
        SDL_FreeSurface(s);
        if (!t.id)
            t = white_;
    }
    return textures_.emplace(key, t).first->second;
}

std::string FindDefaultFont() {
    // A non-empty variable wins without a check that the file exists; a wrong path shows up when
    // the font is opened.
    if (const char* env = std::getenv("ROADGUARD_FONT"); env && *env)
        return env;
    // Where Debian's fonts-dejavu-core and other distributions put it.
    for (const char* p :
         {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf",
          "/usr/share/fonts/dejavu/DejaVuSans.ttf"}) {
        std::error_code ec;
        if (std::filesystem::exists(p, ec))
            return p;
    }
    return {};
}

TextCache::TextCache(std::filesystem::path assetsRoot, std::string defaultFont)
    : assetsRoot_(std::move(assetsRoot)), defaultFont_(std::move(defaultFont)) {
    // SDL_ttf counts its starts: each cache starts it and stops it once, so a new cache
    // made before the old one goes (a renderer rebuilt after a device loss) keeps it.
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_)
        Log::Error("cannot start SDL_ttf: {}", TTF_GetError());
    if (defaultFont_.empty())
        Log::Error("no DejaVu Sans font found; labels are not drawn");
    // DejaVuSans.ttf comes with DejaVuSans-Bold.ttf beside it.
    if (const std::filesystem::path regular(defaultFont_); regular.extension() == ".ttf") {
        // Holds for any default font ending in .ttf: Foo.ttf looks for Foo-Bold.ttf. An empty path
        // has no extension and skips this.
        std::filesystem::path bold = regular;
        bold.replace_filename(regular.stem().string() + "-Bold.ttf");
        std::error_code ec;
        if (std::filesystem::exists(bold, ec))
            defaultBoldFont_ = bold.string();
    }
}

TextCache::~TextCache() {
    for (auto& [key, e] : labels_) {
        if (e.texture.id)
            glDeleteTextures(1, &e.texture.id);
    }
    // Fonts must be closed before TTF_Quit. Null entries are fonts that failed to open.
    for (auto& [key, f] : fonts_) {
        if (f)
            TTF_CloseFont(static_cast<TTF_Font*>(f));
    }
    if (ttfReady_)
        TTF_Quit();
}

void* TextCache::Font(const std::string& file, int size) {
    const std::string key = file + '#' + std::to_string(size);
    if (const auto it = fonts_.find(key); it != fonts_.end())
        return it->second;
    // Only a regular file: a pipe in the data folder would block the game.
    const std::string unusable = DescribeUnusableFile(file, FileOrigin::Game);
    TTF_Font* f = unusable.empty() ? TTF_OpenFont(file.c_str(), size) : nullptr;
    if (!f) {
        Log::Error("cannot open the font '{}': {}", file,
                   unusable.empty() ? std::string(TTF_GetError()) : "it " + unusable);
    }
    // A null is stored too, so a bad font is logged once for each size.
    fonts_.emplace(key, f);
    return f;
}

const Texture& TextCache::Get(std::string_view fontAsset, int pixelSize, std::string_view text,
                              int wrapWidth, int align, int outline, bool bold) {
    if (!ttfReady_ || text.empty() || pixelSize <= 0)
        return none_;
    // Bold with no named font takes the bold file, if found, and no added style; bold with a named
    // font keeps that file and emboldens it, as doing both would thicken it twice.
    const bool boldFace = bold && fontAsset.empty() && !defaultBoldFont_.empty();
    const std::string file = fontAsset.empty() ? (boldFace ? defaultBoldFont_ : defaultFont_)
                                               : (assetsRoot_ / fontAsset).string();
    if (file.empty())
        return none_;
    const bool emboldened = bold && !boldFace;
    // Whatever changes the picture goes into the key: size 24, no wrapping, centred, no outline
    // and text "Go" give file#24#0#1#0#Go.
    std::string key = file;
    key += '#';
    key += std::to_string(pixelSize);
    key += '#';
    key += std::to_string(wrapWidth);
    key += '#';
    key += std::to_string(align);
    key += '#';
    key += std::to_string(std::max(0, outline));
    key += emboldened ? "#b#" : "#";
    key += text;
    if (auto it = labels_.find(key); it != labels_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture;
    }
    auto* font = static_cast<TTF_Font*>(Font(file, pixelSize));
    // Stored even when nothing could be rendered, with id 0, so the failure is not repeated every
    // frame.
    Entry e;
    e.lastUsed = frame_;
    if (font) {
        TTF_SetFontWrappedAlign(
            font, align == 0 ? TTF_WRAPPED_ALIGN_LEFT
                             : (align == 1 ? TTF_WRAPPED_ALIGN_CENTER : TTF_WRAPPED_ALIGN_RIGHT));
        const std::string s(text);
        // The font is shared by every label of its size: its outline is set for this one only.
        TTF_SetFontOutline(font, std::max(0, outline));
        TTF_SetFontStyle(font, emboldened ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
        SDL_Surface* surface =
            TTF_RenderUTF8_Blended_Wrapped(font, s.c_str(), SDL_Color{255, 255, 255, 255},
                                           static_cast<Uint32>(std::max(0, wrapWidth)));
        TTF_SetFontOutline(font, 0);
        TTF_SetFontStyle(font, TTF_STYLE_NORMAL);
        if (surface) {
            e.texture = Upload(surface, false);
            SDL_FreeSurface(surface);
        }
    }
    // References into an unordered_map survive later insertions, so the result holds until
    // EndFrame drops the entry.
    return labels_.emplace(std::move(key), e).first->second.texture;
}

void TextCache::EndFrame() {
    ++frame_;
    constexpr std::uint64_t kKeepFrames = 120;
    for (auto it = labels_.begin(); it != labels_.end();) {
        // A label last used at frame 10 is kept at 130, where the difference is 120, and dropped
        // at 131.
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            if (it->second.texture.id)
                glDeleteTextures(1, &it->second.texture.id);
            it = labels_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace Platform::GlCommon
