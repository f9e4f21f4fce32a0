// The scene pass of the renderer, first half: what the camera sees, culled and
// sorted into the CPU batch, the impostors, the instanced batches and the blob
// shadows (ScenePasses.cpp draws them).

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/render/GlApi.h"
#include "platform/visual/Camera.h"
#include "platform/visual/CharacterRig.h"
#include "platform/visual/GraphicsWorld.h"
#include "platform/visual/Light.h"
#include "platform/visual/Material.h"
#include "platform/visual/MeshRenderer.h"
#include "platform/math/Mathf.h"
#include "platform/render/RenderScene.h"
#include "platform/render/Window.h"
#include "platform/scene/Transform.h"
#include "platform/ui/WorldText.h"

namespace Platform {

namespace {

// Boxes, spheres and capsules smaller on screen than this, in pixels, cast rays
// (ImpostorBatch); larger ones, near the camera, are meshes, which cost the
// rasteriser less per pixel and are few.
constexpr float kRayCastBelow = 100;     // across
constexpr float kRayCastRigBelow = 200;  // tall, for a character's parts
constexpr float kNoShadowBelow = 6;      // across: too small to see a shadow

void CopyMatrix(const Matrix4& m, float* out) {
    std::memcpy(out, m.m, sizeof(m.m));
}

void CopyColor(Color c, float* out) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

std::array<Plane, 6> FrustumPlanes(const Matrix4& vp) {
    std::array<Plane, 6> p{};
    for (int i = 0; i < 3; ++i) {
        for (int s = 0; s < 2; ++s) {
            const float sign = s == 0 ? 1.0f : -1.0f;
            Plane& q = p[static_cast<std::size_t>(i) * 2 + static_cast<std::size_t>(s)];
            q.a = vp.At(3, 0) + sign * vp.At(i, 0);
            q.b = vp.At(3, 1) + sign * vp.At(i, 1);
            q.c = vp.At(3, 2) + sign * vp.At(i, 2);
            q.d = vp.At(3, 3) + sign * vp.At(i, 3);
            const float len = std::sqrt(q.a * q.a + q.b * q.b + q.c * q.c);
            if (len > 0) {
                q.a /= len;
                q.b /= len;
                q.c /= len;
                q.d /= len;
            }
        }
    }
    return p;
}

bool SphereVisible(const std::array<Plane, 6>& planes, Vector3 c, float r) {
    for (const Plane& p : planes) {
        if (p.a * c.x + p.b * c.y + p.c * c.z + p.d < -r)
            return false;
    }
    return true;
}

// The world box of local bounds under a matrix: its centre and half extents.
void WorldBox(const Matrix4& m, const MeshBounds& b, Vector3& centre, Vector3& half) {
    centre = m.MultiplyPoint3x4(b.Center());
    const Vector3 h = b.Size() * 0.5f;
    half = {
        std::fabs(m.At(0, 0)) * h.x + std::fabs(m.At(0, 1)) * h.y + std::fabs(m.At(0, 2)) * h.z,
        std::fabs(m.At(1, 0)) * h.x + std::fabs(m.At(1, 1)) * h.y + std::fabs(m.At(1, 2)) * h.z,
        std::fabs(m.At(2, 0)) * h.x + std::fabs(m.At(2, 1)) * h.y + std::fabs(m.At(2, 2)) * h.z};
}

// Asks the memory for the `bytes` at `p` without waiting for them. The gathering loops
// read a few scattered objects per item (its Transform, the component, its material, a
// figure's parts), each a likely cache miss; asked for some items ahead, the misses of
// several items overlap instead of stalling the loop one after another.
void Prefetch(const void* p, std::size_t bytes) {
    constexpr std::size_t kLine = 64;
    const auto* c = static_cast<const char*>(p);
    for (std::size_t at = 0; at < bytes; at += kLine)
        __builtin_prefetch(c + at);
    __builtin_prefetch(c + bytes - 1);
}

// How many items ahead a loop asks for its objects (those of the objects they point to
// at half the distance, once the pointers themselves have come).
constexpr std::size_t kAhead = 8;

// Asks for the component and Transform of the list's entry kAhead past `at`, and hands
// the entry half as far ahead to `second` for what its component points to.
template <class Entry, class Second>
void PrefetchAhead(const std::vector<Entry>& items, std::size_t at, Second second) {
    if (at + kAhead < items.size()) {
        Prefetch(items[at + kAhead].item, sizeof(*items[at + kAhead].item));
        Prefetch(items[at + kAhead].transform, sizeof(Transform));
    }
    if (at + kAhead / 2 < items.size())
        second(*items[at + kAhead / 2].item);
}

// The pixel size a label is rasterised at: a step at or above its size on screen,
// so it stays sharp without a new texture for every small change of distance.
int LabelPixels(float onScreen) {
    constexpr int kSteps[] = {8, 12, 16, 20, 24, 32, 40, 48, 64, 80, 96, 128};
    for (int s : kSteps) {
        if (static_cast<float>(s) >= onScreen * 0.9f)
            return s;
    }
    return kSteps[std::size(kSteps) - 1];  // nearer than that, it is magnified
}

// The world pose of `t` as GetPosition, GetRotation and GetLossyScale give it, in one walk
// up its parents instead of three, each step in the order those take.
Matrix4 WorldMatrix(const Transform& t) {
    constexpr int kDeepest = 16;
    const Transform* chain[kDeepest];
    int n = 0;
    for (const Transform* p = &t; p; p = p->GetParent()) {
        if (n == kDeepest)
            return Matrix4::TRS(t.GetPosition(), t.GetRotation(), t.GetLossyScale());
        chain[n++] = p;
    }
    // Rotation and scale compose from the root down, the position from the object up.
    Quaternion rotation = chain[n - 1]->GetLocalRotation();
    Vector3 scale = chain[n - 1]->GetLocalScale();
    for (int i = n - 2; i >= 0; --i) {
        rotation = rotation * chain[i]->GetLocalRotation();
        scale = Vector3::Scale(scale, chain[i]->GetLocalScale());
    }
    Vector3 position = t.GetLocalPosition();
    for (int i = 1; i < n; ++i) {
        const Transform& p = *chain[i];
        position = p.GetLocalPosition() +
                   p.GetLocalRotation() * Vector3::Scale(p.GetLocalScale(), position);
    }
    return Matrix4::TRS(position, rotation, scale);
}

FrameView MakeView(const Camera& camera, int screenHeight) {
    FrameView v;
    v.camera = &camera;
    const Matrix4 proj = camera.GetProjectionMatrix();
    v.viewProj = proj * camera.GetViewMatrix();
    v.planes = FrustumPlanes(v.viewProj);
    v.eye = camera.GetViewPosition();
    v.pixelsAtOne = static_cast<float>(screenHeight) /
                    (2 * std::tan(camera.GetFieldOfView() * Mathf::Deg2Rad * 0.5f));
    const Light* light = Light::Main();
    v.lightDir = light ? light->GetDirection() : Vector3{0.3f, -0.8f, 0.5f}.Normalized();
    v.throwDir = v.lightDir.y < -0.2f ? v.lightDir / -v.lightDir.y : Vector3{0, -1, 0};
    v.shadowStrength = light ? light->shadowStrength : 0.35f;
    const float i = light ? light->intensity : 0.9f;
    v.lighting = {-v.lightDir, light ? light->color * Color(i, i, i, 1) : Color{i, i, i},
                  light ? light->ambientColor : Color{0.45f, 0.45f, 0.5f}};
    const Transform& t = camera.GetTransform();
    v.impostor = {
        v.viewProj,     v.eye,      t.GetRight() / proj.At(0, 0), t.GetUp() / proj.At(1, 1),
        t.GetForward(), -v.lightDir};
    return v;
}

}  // namespace

float FrameView::PixelSize(Vector3 centre, float size) const {
    const float d = std::max(0.01f, (centre - eye).Magnitude());
    return size * pixelsAtOne / d;
}

void Renderer::Impl::DrawScene(Runtime& runtime) {
    const WindowViewport v = window->GetViewport();
    const int h = v.height;
    glDepthMask(GL_TRUE);
    const Camera* camera = Camera::Main();
    const Color bg = camera ? camera->GetBackgroundColor() : Color::Black();
    if (v.width < window->GetDrawableWidth() || v.height < window->GetDrawableHeight()) {
        // The bars beside a viewport narrower than the window.
        glViewport(0, 0, window->GetDrawableWidth(), window->GetDrawableHeight());
        glClearColor(kBarColor.r, kBarColor.g, kBarColor.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // A scaled scene goes to the offscreen target first, at its own size.
    const int scaledW =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(v.width) * sceneScale)));
    const int scaledH =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * sceneScale)));
    const bool offscreen = camera && sceneScale < 1 && sceneTarget.Begin(scaledW, scaledH);
    if (!offscreen)
        UseViewport(*window);
    glEnable(GL_SCISSOR_TEST);
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    stats = {};
    if (!camera)
        return;
    const FrameView view = MakeView(*camera, offscreen ? scaledH : h);

    SceneScratch& sc = *scratch;
    for (InstanceBatch& b : sc.batches)
        b.instances.clear();
    sc.usedBatches = 0;
    sc.batchIndex.clear();
    sc.transparent.clear();
    sc.opaque.clear();
    sc.shadowVertices.clear();
    sc.shadowIndices.clear();
    cpuBatch.Clear();
    impostors.Clear();
    ground.BeginFrame();

    GraphicsWorld& world = GraphicsWorld::Of(runtime);
    CollectRenderers(world, view);
    CollectRigs(world, view);
    CollectTexts(world, view);
    UploadInstances();
    DrawOpaque(view);
    DrawShadows(view);
    DrawTransparent();
    DrawParticles(world, view);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    if (offscreen)
        sceneTarget.End(v.x, window->GetDrawableHeight() - v.y - v.height, v.width, v.height);
}

