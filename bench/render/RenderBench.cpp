// Render benchmark: a 1,000-object scene (boxes, spheres and characters mixed,
// laid out along a road as a level is) drawn at 540x960 by the renderer, beside
// the floor: the same number of boxes, at the same places and sizes, drawn by one
// minimal instanced draw call in the same program and context. Every frame ends in
// glFinish and is split (FrameSplit.h) into our own CPU time, the time inside GL
// calls and the finish, where a software rasteriser's threads fill the pixels; each
// side's figures are medians over the same number of frames, drawn in turns. The
// floor draws other content than the scene (flat boxes, not lit shapes), so its
// GL and finish times are a reference for the driver, not a goal.
//
//     build/release/bench/render/bench_render [--boxes-only]

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/data/AssetLibrary.h"
#include "platform/visual/AnimationSource.h"
#include "platform/visual/Camera.h"
#include "platform/visual/CharacterRig.h"
#include "platform/visual/Light.h"
#include "platform/visual/MeshRenderer.h"
#include "platform/log/Log.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"

#include "Conditions.h"
#include "FrameSplit.h"
#include "GlTiming.h"

using namespace Platform;

namespace {

constexpr int kObjects = 1000;
// Each side draws 40 frames in a row per round, so 10 rounds give 400 measured frames a side.
// Taking turns spreads a slow drift in the machine's speed over both.
constexpr int kFrames = 40;  // in a row, as a game draws its frames
constexpr int kRounds = 10;  // of both, taking turns

// Walks every character, so the rigs are posed as in play.
class Walker final : public Component, public AnimationSource {
public:
    std::string_view GetAnimationStateName() const override { return "Walk"; }
    std::optional<float> GetAnimationFloat(std::string_view name) const override {
        return name == "Speed" ? std::optional<float>(1.0f) : std::nullopt;
    }
};

// BuildScene adds one of these for each object of its loop and none for the ground, so the floor
// draws exactly kObjects boxes.
struct Placed {
    Vector3 centre;
    Vector3 size;
    Color color;
};

// Deterministic layout: objects along 120 units of road, 12 wide.
std::vector<Placed> BuildScene(Runtime& runtime, bool boxesOnly) {
    std::vector<Placed> placed;
    GameObject& cam = runtime.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.GetTransform().SetPosition({0, 11, -12});
    cam.GetTransform().SetEulerAngles({35, 0, 0});
    cam.AddComponent<Camera>();
    GameObject& sun = runtime.CreateObject("Sun");
    sun.GetTransform().SetEulerAngles({50, -30, 0});
    sun.AddComponent<Light>();
    GameObject& ground = runtime.CreateObject("Ground");
    ground.GetTransform().SetLocalScale({1.4f, 1, 14});
    ground.GetTransform().SetPosition({0, 0, 60});
    MeshRenderer& g = ground.AddComponent<MeshRenderer>();
    g.SetPrimitive(PrimitiveType::Plane);
    g.SetColor({0.55f, 0.55f, 0.58f});

    std::uint32_t seed = 12345;
    auto rnd = [&seed] {
        // The unsigned product wraps modulo 2^32. Dropping the low 8 bits leaves 24, which a float
        // holds exactly, so the result is at least 0 and below 1. The first call makes seed
        // 87628868, which gives 342300 / 16777216, about 0.0204, and so a first x of about -5.76.
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < kObjects; ++i) {
        // Items in braces are evaluated from left to right, which fixes the order of the draws: x,
        // z, then red, green and blue.
        const Vector3 pos{rnd() * 12 - 6, 0, rnd() * 120};
        const Color c{0.3f + 0.7f * rnd(), 0.3f + 0.7f * rnd(), 0.3f + 0.7f * rnd()};
        GameObject& o = runtime.CreateObject("Object");
        // Boxes, spheres and characters follow each other in threes: 334, 333 and 333 of the
        // 1,000. A character takes two more draws from rnd, a box or sphere only one, so with
        // boxesOnly the layout differs from object 3 on.
        if (i % 3 == 2 && !boxesOnly) {
            o.GetTransform().SetPosition(pos);
            o.GetTransform().SetEulerAngles({0, rnd() * 360, 0});
            o.AddComponent<Walker>();
            auto rig = std::make_unique<CharacterRig>();
            rig->look = AssetPath{i % 2 ? "rigs/mob.json" : "rigs/girl.json"};
            CharacterRig& r = static_cast<CharacterRig&>(o.AddComponent(std::move(rig)));
            r.Animate(rnd());
            const RigLook& k = r.GetLook();
            const float h = k.legLength + k.bodyHeight + k.headSize;
            // The object stands at y = 0 but Placed holds a centre, hence the half height. The
            // width counts an arm on each side; the turn about y is not kept.
            placed.push_back({pos + Vector3{0, h / 2, 0},
                              {k.bodyWidth + 2 * k.armThickness, h, k.bodyDepth},
                              c});
        } else {
            const float s = 0.6f + rnd() * 0.8f;
            o.GetTransform().SetPosition(pos + Vector3{0, s / 2, 0});
            o.GetTransform().SetLocalScale({s, s, s});
            MeshRenderer& r = o.AddComponent<MeshRenderer>();
            r.SetPrimitive(i % 3 == 0 || boxesOnly ? PrimitiveType::Box : PrimitiveType::Sphere);
            r.SetColor(c);
            placed.push_back({pos + Vector3{0, s / 2, 0}, {s, s, s}, c});
        }
    }
    return placed;
}

// Place and size share one vec4, so an instance is always an unrotated cube and its normals need
// no transform. A normal straight up gives 0.4 + 0.6 * 0.8 = 0.88 of the colour; one turned away
// from the light keeps 0.4.
constexpr const char* kFloorVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iPosScale;
layout(location = 3) in vec4 iColor;
uniform mat4 uViewProj;
out vec3 vColor;
void main() {
    gl_Position = uViewProj * vec4(iPosScale.xyz + aPos * iPosScale.w, 1.0);
    vColor = iColor.rgb * (0.4 + 0.6 * max(dot(aNormal, vec3(0.3, 0.8, -0.5)), 0.0));
}
)";
constexpr const char* kFloorFragment = R"(#version 330 core
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

