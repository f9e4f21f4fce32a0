#pragma once
// Renderer: draws a runtime's scene into a Window: the meshes of every live
// MeshRenderer and CharacterRig in batches of instances (one draw call per mesh
// and texture, so a level of a thousand objects stays cheap), lit by the first
// Light with soft wrap-around shading, with a soft blob shadow under each
// caster; then the transparent surfaces sorted back to front, the particles
// as camera-facing squares, and the UI canvases on top. The view is
// Camera::Main's; without a camera only the UI and the clear colour show.
//
// InstallRenderer makes it the runtime's FramePhase::Render step, which also
// writes requested screenshots (PNG, the frame just drawn) and presents. The
// window must outlive the runtime, as GL objects are freed with the service.
//
// When the GL device loses its objects (the browser's context loss, SDL's
// device reset) Rebuild makes every one of them again (shaders, buffers, mesh
// uploads, textures, the fonts' glyphs, the UI atlas) from the runtime's own
// data, which the GPU never owned. The scene can be drawn at a share of the
// screen's resolution (SetSceneScale), the UI staying at full resolution;
// RenderService can choose that share from the frames' pace (RenderScale).

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/math/Vector3.h"
#include "platform/scene/Runtime.h"

namespace Platform {

class RenderScale;
class Window;

struct RendererDesc {
    std::filesystem::path assetsRoot;  // textures, sprites and fonts are read from here
    std::string fontPath;              // empty: DejaVu Sans as the system installs it
};

struct RenderStats {
    int drawCalls = 0;
    int instances = 0;
    int vertices = 0;  // mesh vertices times instances: the software rasteriser's main cost
    int triangles = 0;
    int culled = 0;  // outside the view, not drawn
};

class Renderer {
public:
    // Null, with the reason logged, when the GL context lacks what drawing needs.
    [[nodiscard]] static std::unique_ptr<Renderer> Create(Window& window, const RendererDesc& desc);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws the scene and the UI into the back buffer.
    void Render(Runtime& runtime);
    // Writes the frame last drawn to a PNG, before it is presented. False (logged) on failure.
    [[nodiscard]] bool SaveScreenshot(const std::string& path);
    // Where blob shadows fall: the ground height below a point, or nothing for no ground.
    // Without a probe, the ground is the plane y = 0.
    void SetGroundProbe(std::function<std::optional<float>(Vector3)> probe);
    [[nodiscard]] const RenderStats& GetStats() const;
    // Makes every GL object anew, for a device that lost them (the old ones are let go;
    // deleting a name the device forgot does nothing). False (logged) when the new
    // ones cannot be made; the renderer then keeps what it had.
    [[nodiscard]] bool Rebuild();
    // The scene's share of the screen's resolution, within [kMinSceneScale, 1].
    void SetSceneScale(float scale);
    [[nodiscard]] float GetSceneScale() const;
    static constexpr float kMinSceneScale = 0.25f;

    struct Impl;

private:
    explicit Renderer(std::unique_ptr<Impl> impl);
    // A renderer's state with every GL object made; null (logged) when it cannot draw.
    [[nodiscard]] static std::unique_ptr<Impl> MakeImpl(Window& window,
                                                        const std::filesystem::path& assetsRoot,
                                                        const std::string& fontPath);
    std::unique_ptr<Impl> impl_;
};

// The renderer as a runtime service, drawing in FramePhase::Render.
class RenderService final : public Service {
public:
    RenderService(Window& window, std::unique_ptr<Renderer> renderer);
    ~RenderService() override;
    [[nodiscard]] Renderer& GetRenderer() { return *renderer_; }
    // The next rendered frame is written to `path`; `done` hears whether it worked.
    void RequestScreenshot(std::string path, std::function<void(bool ok)> done = {});
    // Draws, writes a requested screenshot, presents. The Render phase calls it.
    // Nothing is drawn while the window's device is lost.
    void RenderFrame(Runtime& runtime);
    // The device is back with none of its objects: the renderer makes them again.
    bool Rebuild();
    [[nodiscard]] int GetRebuildCount() const { return rebuilds_; }
    // Lets the frames' pace choose the scene's resolution (off: full resolution).
    void SetAdaptiveScale(bool on);
    // One frame's interval in seconds, for the adaptive scale.
    void AddFrameInterval(float seconds);

private:
    Window& window_;  // owned by the app; outlives the runtime
    std::unique_ptr<Renderer> renderer_;
    std::string screenshotPath_;
    std::function<void(bool)> screenshotDone_;
    int rebuilds_ = 0;
    std::unique_ptr<RenderScale> scale_;  // null while the scale is fixed
};

// Creates the renderer for `window` and installs it; null when it cannot draw.
// With `everyFrame` false no Render phase is added: the caller calls RenderFrame
// for the frames it wants (a screenshot run draws only the frame it writes).
RenderService* InstallRenderer(Runtime& runtime, Window& window, const RendererDesc& desc,
                               bool everyFrame = true);

}  // namespace Platform