// ---- gathering ----

void Renderer::Impl::CollectRenderers(GraphicsWorld& world, const FrameView& view) {
    const unsigned white = textures->White().id;
    const auto& items = world.renderers.Items();
    for (std::size_t at = 0; at < items.size(); ++at) {
        PrefetchAhead(items, at, [](const MeshRenderer& next) {
            Prefetch(&next.GetSharedMaterial(), sizeof(Material));
        });
        const auto& [r, transform] = items[at];
        const Mesh* mesh = r->GetSharedMesh();
        if (!mesh)
            continue;
        const Matrix4 m = WorldMatrix(*transform);
        Vector3 centre, half;
        WorldBox(m, mesh->GetBounds(), centre, half);
        if (!SphereVisible(view.planes, centre, half.Magnitude())) {
            ++stats.culled;
            continue;
        }
        const Material& mat = r->GetSharedMaterial();
        const unsigned tex = textures->Get(mat.texture.path).id;
        const bool plain = !mat.IsTransparent() && tex == white;
        if (r->castShadows && !mat.IsTransparent())
            AddBlob(view, r->GetId(), centre, half);
        const float across = view.PixelSize(centre, 2 * half.Magnitude());
        if (plain && across < kRayCastBelow) {
            const std::optional<PrimitiveType> type = Mesh::PrimitiveOf(mesh);
            const std::optional<ImpostorShape> shape =
                type ? ImpostorBatch::ShapeOf(*type) : std::nullopt;
            if (shape && impostors.Add(*shape, m, mat.color, mat.unlit, view.impostor)) {
                ++stats.instances;
                continue;
            }
        }
        if (plain) {
            scratch->opaque.push_back(
                {(centre - view.eye).SqrMagnitude(), mesh, m, mat.color, mat.unlit});
            ++stats.instances;
            stats.vertices += static_cast<int>(mesh->GetVertexCount());
            continue;
        }
        GpuMesh* g = Upload(r->GetSharedMeshPtr());
        if (!g)
            continue;
        MeshInstance inst{};
        CopyMatrix(m, inst.model);
        CopyColor(mat.color, inst.color);
        inst.uvScaleOffset[0] = mat.textureScale.x;
        inst.uvScaleOffset[1] = mat.textureScale.y;
        inst.uvScaleOffset[2] = mat.textureOffset.x;
        inst.uvScaleOffset[3] = mat.textureOffset.y;
        inst.extra[0] = mat.unlit ? 1.0f : 0.0f;
        AddInstance(g, tex, inst, mat.IsTransparent(), (centre - view.eye).SqrMagnitude());
    }
}

