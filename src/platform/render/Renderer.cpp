/*
 * Owns the GL side of drawing: it builds the shader programs and shared buffers, uploads meshes on
 * demand, runs a frame and reads it back as a PNG. A renderer's whole state sits in one Impl,
 * which MakeImpl makes in full or not at all, so Rebuild can prepare a second one and swap it in.
 * Render draws the scene and then the UI from that state. RenderService wraps this as a frame
 * step: render, then any requested screenshot, then present, with the whole step skipped while the
 * device is lost. All of it needs the window's GL context to be current.
 */
#include "platform/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/GlApi.h"
#include "platform/visual/Mesh.h"

#include "platform/data/FileAccess.h"
#include "platform/log/Log.h"
#include "platform/render/PictureFile.h"
#include "platform/render/RenderScale.h"
#include "platform/render/RenderScene.h"
#include "platform/render/Shaders.h"
#include "platform/render/Window.h"

namespace Platform {

namespace {

using GlCommon::Offset;

constexpr int kFloatsPerQuadVertex = 2;

}  // namespace

// ---- set-up ----

Renderer::Impl::~Impl() {
    // GL names mean nothing outside their context, so this has to run while the context still
    // exists. It also runs after a failed Init, when the text cache has not been made yet.
    for (auto& [key, g] : meshes) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }
    text.reset();
    textures.reset();
    uiAtlas.reset();
    glDeleteBuffers(1, &instanceBuffer);
    glDeleteBuffers(1, &quadVbo);
    glDeleteBuffers(1, &quadInstanceBuffer);
    glDeleteVertexArrays(1, &quadVao);
    for (GlCommon::StreamedMesh* m : {&batchMesh, &impostorMesh, &shadowMesh})
        m->Destroy();
    for (unsigned p : {meshProgram, texturedMeshProgram, shadowProgram, particleProgram, uiProgram,
                       batchProgram}) {
        if (p)
            glDeleteProgram(p);
    }
    for (unsigned p : impostorPrograms) {
        if (p)
            glDeleteProgram(p);
    }
}