// The floor: one instanced call drawing a unit box per object, scaled to its size.
class Floor {
public:
    // Needs a current GL context. The geometry and instances are uploaded once here, so Draw sends
    // only state, the matrix and the draw call.
    Floor(const std::vector<Placed>& placed, const Matrix4& viewProj) : viewProj_(viewProj) {
        program_ = Build();
        const Mesh& box = *Mesh::Primitive(PrimitiveType::Box);
        std::vector<float> v;
        for (std::size_t i = 0; i < box.GetVertexCount(); ++i) {
            const Vector3 p = box.GetPositions()[i], n = box.GetNormals()[i];
            v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
        }
        std::vector<float> inst;
        for (const Placed& p : placed) {
            // A cube of the object's mean size, so the covered area matches.
            const float s = std::cbrt(p.size.x * p.size.y * p.size.z);
            // Eight floats make the 32-byte stride of attributes 2 and 3, with the colour 16 bytes
            // in; the last 1 only fills the vec4. The cube keeps the volume of the object's box: 1
            // x 4 x 2 gives the cube root of 8, so s = 2.
            inst.insert(inst.end(), {p.centre.x, p.centre.y, p.centre.z, s, p.color.r, p.color.g,
                                     p.color.b, 1});
        }
        count_ = static_cast<GLsizei>(placed.size());
        indices_ = static_cast<GLsizei>(box.GetIndices().size());
        glGenVertexArrays(1, &vao_);
        glBindVertexArray(vao_);
        GLuint buffers[3];
        glGenBuffers(3, buffers);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * 4), v.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<const void*>(12));
        // The bound vertex array records this binding, so Draw gets the indices by binding vao_
        // alone. They are 4 bytes each, matching GL_UNSIGNED_INT there.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices_ * 4, box.GetIndices().data(),
                     GL_STATIC_DRAW);
        // glVertexAttribPointer takes whichever buffer is bound to GL_ARRAY_BUFFER when it is
        // called, so the instance buffer must be bound before attributes 2 and 3 are described.
        glBindBuffer(GL_ARRAY_BUFFER, buffers[2]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(inst.size() * 4), inst.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 32, nullptr);
        // A divisor of 1 advances the attribute once per instance. With the default 0 it would
        // advance per vertex, and the corners of one box would land at different objects.
        glVertexAttribDivisor(2, 1);
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<const void*>(16));
        glVertexAttribDivisor(3, 1);
        glBindVertexArray(0);
    }

    void Draw(int w, int h) const {
        glViewport(0, 0, w, h);
        glClearColor(0.53f, 0.75f, 0.92f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Set on every call because the renderer draws in the same context between the floor's
        // runs and may leave these otherwise.
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glUseProgram(program_);
        glUniformMatrix4fv(glGetUniformLocation(program_, "uViewProj"), 1, GL_FALSE, viewProj_.m);
        glBindVertexArray(vao_);
        glDrawElementsInstanced(GL_TRIANGLES, indices_, GL_UNSIGNED_INT, nullptr, count_);
        glBindVertexArray(0);
    }

private:
    static GLuint Build() {
        auto compile = [](GLenum type, const char* src) {
            const GLuint s = glCreateShader(type);
            glShaderSource(s, 1, &src, nullptr);
            glCompileShader(s);
            return s;
        };
        const GLuint p = glCreateProgram();
        glAttachShader(p, compile(GL_VERTEX_SHADER, kFloorVertex));
        glAttachShader(p, compile(GL_FRAGMENT_SHADER, kFloorFragment));
        glLinkProgram(p);
        return p;
    }

    // Taken once at construction, so the floor matches the renderer's view only while the camera
    // stays put.
    Matrix4 viewProj_;
    GLuint program_ = 0;
    GLuint vao_ = 0;
    GLsizei count_ = 0;
    GLsizei indices_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    // --boxes-only: every object a box, the floor's own content.
    const bool boxesOnly = argc > 1 && std::string_view(argv[1]) == "--boxes-only";
    // This has to come before Window::Open, so that the driver is chosen when the window is made.
    // The final 0 keeps a value already set in the environment.
    if (!Window::HasDisplay())
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Log::SetConsoleLevel(Log::Level::Warning);
    auto window = Window::Open(
        {.title = "bench", .width = 540, .height = 960, .hidden = true, .vsync = false});
    if (!window)
        return 1;
    auto runtime = std::make_unique<Runtime>();
    runtime->SetService(std::make_unique<AssetLibrary>(ROADGUARD_ASSETS_DIR));
    std::unique_ptr<Renderer> renderer =
        Renderer::Create(*window, {.assetsRoot = ROADGUARD_ASSETS_DIR, .fontPath = {}});
    if (!renderer)
        return 1;
    const std::vector<Placed> placed = BuildScene(*runtime, boxesOnly);
    Camera* cam = Camera::Main();
    // The camera is made by BuildScene, so the scene has to be built first. The shader multiplies
    // column vectors, so the view on the right applies before the projection.
    const Floor floor(placed, cam->GetProjectionMatrix() * cam->GetViewMatrix());
    Bench::PrintConditions("start");

    const int w = window->GetDrawableWidth(), h = window->GetDrawableHeight();
    // Warm up both: shader compiles, uploads, the rasteriser's threads.
    for (int i = 0; i < 5; ++i) {
        renderer->Render(*runtime);
        floor.Draw(w, h);
        glFinish();
    }
    // By now both sides have made their GL calls at least once, so epoxy has resolved those entry
    // points before the timing goes in. LevelBench installs it after its first frame for the same
    // reason.
    Bench::GlTiming::Install();
    std::vector<Bench::FrameSplit> floorFrames, sceneFrames;
    // Nothing is presented here, so the tail of each split is the glFinish alone.
    auto none = [] {};
    for (int round = 0; round < kRounds; ++round) {
        for (int i = 0; i < kFrames; ++i)
            floorFrames.push_back(Bench::TimeFrame([&] { floor.Draw(w, h); }, none));
        for (int i = 0; i < kFrames; ++i)
            sceneFrames.push_back(Bench::TimeFrame([&] { renderer->Render(*runtime); }, none));
    }
    Bench::GlTiming::Remove();
    if (const char* shot = std::getenv("ROADGUARD_BENCH_SHOT")) {
        renderer->Render(*runtime);
        (void)renderer->SaveScreenshot(shot);  // a look at what is measured
    }
    // These are the counts of the latest Render. No runtime frame runs between renders, so they
    // stand for the measured frames too.
    const RenderStats& s = renderer->GetStats();
    // The floor's totals are worked out, not read back: 6 faces of 4 vertices and 2 triangles per
    // box make 24,000 vertices and 12,000 triangles.
    std::printf(
        "render %dx%d, %d objects (%s): %d draw calls, %d shapes, %d vertices, %d triangles, "
        "%d culled (floor: 1 draw call, %d vertices, %d triangles)\n",
        w, h, kObjects, boxesOnly ? "boxes" : "boxes, spheres, characters", s.drawCalls,
        s.instances, s.vertices, s.triangles, s.culled, kObjects * 24, kObjects * 12);
    std::printf(
        "%d rounds taking turns, %d frames a side each, every frame ending in glFinish; "
        "clock pair %.0f ns per timed GL call\n",
        kRounds, kFrames, Bench::GlTiming::ClockPairNs());
    auto print = [](const char* name, const std::vector<Bench::FrameSplit>& frames) {
        const Bench::SplitSummary sum = Bench::Summarise(frames);
        const Bench::FrameSplit &m = sum.median, &p = sum.p95;
        std::printf(
            "%s ms/frame median (p95): own %.3f (%.3f) | GL calls %.3f (%.3f) = upload %.3f + "
            "draw %.3f + state %.3f, %d calls | finish %.2f (%.2f) | frame %.2f (%.2f)\n",
            name, m.own, p.own, m.Gl(), p.Gl(), m.upload, m.draw, m.state, m.glCalls, m.tail,
            p.tail, m.frame, p.frame);
    };
    print("floor   ", floorFrames);
    print("renderer", sceneFrames);
    Bench::PrintConditions("end");
    // Left to themselves, the locals would go in reverse order, the renderer before the runtime.
    // The resets turn that round, so the scene is torn down while the renderer still exists; the
    // window, declared first, outlives both.
    runtime.reset();
    renderer.reset();
    return 0;
}