void Renderer::Impl::CollectRigs(GraphicsWorld& world, const FrameView& view) {
    const unsigned white = textures->White().id;
    constexpr std::size_t kParts = static_cast<std::size_t>(RigPartId::Count);
    CharacterRig::PartModels models;
    CharacterRig::PartsPresent present{};
    const auto& items = world.rigs.Items();
    for (std::size_t at = 0; at < items.size(); ++at) {
        PrefetchAhead(items, at, [this](const CharacterRig& next) {
            next.PrefetchParts();
            ground.Prefetch(next.GetId());
        });
        const auto& [rig, transform] = items[at];
        Matrix4 skeletonMatrix;
        if (!rig->GetSkeletonModel(WorldMatrix(*transform), skeletonMatrix))
            continue;
        const RigLook& look = rig->GetLook();
        Vector3 centre, half;
        float radius = 0;
        if (rig->IsAnimated()) {
            // A posed figure stays within its standing box, turned with its root.
            const float height = look.legLength + look.bodyHeight + look.headSize;
            WorldBox(skeletonMatrix,
                     MeshBounds{{-look.bodyWidth, 0, -look.bodyWidth},
                                {look.bodyWidth, height, look.bodyWidth}},
                     centre, half);
            radius = half.Magnitude() + look.fullArmLength;
            if (!SphereVisible(view.planes, centre, radius)) {
                ++stats.culled;
                continue;  // its parts need not be posed
            }
        }
        rig->GetPartModels(skeletonMatrix, models, present);
        if (!rig->IsAnimated()) {
            // Physics moves the parts: bound what they cover now.
            Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
            for (std::size_t i = 0; i < kParts; ++i) {
                if (!present[i])
                    continue;
                const Vector3 p = models[i].MultiplyPoint3x4(Vector3::Zero());
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
            }
            if (lo.x > hi.x)
                continue;
            const float reach = std::max(look.fullArmLength, look.headSize);
            centre = (lo + hi) * 0.5f;
            half = (hi - lo) * 0.5f + Vector3::One() * (look.bodyWidth * 0.5f);
            radius = (hi - lo).Magnitude() * 0.5f + reach;
            if (!SphereVisible(view.planes, centre, radius)) {
                ++stats.culled;
                continue;
            }
        }
        const Color tint = rig->GetTint();
        const bool opaque = tint.a >= 0.999f;
        const float tall = view.PixelSize(centre, 2 * half.y);
        const bool rayCast = opaque && tall < kRayCastRigBelow;
        const float distance = (centre - view.eye).SqrMagnitude();
        for (std::size_t i = 0; i < kParts; ++i) {
            if (!present[i])
                continue;
            const RigPart& part = rig->GetParts()[i];
            const Matrix4& model = models[i];
            const Color color = part.color * tint;
            const std::optional<ImpostorShape> shape = ImpostorBatch::ShapeOf(part.shape);
            if (rayCast && shape && impostors.Add(*shape, model, color, false, view.impostor)) {
                ++stats.instances;
                continue;
            }
            const std::shared_ptr<const Mesh>& mesh = Mesh::Primitive(part.shape);
            if (opaque) {
                scratch->opaque.push_back({distance, mesh.get(), model, color, false});
                ++stats.instances;
                stats.vertices += static_cast<int>(mesh->GetVertexCount());
                continue;
            }
            MeshInstance inst{};
            CopyMatrix(model, inst.model);
            CopyColor(color, inst.color);
            inst.uvScaleOffset[0] = inst.uvScaleOffset[1] = 1;
            AddInstance(Upload(mesh), white, inst, true, distance);
        }
        if (rig->castShadows && opaque) {
            const Vector3 s = transform->GetLossyScale();
            // The feet of a standing figure; the middle of a tumbling one.
            const Vector3 feet = rig->IsAnimated()
                                     ? skeletonMatrix.MultiplyPoint3x4(Vector3::Zero())
                                     : Vector3{centre.x, centre.y - half.y, centre.z};
            AddBlob(view, rig->GetId(), {feet.x, feet.y + 0.5f * s.y, feet.z},
                    {look.bodyWidth * 0.6f * std::fabs(s.x), 0.5f * std::fabs(s.y),
                     look.bodyWidth * 0.6f * std::fabs(s.z)});
        }
    }
}