bool Renderer::Impl::Init() {
    // glGetString can return null; the empty view then matches none of the names and the renderer
    // counts as hardware.
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string_view renderer = name ? name : "";
    softwareRasteriser = renderer.find("llvmpipe") != std::string_view::npos ||
                         renderer.find("softpipe") != std::string_view::npos ||
                         renderer.find("SwiftShader") != std::string_view::npos;
    meshProgram =
        GlCommon::BuildProgram("mesh", Shaders::kMeshVertex, Shaders::kMeshFragment, gles);
    // One pair of sources yields both mesh programs: the define in front switches the texture code
    // on, so a change to the mesh shaders affects the plain and the textured program alike.
    const std::string texturedVertex = std::string("#define TEXTURED\n") + Shaders::kMeshVertex;
    const std::string texturedFragment = std::string("#define TEXTURED\n") + Shaders::kMeshFragment;
    texturedMeshProgram =
        GlCommon::BuildProgram("textured mesh", texturedVertex, texturedFragment, gles);
    shadowProgram =
        GlCommon::BuildProgram("shadow", Shaders::kShadowVertex, Shaders::kShadowFragment, gles);
    particleProgram =
        GlCommon::BuildProgram("particle", Shaders::kParticleVertex, Shaders::kColorFragment, gles);
    uiProgram = GlCommon::BuildProgram("ui", Shaders::kUiVertex, Shaders::kUiFragment, gles);
    batchProgram =
        GlCommon::BuildProgram("batch", Shaders::kBatchVertex, Shaders::kColorFragment, gles);
    // Each shape gets its own program with its index compiled in, so shape 2 is built with
    // "#define SHAPE 2". The index into impostorPrograms and the number the shader tests must
    // therefore stay in step.
    for (std::size_t shape = 0; shape < kImpostorShapes; ++shape) {
        const std::string define = "#define SHAPE " + std::to_string(shape) + "\n";
        impostorPrograms[shape] =
            GlCommon::BuildProgram("impostor", define + Shaders::kImpostorVertex,
                                   define + Shaders::kImpostorFragment, gles);
        if (!impostorPrograms[shape])
            return false;
    }
    // Checked before any buffer is made, so a failed Init leaves only programs to delete.
    if (!batchProgram || !meshProgram || !texturedMeshProgram || !shadowProgram ||
        !particleProgram || !uiProgram)
        return false;
    glGenBuffers(1, &instanceBuffer);

    // One unit quad for shadows, particles and the UI; its instance layout is set per pass.
    const float corners[] = {0, 0, 1, 0, 1, 1, 0, 1};
    // The corners run round the square, which suits a triangle fan; a strip would need the last
    // two swapped. Attributes 1 to 4 are enabled and advance once per instance, but get no
    // pointers here, so a pass has to point them at its own data before it draws.
    glGenVertexArrays(1, &quadVao);
    glBindVertexArray(quadVao);
    glGenBuffers(1, &quadVbo);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, kFloatsPerQuadVertex, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenBuffers(1, &quadInstanceBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, quadInstanceBuffer);
    for (unsigned i = 1; i <= 4; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribDivisor(i, 1);
    }
    glBindVertexArray(0);

    // A sampler's unit is stored in the program, so setting it once is enough, but glUniform1i
    // acts on the program in use, hence the glUseProgram first. Both programs read texture unit 0.
    for (unsigned p : {texturedMeshProgram, uiProgram}) {
        glUseProgram(p);
        glUniform1i(glGetUniformLocation(p, "uTex"), 0);
    }
    // Streamed geometry: the CPU batch (position, packed colour), the impostors' instances
    // and the shadow quads (position, place in the disc and opacity).
    // An attribute of `count` floats, `at` floats into a vertex of `stride` bytes.
    auto floats = [](unsigned index, int count, std::size_t stride, std::size_t at) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                              Offset(at * sizeof(float)));
    };
    // The attribute calls after each Create act on whatever is bound, so they rely on Create
    // leaving that mesh's vertex array and buffer bound. Moving them past the next Create would
    // describe the wrong mesh.
    batchMesh.Create();
    floats(0, 3, sizeof(BatchVertex), 0);
    glEnableVertexAttribArray(1);
    // Normalised bytes: a stored 255 reaches the shader as 1.0. The colour starts 12 bytes in,
    // after the three position floats.
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(BatchVertex),
                          Offset(3 * sizeof(float)));
    // The impostors: per instance only (ImpostorInstance, pointed at per shape as they are
    // drawn); their four corners are vertex ids, two triangles from a fixed index list.
    impostorMesh.Create();
    for (unsigned i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribDivisor(i, 1);
    }
    // The element buffer binding belongs to the vertex array, so this list must be filled while
    // the impostor mesh is still bound, before shadowMesh.Create.
    const std::uint32_t quadCorners[] = {0, 1, 2, 0, 2, 3};
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(quadCorners), quadCorners, GL_STATIC_DRAW);
    shadowMesh.Create();
    floats(0, 3, sizeof(ShadowVertex), 0);
    floats(1, 3, sizeof(ShadowVertex), 3);
    glBindVertexArray(0);
    textures = std::make_unique<GlCommon::TextureCache>(assetsRoot);
    uiAtlas = std::make_unique<UiAtlas>();
    scratch = std::make_unique<SceneScratch>();
    // x right, y up, facing -z; the texture's top row at the top.
    auto quad = std::make_shared<Mesh>();
    quad->SetGeometry({{-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, -0.5f, 0}},
                      {0, 1, 2, 0, 2, 3}, std::vector<Vector3>(4, Vector3{0, 0, -1}),
                      {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    textQuad = std::move(quad);
    return true;
}

// Returns the GPU copy of a mesh, making or refreshing it only when needed; null for no mesh or
// one without indices. Copies are keyed by the mesh's address and checked against a weak reference
// and a version number. It leaves no vertex array bound.
GpuMesh* Renderer::Impl::Upload(const std::shared_ptr<const Mesh>& mesh) {
    if (!mesh || mesh->GetIndices().empty())
        return nullptr;
    // The first sight of a mesh inserts an empty entry: its vao is 0 and its source expired, so it
    // falls through to the full set-up below.
    GpuMesh& g = meshes[mesh.get()];
    // A new mesh at the address of a freed one must not reuse its buffers' contents.
    const bool stale = g.source.expired() || g.source.lock() != mesh;
    if (g.vao && !stale && g.version == mesh->GetVersion())
        return &g;
    // Done once per entry. A later refresh only refills the same buffers, and the attribute
    // pointers stay valid because the buffer names do not change.
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        // Twelve floats make 48 bytes a vertex: position at byte 0, normal at 12, texture
        // coordinates at 24, colour at 32. The order must match the insert that fills the vector
        // below.
        constexpr GLsizei stride = 12 * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, Offset(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, Offset(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, Offset(6 * sizeof(float)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, Offset(8 * sizeof(float)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        // Attributes 4 to 10 advance once per instance. They get no pointers here, so the drawing
        // code has to set them before each use of this vertex array.
        for (unsigned i = 4; i <= 10; ++i) {
            glEnableVertexAttribArray(i);
            glVertexAttribDivisor(i, 1);
        }
        glBindVertexArray(0);
    }
    std::vector<float> v;
    const std::size_t n = mesh->GetVertexCount();
    v.reserve(n * 12);
    const auto& colors = mesh->GetColors();
    // Normals and texture coordinates are read for every vertex, so they must be as long as the
    // positions. Colours may be left out altogether, which means white; if present, they too need
    // one per vertex.
    for (std::size_t i = 0; i < n; ++i) {
        const Vector3 p = mesh->GetPositions()[i];
        const Vector3 nr = mesh->GetNormals()[i];
        const Vector2 uv = mesh->GetUvs()[i];
        const Color c = colors.empty() ? Color::White() : colors[i];
        v.insert(v.end(), {p.x, p.y, p.z, nr.x, nr.y, nr.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
    }
    // Binding the vertex array also brings back its index buffer, which is why g.ibo is not bound
    // again before the index upload.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
                 GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh->GetIndices().size() * sizeof(std::uint32_t)),
                 mesh->GetIndices().data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    g.indexCount = static_cast<int>(mesh->GetIndices().size());
    g.vertexCount = static_cast<int>(mesh->GetVertexCount());
    g.version = mesh->GetVersion();
    // Held weakly, so the cache does not keep a mesh alive.
    g.source = mesh;
    return &g;
}

// ---- the public face ----

void UseViewport(const Window& window) {
    const WindowViewport v = window.GetViewport();
    // The window measures y from the top and GL from the bottom. With a drawable 1000 high and a
    // view at y 100 of height 600, bottom is 300. The scissor gets the same box because glClear
    // ignores the viewport.
    const int bottom = window.GetDrawableHeight() - v.y - v.height;
    glViewport(v.x, bottom, v.width, v.height);
    glScissor(v.x, bottom, v.width, v.height);
}

std::unique_ptr<Renderer::Impl> Renderer::MakeImpl(Window& window,
                                                   const std::filesystem::path& assetsRoot,
                                                   const std::string& fontPath) {
    auto impl = std::make_unique<Impl>();
    // These fields come before Init because it reads gles and assetsRoot.
    impl->window = &window;
    impl->gles = window.IsGles();
    impl->assetsRoot = assetsRoot;
    impl->fontPath = fontPath;
    if (!impl->Init()) {
        Log::Error("the renderer cannot start: its shaders do not build on this GL");
        return nullptr;
    }
    impl->text = std::make_unique<GlCommon::TextCache>(assetsRoot, fontPath);
    return impl;
}

std::unique_ptr<Renderer> Renderer::Create(Window& window, const RendererDesc& desc) {
    // The font is resolved here and the result kept in the Impl, so Rebuild uses the same one
    // without searching again.
    std::unique_ptr<Impl> impl =
        MakeImpl(window, desc.assetsRoot,
                 desc.fontPath.empty() ? GlCommon::FindDefaultFont() : desc.fontPath);
    if (!impl)
        return nullptr;
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

bool Renderer::Rebuild() {
    // Nothing is taken from the old state until the new one is complete, so a failure leaves the
    // renderer as it was. Only the probe and the scale are carried over; meshes are uploaded again
    // as Upload meets them.
    std::unique_ptr<Impl> fresh = MakeImpl(*impl_->window, impl_->assetsRoot, impl_->fontPath);
    if (!fresh)
        return false;
    fresh->groundProbe = std::move(impl_->groundProbe);
    fresh->sceneScale = impl_->sceneScale;
    // The old objects go after the new ones are made, so no new name can be one the
    // old state still deletes.
    impl_ = std::move(fresh);
    return true;
}

void Renderer::SetSceneScale(float scale) {
    impl_->sceneScale = std::clamp(scale, kMinSceneScale, 1.0f);
}

float Renderer::GetSceneScale() const {
    return impl_->sceneScale;
}

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is a complete type; the header only declares it, and unique_ptr needs
// the full type to delete it.
Renderer::~Renderer() = default;

// The order matters: the atlas frame opens before anything adds labels, the UI is drawn after the
// scene so that it lies on top, and the text cache closes its frame once both have used it.
void Renderer::Render(Runtime& runtime) {
    impl_->uiAtlas->BeginFrame();  // labels in the scene and the UI share it
    impl_->DrawScene(runtime);
    impl_->CollectUi(runtime);
    impl_->DrawUi();
    impl_->text->EndFrame();
}

void Renderer::SetGroundProbe(std::function<std::optional<float>(Vector3)> probe) {
    impl_->groundProbe = std::move(probe);
    // Drops what was worked out with the previous probe.
    impl_->ground.Clear();
}

// The reference points into the current Impl, so it does not survive a successful Rebuild.
const RenderStats& Renderer::GetStats() const {
    return impl_->stats;
}

// Reads the whole drawable, not just the viewport, and must run before the frame is presented,
// since the back buffer's contents are undefined after a swap.
bool Renderer::SaveScreenshot(const std::string& path) {
    const int w = impl_->window->GetDrawableWidth();
    const int h = impl_->window->GetDrawableHeight();
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    // Rows are packed without padding, whatever alignment was set before, to fit the width times
    // height times 4 bytes reserved above.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows run bottom-up; PNG rows top-down.
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    // Swaps rows from the outside in. With a height of 5, row 0 trades with 4 and 1 with 3, while
    // row 2 stays where it is.
    for (int y = 0; y < h / 2; ++y) {
        std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(y * row),
                         pixels.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                         pixels.begin() + static_cast<std::ptrdiff_t>((h - 1 - y) * row));
    }
    // Opaque output whatever the framebuffer kept in alpha.
    for (std::size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255;
    // The surface borrows the pixels rather than copying them, so the vector must outlive it.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4,
                                                        SDL_PIXELFORMAT_ABGR8888);
    if (!s) {
        Log::Error("screenshot '{}': {}", path, SDL_GetError());
        return false;
    }
    // Encoded in memory and written through a checked write: the picture writer
    // does not see a write that fails (a full disk, /dev/full) and reports success.
    std::string png;
    SDL_RWops* memory = OpenAppendingRW(png);
    // The 1 hands the stream over to be closed by the writer. Without a stream, rc is -1 and takes
    // the same error path.
    const int rc = memory ? IMG_SavePNG_RW(s, memory, 1) : -1;
    SDL_FreeSurface(s);
    if (rc != 0) {
        Log::Error("cannot encode the screenshot '{}': {}", path, IMG_GetError());
        return false;
    }
    if (std::string problem = WriteWholeUserFile(path, png); !problem.empty()) {
        Log::Error("cannot write the screenshot '{}': {}", path, problem);
        return false;
    }
    return true;
}

RenderService::RenderService(Window& window, std::unique_ptr<Renderer> renderer)
    : window_(window), renderer_(std::move(renderer)) {}

RenderService::~RenderService() = default;

// Holds a single request: a second one before the next frame replaces both path and callback, and
// the first callback is not called. An empty path counts as no request.
void RenderService::RequestScreenshot(std::string path, std::function<void(bool)> done) {
    screenshotPath_ = std::move(path);
    screenshotDone_ = std::move(done);
}

bool RenderService::Rebuild() {
    if (!renderer_->Rebuild())
        return false;
    ++rebuilds_;
    Log::Info("the GL device lost its objects; the renderer made them again");
    return true;
}

void RenderService::SetAdaptiveScale(bool on) {
    // Switching on what is already on keeps the running RenderScale and its scale; a real change
    // starts again from full resolution.
    if (on == static_cast<bool>(scale_))
        return;
    scale_ = on ? std::make_unique<RenderScale>() : nullptr;
    renderer_->SetSceneScale(1);
}

void RenderService::AddFrameInterval(float seconds) {
    // The scene scale is touched only when AddFrame returns true; with a fixed scale the interval
    // is ignored.
    if (scale_ && scale_->AddFrame(seconds))
        renderer_->SetSceneScale(scale_->GetScale());
}

void RenderService::RenderFrame(Runtime& runtime) {
    // Returning here leaves a requested screenshot pending, to be served by the first frame drawn
    // after the device is back.
    if (window_.IsDeviceLost())
        return;
    renderer_->Render(runtime);
    if (!screenshotPath_.empty()) {
        const bool ok = renderer_->SaveScreenshot(screenshotPath_);
        // The request is cleared before the callback runs, so the callback may ask for another
        // screenshot, which the next frame writes.
        screenshotPath_.clear();
        if (auto done = std::move(screenshotDone_))
            done(ok);
    }
    window_.Present();
}

RenderService* InstallRenderer(Runtime& runtime, Window& window, const RendererDesc& desc,
                               bool everyFrame) {
    // A runtime has one render service: a second call returns the first and ignores its own
    // window, desc and everyFrame.
    if (auto* existing = runtime.GetService<RenderService>())
        return existing;
    std::unique_ptr<Renderer> renderer = Renderer::Create(window, desc);
    if (!renderer)
        return nullptr;
    RenderService& service =
        runtime.SetService(std::make_unique<RenderService>(window, std::move(renderer)));
    if (everyFrame) {
        // The hook captures the runtime and the service by reference, so both must still exist
        // whenever the phase runs.
        runtime.AddPhaseHook(FramePhase::Render,
                             [&runtime, &service] { service.RenderFrame(runtime); });
    }
    return &service;
}

}  // namespace Platform
