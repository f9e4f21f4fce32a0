#pragma once
// Private to platform/render: the renderer's state (Renderer::Impl). Its methods
// span four files: Renderer.cpp (set-up and the frame), RenderScene.cpp (what the
// camera sees, gathered), ScenePasses.cpp (drawn) and RenderUi.cpp (the UI pass).
// GL names are plain unsigned ints.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/visual/Matrix4.h"
#include "platform/math/Color.h"
#include "platform/render/CpuBatch.h"
#include "platform/render/ImpostorBatch.h"
#include "platform/render/GlCommon.h"
#include "platform/render/GroundCache.h"
#include "platform/render/UiAtlas.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneTarget.h"
#include "platform/ui/UIEventSystem.h"

namespace Platform {

class GraphicsWorld;
class Mesh;
class Text;
class Window;
struct FrameView;     // RenderScene.h
struct SceneScratch;  // RenderScene.h
struct InstanceKey;   // RenderScene.h

struct GpuMesh {
    std::weak_ptr<const Mesh> source;
    std::uint32_t version = 0;
    unsigned vao = 0, vbo = 0, ibo = 0;
    int indexCount = 0;
    int vertexCount = 0;
};

// Per instance of a lit mesh: model matrix, colour, texture scale and offset, flags.
struct MeshInstance {
    float model[16];
    float color[4];
    float uvScaleOffset[4];
    float extra[4];  // x: unlit
};

struct UiQuad {
    float rect[4];  // x, y, width, height in pixels, top-left origin
    float uv[4];    // u0, v0, u1, v1 (v down)
    float color[4];
    float radial[4];  // start degrees, sweep degrees, 1 when radial, 0
    unsigned texture = 0;
    const GlCommon::Texture* source = nullptr;  // its pixels go into the UI atlas
};

// The bars beside the game where the window is wider than the game's viewport: the
// dark blue-grey of the game's palette, so they read as a frame, not as missing pixels.
inline constexpr Color kBarColor{0.09f, 0.11f, 0.16f, 1};

// Sets GL's viewport to the window's game viewport (GL counts rows from the bottom).
void UseViewport(const Window& window);

struct Renderer::Impl {
    Window* window = nullptr;  // owned by the app
    bool gles = false;
    // Mesa's llvmpipe and the like: triangles are set up on this thread and pixels shaded
    // on the rasteriser's own, which start on a piece of the frame when it is flushed. A
    // phone's tiling GPU would store and reload its tiles at every flush, so only these get them.
    bool softwareRasteriser = false;
    std::filesystem::path assetsRoot;
    std::string fontPath;
    // The scene's share of the screen's resolution; below 1 it is drawn into `sceneTarget`
    // and stretched over the viewport, and the UI is drawn over it at full resolution.
    float sceneScale = 1;
    SceneTarget sceneTarget;
    std::unique_ptr<GlCommon::TextureCache> textures;
    std::unique_ptr<GlCommon::TextCache> text;
    std::function<std::optional<float>(Vector3)> groundProbe;
    GroundCache ground;  // the probe's answers, kept while their casters stand still
    RenderStats stats;

    unsigned meshProgram = 0, texturedMeshProgram = 0;
    unsigned shadowProgram = 0, particleProgram = 0, uiProgram = 0, batchProgram = 0;
    unsigned impostorPrograms[kImpostorShapes] = {};
    // Streamed every frame: the CPU batch, the impostors and the shadow quads.
    GlCommon::StreamedMesh batchMesh, impostorMesh, shadowMesh;
    CpuBatch cpuBatch;
    // Shapes small on screen, drawn by casting rays, one instance each.
    ImpostorBatch impostors;
    unsigned instanceBuffer = 0;
    unsigned quadVao = 0, quadVbo = 0, quadInstanceBuffer = 0;
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    // The unit quad labels in the scene are drawn on (WorldText), both sides showing.
    std::shared_ptr<const Mesh> textQuad;

    std::unique_ptr<SceneScratch> scratch;
    std::vector<UiDrawItem> uiItems;                    // the UI's draw list, kept for its capacity
    std::vector<UiQuad> ui;                             // this frame's UI, in drawing order
    std::unique_ptr<UiAtlas> uiAtlas;                   // the UI's pictures in one texture
    std::vector<float> uiData;                          // the UI's instances, as uploaded
    std::vector<std::optional<AtlasRegion>> uiRegions;  // each UI quad's place in the atlas

    ~Impl();
    bool Init();
    GpuMesh* Upload(const std::shared_ptr<const Mesh>& mesh);
    // The scene pass: clear, gather (RenderScene.cpp), then draw (ScenePasses.cpp) the
    // impostors and opaque meshes, shadows, transparent surfaces and particles.
    void DrawScene(Runtime& runtime);
    void CollectRenderers(GraphicsWorld& world, const FrameView& view);
    void CollectRigs(GraphicsWorld& world, const FrameView& view);
    void CollectTexts(GraphicsWorld& world, const FrameView& view);
    // A blob shadow under `caster` (a pointer unique to it, for the ground cache).
    void AddBlob(const FrameView& view, ObjectId caster, Vector3 centre, Vector3 half);
    void AddInstance(GpuMesh* mesh, unsigned texture, const MeshInstance& instance,
                     bool transparent, float distance);
    void UploadInstances();
    void DrawOpaque(const FrameView& view);
    void DrawBatched(const FrameView& view);
    void SubmitBatch();
    void FlushForSoftware() const;
    void DrawImpostors(const FrameView& view);
    void DrawShadows(const FrameView& view);
    void DrawTransparent();
    void DrawParticles(GraphicsWorld& world, const FrameView& view);
    void DrawInstances(const InstanceKey& key, std::size_t first, std::size_t count);
    // Fills `ui` from the runtime's canvases (RenderUi.cpp).
    void CollectUi(Runtime& runtime);
    void DrawUi();
    // Adds a label's quad; align 0 left, 1 centre, 2 right.
    // A UI label at `pixelSize` in its screen rectangle, with its outline under it.
    void AddText(const Text& source, float pixelSize, const float rect[4], Color color,
                 float outlineWidth, Color outlineColor);
};

}  // namespace Platform