void Renderer::Impl::CollectTexts(GraphicsWorld& world, const FrameView& view) {
    if (world.texts.Items().empty())
        return;
    GpuMesh* quad = Upload(textQuad);
    if (!quad)
        return;
    for (const WorldText* label : world.texts.Items()) {
        const std::string& s = label->GetText();
        if (s.empty() || label->GetColor().a <= 0 || !(label->GetSize() > 0))
            continue;
        const Transform& t = label->GetTransform();
        const Matrix4 m = WorldMatrix(t);
        const Vector3 origin = t.GetPosition();
        const Vector3 scale = t.GetLossyScale();
        const float em = label->GetSize() * std::fabs(scale.y);
        // Before rasterising: a sphere that holds a line of its characters either way.
        const float reach = label->GetSize() * std::max(std::fabs(scale.x), std::fabs(scale.y)) *
                            (0.7f * static_cast<float>(s.size()) + 1);
        if (!SphereVisible(view.planes, origin, reach)) {
            ++stats.culled;
            continue;
        }
        const float ax = label->GetHorizontalAlignment(), ay = label->GetVerticalAlignment();
        const int pixels = LabelPixels(view.PixelSize(origin, em));
        const int align = ax < 0.25f ? 0 : (ax < 0.75f ? 1 : 2);
        const GlCommon::Texture& tex = text->Get(label->GetFont().path, pixels, s, 0, align);
        if (!tex.id)
            continue;
        // The texture's pixels in the object's units: an em of `size`.
        const float unit = label->GetSize() / static_cast<float>(pixels);
        const float w = static_cast<float>(tex.width) * unit;
        const float h = static_cast<float>(tex.height) * unit;
        const Matrix4 model = m * Matrix4::TRS({(0.5f - ax) * w, (ay - 0.5f) * h, 0},
                                               Quaternion::Identity(), {w, h, 1});
        MeshInstance inst{};
        CopyMatrix(model, inst.model);
        CopyColor(label->GetColor(), inst.color);
        inst.uvScaleOffset[0] = inst.uvScaleOffset[1] = 1;
        inst.extra[0] = 1;  // unlit: a sign reads the same in shade
        // From the UI's atlas where it fits, so labels drawn one after another share a call.
        unsigned texture = tex.id;
        if (const std::optional<AtlasRegion> r =
                uiAtlas->Place(tex.pixels, tex.width, tex.height)) {
            inst.uvScaleOffset[0] = r->u1 - r->u0;
            inst.uvScaleOffset[1] = r->v1 - r->v0;
            inst.uvScaleOffset[2] = r->u0;
            inst.uvScaleOffset[3] = r->v0;
            texture = uiAtlas->GetId();
        }
        const Vector3 centre = model.MultiplyPoint3x4(Vector3::Zero());
        AddInstance(quad, texture, inst, true, (centre - view.eye).SqrMagnitude());
    }
}

void Renderer::Impl::AddBlob(const FrameView& view, ObjectId caster, Vector3 centre, Vector3 half) {
    if (half.y < 0.025f)
        return;  // flat things (the ground itself) cast nothing
    if (view.PixelSize(centre, 2 * std::max(half.x, half.z)) < kNoShadowBelow)
        return;
    const float bottom = centre.y - half.y;
    const std::optional<float> g =
        groundProbe ? ground.HeightBelow(caster, centre, groundProbe) : std::optional<float>(0.0f);
    if (!g || bottom < *g - 0.05f)
        return;  // no ground, or sunk into it (road pieces)
    const float fade = std::clamp(1.0f - (bottom - *g) / 4.0f, 0.0f, 1.0f);
    if (fade <= 0)
        return;
    // The blob sits where the light throws the object's centre onto the ground.
    const float radius = std::max(half.x, half.z) * 1.5f;
    const Vector3 at = centre + view.throwDir * (centre.y - *g);
    SceneScratch& sc = *scratch;
    const auto base = static_cast<std::uint32_t>(sc.shadowVertices.size());
    const float y = *g + 0.02f, o = view.shadowStrength * fade;
    sc.shadowVertices.push_back({at.x - radius, y, at.z - radius, -1, -1, o});
    sc.shadowVertices.push_back({at.x + radius, y, at.z - radius, 1, -1, o});
    sc.shadowVertices.push_back({at.x + radius, y, at.z + radius, 1, 1, o});
    sc.shadowVertices.push_back({at.x - radius, y, at.z + radius, -1, 1, o});
    sc.shadowIndices.insert(sc.shadowIndices.end(),
                            {base, base + 1, base + 2, base, base + 2, base + 3});
}

void Renderer::Impl::AddInstance(GpuMesh* mesh, unsigned texture, const MeshInstance& instance,
                                 bool transparent, float distance) {
    if (!mesh)
        return;
    Matrix4 model;
    std::memcpy(model.m, instance.model, sizeof(model.m));
    const InstanceKey key{mesh, texture, model.Mirrors()};
    SceneScratch& sc = *scratch;
    if (transparent) {
        sc.transparent.push_back({distance, key, instance});
        return;
    }
    auto [it, fresh] = sc.batchIndex.try_emplace(key, sc.usedBatches);
    if (fresh) {
        // Keep a slot's vector (and its capacity) from an earlier frame.
        if (sc.usedBatches < sc.batches.size()) {
            sc.batches[sc.usedBatches].key = key;
        } else {
            sc.batches.push_back({key, {}});
        }
        ++sc.usedBatches;
    }
    sc.batches[it->second].instances.push_back(instance);
}

}  // namespace Platform
