#include "platform/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#include "platform/graphics/Camera.h"
#include "platform/graphics/CharacterRig.h"
#include "platform/graphics/GraphicsWorld.h"
#include "platform/graphics/Light.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/log/Log.h"
#include "platform/render/RendererImpl.h"
#include "platform/render/Shaders.h"
#include "platform/render/Window.h"
#include "platform/scene/Transform.h"

namespace Platform {

namespace {

constexpr int kFloatsPerQuadVertex = 2;

const void* Offset(std::size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

void SetInstanceAttributes(unsigned first, unsigned count, std::size_t stride, std::size_t offset) {
    for (unsigned i = 0; i < count; ++i) {
        glVertexAttribPointer(first + i, 4, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                              Offset(offset + i * 4 * sizeof(float)));
    }
}

void CopyMatrix(const Matrix4& m, float* out) {
    std::memcpy(out, m.m, sizeof(m.m));
}

void CopyColor(Color c, float* out) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

struct Plane {
    float a, b, c, d;
};

// The six planes of a view-projection, pointing inwards.
std::array<Plane, 6> FrustumPlanes(const Matrix4& vp) {
    std::array<Plane, 6> p{};
    auto row = [&](int r, int k) { return vp.At(r, k); };
    for (int i = 0; i < 3; ++i) {
        for (int s = 0; s < 2; ++s) {
            const float sign = s == 0 ? 1.0f : -1.0f;
            Plane& q = p[static_cast<std::size_t>(i * 2 + s)];
            q.a = row(3, 0) + sign * row(i, 0);
            q.b = row(3, 1) + sign * row(i, 1);
            q.c = row(3, 2) + sign * row(i, 2);
            q.d = row(3, 3) + sign * row(i, 3);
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
void WorldBox(const Matrix4& m, const Bounds& b, Vector3& centre, Vector3& half) {
    centre = m.MultiplyPoint3x4(b.Center());
    const Vector3 h = b.Size() * 0.5f;
    half = {
        std::fabs(m.At(0, 0)) * h.x + std::fabs(m.At(0, 1)) * h.y + std::fabs(m.At(0, 2)) * h.z,
        std::fabs(m.At(1, 0)) * h.x + std::fabs(m.At(1, 1)) * h.y + std::fabs(m.At(1, 2)) * h.z,
        std::fabs(m.At(2, 0)) * h.x + std::fabs(m.At(2, 1)) * h.y + std::fabs(m.At(2, 2)) * h.z};
}

Matrix4 WorldMatrix(const Transform& t) {
    return Matrix4::TRS(t.GetPosition(), t.GetRotation(), t.GetLossyScale());
}

struct Batch {
    GpuMesh* mesh;
    unsigned texture;
    std::vector<MeshInstance> instances;
};

struct TransparentItem {
    float distance;
    GpuMesh* mesh;
    unsigned texture;
    MeshInstance instance;
};

struct ParticleInstance {
    float posSize[4];
    float color[4];
    float spin[4];
};

}  // namespace

struct SceneScratch {
    std::vector<Batch> batches;
    std::unordered_map<std::uint64_t, std::size_t> batchIndex;
    std::vector<TransparentItem> transparent;
    std::vector<ShadowVertex> shadowVertices;
    std::vector<std::uint32_t> shadowIndices;
    std::vector<MeshInstance> all;
    std::vector<std::size_t> batchStart;
    std::vector<ParticleInstance> particles;
};

// ---- set-up ----

Renderer::Impl::~Impl() {
    for (auto& [key, g] : meshes) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }
    text.reset();
    textures.reset();
    glDeleteBuffers(1, &instanceBuffer);
    glDeleteBuffers(1, &quadVbo);
    glDeleteBuffers(1, &quadInstanceBuffer);
    glDeleteVertexArrays(1, &quadVao);
    for (unsigned vao : {batchVao, shadowVao})
        glDeleteVertexArrays(1, &vao);
    for (unsigned b : {batchVbo, batchIbo, shadowVbo, shadowIbo})
        glDeleteBuffers(1, &b);
    for (unsigned p :
         {meshProgram, texturedMeshProgram, shadowProgram, particleProgram, uiProgram}) {
        if (p)
            glDeleteProgram(p);
    }
}

bool Renderer::Impl::Init() {
    meshProgram =
        GlCommon::BuildProgram("mesh", Shaders::kMeshVertex, Shaders::kMeshFragment, gles);
    const std::string texturedVertex = std::string("#define TEXTURED\n") + Shaders::kMeshVertex;
    const std::string texturedFragment = std::string("#define TEXTURED\n") + Shaders::kMeshFragment;
    texturedMeshProgram =
        GlCommon::BuildProgram("textured mesh", texturedVertex, texturedFragment, gles);
    shadowProgram =
        GlCommon::BuildProgram("shadow", Shaders::kShadowVertex, Shaders::kShadowFragment, gles);
    particleProgram = GlCommon::BuildProgram("particle", Shaders::kParticleVertex,
                                             Shaders::kParticleFragment, gles);
    uiProgram = GlCommon::BuildProgram("ui", Shaders::kUiVertex, Shaders::kUiFragment, gles);
    batchProgram =
        GlCommon::BuildProgram("batch", Shaders::kBatchVertex, Shaders::kBatchFragment, gles);
    if (!batchProgram || !meshProgram || !texturedMeshProgram || !shadowProgram ||
        !particleProgram || !uiProgram)
        return false;
    glGenBuffers(1, &instanceBuffer);

    // One unit quad for shadows, particles and the UI; its instance layout is set per pass.
    const float corners[] = {0, 0, 1, 0, 1, 1, 0, 1};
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

    for (unsigned p : {texturedMeshProgram, uiProgram}) {
        glUseProgram(p);
        glUniform1i(glGetUniformLocation(p, "uTex"), 0);
    }
    // Streamed geometry: the CPU batch (position, packed colour) and the shadow quads.
    glGenVertexArrays(1, &batchVao);
    glBindVertexArray(batchVao);
    glGenBuffers(1, &batchVbo);
    glGenBuffers(1, &batchIbo);
    glBindBuffer(GL_ARRAY_BUFFER, batchVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batchIbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(BatchVertex), Offset(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(BatchVertex),
                          Offset(3 * sizeof(float)));
    glGenVertexArrays(1, &shadowVao);
    glBindVertexArray(shadowVao);
    glGenBuffers(1, &shadowVbo);
    glGenBuffers(1, &shadowIbo);
    glBindBuffer(GL_ARRAY_BUFFER, shadowVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, shadowIbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ShadowVertex), Offset(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ShadowVertex),
                          Offset(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(ShadowVertex),
                          Offset(5 * sizeof(float)));
    glBindVertexArray(0);
    textures = std::make_unique<GlCommon::TextureCache>(assetsRoot);
    scratch = std::make_unique<SceneScratch>();
    return true;
}

GpuMesh* Renderer::Impl::Upload(const std::shared_ptr<const Mesh>& mesh) {
    if (!mesh || mesh->GetIndices().empty())
        return nullptr;
    GpuMesh& g = meshes[mesh.get()];
    // A new mesh at the address of a freed one must not reuse its buffers' contents.
    const bool stale = g.source.expired() || g.source.lock() != mesh;
    if (g.vao && !stale && g.version == mesh->GetVersion())
        return &g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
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
    for (std::size_t i = 0; i < n; ++i) {
        const Vector3 p = mesh->GetPositions()[i];
        const Vector3 nr = mesh->GetNormals()[i];
        const Vector2 uv = mesh->GetUvs()[i];
        const Color c = colors.empty() ? Color::White() : colors[i];
        v.insert(v.end(), {p.x, p.y, p.z, nr.x, nr.y, nr.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
    }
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
    g.source = mesh;
    return &g;
}

// ---- the scene ----

void Renderer::Impl::DrawScene(Runtime& runtime) {
    GraphicsWorld& world = GraphicsWorld::Of(runtime);
    const int w = window->GetDrawableWidth();
    const int h = window->GetDrawableHeight();
    glViewport(0, 0, w, h);
    Camera* camera = Camera::Main();
    const Color bg = camera ? camera->GetBackgroundColor() : Color::Black();
    glClearColor(bg.r, bg.g, bg.b, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!camera)
        return;

    const Matrix4 viewProj = camera->GetProjectionMatrix() * camera->GetViewMatrix();
    const auto planes = FrustumPlanes(viewProj);
    const Vector3 eye = camera->GetTransform().GetPosition();
    const Light* light = Light::Main();
    const float shadowStrength = light ? light->shadowStrength : 0.35f;
    // Pixels per world unit at distance 1, to pick the detail of small, far objects.
    const float pixelsAtOne =
        static_cast<float>(h) / (2 * std::tan(camera->GetFieldOfView() * 3.14159265f / 360.0f));
    auto pixelSize = [&](Vector3 centre, float size) {
        const float d = std::max(0.01f, (centre - eye).Magnitude());
        return size * pixelsAtOne / d;
    };
    constexpr float kCoarseBelow = 80;        // pixels across: coarse round primitives
    constexpr float kCoarseRigBelow = 160;    // pixels tall: a character of coarse parts
    constexpr float kTinyBelow = 24;          // pixels across: tiny primitives
    constexpr float kBlockyRigBelow = 70;     // pixels tall: a character of blocks
    constexpr float kImpostorBelow = 45;      // pixels tall: a character as three boxes
    constexpr float kTinyImpostorBelow = 25;  // pixels tall: ... of eight corners each
    constexpr float kNoShadowBelow = 6;       // pixels across: too small to see a shadow

    // Reused across frames so a steady scene allocates nothing.
    SceneScratch& sc = *scratch;
    auto& batches = sc.batches;
    auto& batchIndex = sc.batchIndex;
    auto& transparent = sc.transparent;
    auto& shadowVertices = sc.shadowVertices;
    auto& shadowIndices = sc.shadowIndices;
    for (Batch& b : batches)
        b.instances.clear();
    std::size_t usedBatches = 0;
    batchIndex.clear();
    transparent.clear();
    shadowVertices.clear();
    shadowIndices.clear();
    cpuBatch.Clear();

    auto ground = [this](Vector3 p) -> std::optional<float> {
        return groundProbe ? groundProbe(p) : std::optional<float>(0.0f);
    };
    const Vector3 lightDir =
        light ? light->GetDirection() : Vector3{0.3f, -0.8f, 0.5f}.Normalized();
    const Color lightColor =
        light ? light->color * Color(light->intensity, light->intensity, light->intensity, 1)
              : Color{0.9f, 0.9f, 0.9f};
    const Color ambient = light ? light->ambientColor : Color{0.45f, 0.45f, 0.5f};
    const BatchLighting lighting{-lightDir, lightColor, ambient};
    // Blobs sit where the light would throw the object's centre onto the ground.
    const Vector3 throwDir = lightDir.y < -0.2f ? lightDir / -lightDir.y : Vector3{0, -1, 0};
    auto addBlob = [&](Vector3 centre, Vector3 half) {
        if (half.y < 0.025f)
            return;  // flat things (the ground itself) cast nothing
        if (pixelSize(centre, 2 * std::max(half.x, half.z)) < kNoShadowBelow)
            return;
        const float bottom = centre.y - half.y;
        const std::optional<float> g = ground(centre);
        if (!g || bottom < *g - 0.05f)
            return;  // no ground, or sunk into it (road pieces)
        const float fade = std::clamp(1.0f - (bottom - *g) / 4.0f, 0.0f, 1.0f);
        if (fade <= 0)
            return;
        const float radius = std::max(half.x, half.z) * 1.5f;
        const Vector3 at = centre + throwDir * (centre.y - *g);
        const auto base = static_cast<std::uint32_t>(shadowVertices.size());
        const float y = *g + 0.02f, o = shadowStrength * fade;
        shadowVertices.push_back({at.x - radius, y, at.z - radius, -1, -1, o});
        shadowVertices.push_back({at.x + radius, y, at.z - radius, 1, -1, o});
        shadowVertices.push_back({at.x + radius, y, at.z + radius, 1, 1, o});
        shadowVertices.push_back({at.x - radius, y, at.z + radius, -1, 1, o});
        shadowIndices.insert(shadowIndices.end(),
                             {base, base + 1, base + 2, base, base + 2, base + 3});
    };
    auto add = [&](GpuMesh* g, unsigned texture, const MeshInstance& inst, bool isTransparent,
                   Vector3 centre) {
        if (isTransparent) {
            transparent.push_back({(centre - eye).SqrMagnitude(), g, texture, inst});
            return;
        }
        const std::uint64_t key = (reinterpret_cast<std::uintptr_t>(g) << 20) ^ texture;
        auto [it, fresh] = batchIndex.try_emplace(key, usedBatches);
        if (fresh) {
            // Keep a slot's vector (and its capacity) from an earlier frame.
            if (usedBatches < batches.size()) {
                batches[usedBatches].mesh = g;
                batches[usedBatches].texture = texture;
            } else {
                batches.push_back({g, texture, {}});
            }
            ++usedBatches;
        }
        batches[it->second].instances.push_back(inst);
    };

    const unsigned white = textures->White().id;
    stats = {};
    for (MeshRenderer* r : world.renderers.Items()) {
        std::shared_ptr<const Mesh> mesh = r->GetSharedMeshPtr();
        if (!mesh)
            continue;
        const Matrix4 m = WorldMatrix(r->GetTransform());
        Vector3 centre, half;
        WorldBox(m, mesh->GetBounds(), centre, half);
        if (!SphereVisible(planes, centre, half.Magnitude())) {
            ++stats.culled;
            continue;
        }
        if (const float across = pixelSize(centre, 2 * half.Magnitude()); across < kCoarseBelow) {
            const MeshDetail detail = across < kTinyBelow ? MeshDetail::Tiny : MeshDetail::Coarse;
            if (auto lod = Mesh::DetailOf(mesh.get(), detail))
                mesh = std::move(lod);
        }
        const Material& mat = r->GetSharedMaterial();
        const unsigned tex = textures->Get(mat.texture.path).id;
        if (r->castShadows && !mat.IsTransparent())
            addBlob(centre, half);
        if (!mat.IsTransparent() && tex == white) {
            cpuBatch.Add(*mesh, m, mat.color, mat.unlit, lighting);
            ++stats.instances;
            stats.vertices += static_cast<int>(mesh->GetVertexCount());
            continue;
        }
        GpuMesh* g = Upload(mesh);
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
        add(g, tex, inst, mat.IsTransparent(), centre);
    }
    for (CharacterRig* rig : world.rigs.Items()) {
        const Matrix4 objectMatrix = WorldMatrix(rig->GetTransform());
        const RigLook& look = rig->GetLook();
        const float height = look.legLength + look.bodyHeight + look.headSize;
        Vector3 centre, half;
        WorldBox(
            objectMatrix,
            Bounds{{-look.bodyWidth, 0, -look.bodyWidth}, {look.bodyWidth, height, look.bodyWidth}},
            centre, half);
        if (!SphereVisible(planes, centre, half.Magnitude() + look.fullArmLength)) {
            ++stats.culled;
            continue;
        }
        const Color tint = rig->GetTint();
        const float tall = pixelSize(centre, 2 * half.y);
        const bool impostor = tall < kImpostorBelow;
        MeshDetail detail = tall < kCoarseRigBelow ? MeshDetail::Coarse : MeshDetail::Full;
        if (impostor && tall < kTinyImpostorBelow)
            detail = MeshDetail::Tiny;
        auto parts = impostor ? std::span<const RigPart>(rig->GetImpostorParts())
                              : std::span<const RigPart>(rig->GetParts());
        // Between impostor and full size, limbs and body are blocks: a box has a fifth of a
        // coarse capsule's triangles, and at that size the difference does not show.
        const bool blocky = !impostor && tall < kBlockyRigBelow;
        const Matrix4 capsuleToBox =
            Matrix4::TRS(Vector3::Zero(), Quaternion::Identity(), {1, 2, 1});
        for (const RigPart& part : parts) {
            const bool block = blocky && part.shape == PrimitiveType::Capsule;
            const PrimitiveType shape = block ? PrimitiveType::Box : part.shape;
            const Matrix4 local = block ? part.local * capsuleToBox : part.local;
            if (tint.a >= 0.999f) {
                const Mesh& mesh = *Mesh::Primitive(shape, detail);
                cpuBatch.Add(mesh, objectMatrix * local, part.color * tint, false, lighting);
                ++stats.instances;
                stats.vertices += static_cast<int>(mesh.GetVertexCount());
                continue;
            }
            GpuMesh* g = Upload(Mesh::Primitive(shape, detail));
            MeshInstance inst{};
            CopyMatrix(objectMatrix * local, inst.model);
            CopyColor(part.color * tint, inst.color);
            inst.uvScaleOffset[0] = inst.uvScaleOffset[1] = 1;
            add(g, white, inst, tint.a < 0.999f, centre);
        }
        if (rig->castShadows && tint.a >= 0.999f) {
            const Vector3 feet = objectMatrix.MultiplyPoint3x4(Vector3::Zero());
            const Vector3 s = rig->GetTransform().GetLossyScale();
            addBlob({feet.x, feet.y + 0.5f * s.y, feet.z},
                    {look.bodyWidth * 0.6f * std::fabs(s.x), 0.5f * std::fabs(s.y),
                     look.bodyWidth * 0.6f * std::fabs(s.z)});
        }
    }
    std::sort(
        transparent.begin(), transparent.end(),
        [](const TransparentItem& a, const TransparentItem& b) { return a.distance > b.distance; });

    // One upload of every instance: the batches, then the sorted transparent ones.
    auto& all = sc.all;
    all.clear();
    auto& batchStart = sc.batchStart;
    batchStart.clear();
    for (std::size_t i = 0; i < usedBatches; ++i) {
        batchStart.push_back(all.size());
        all.insert(all.end(), batches[i].instances.begin(), batches[i].instances.end());
    }
    const std::size_t transparentStart = all.size();
    for (const TransparentItem& t : transparent)
        all.push_back(t.instance);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(MeshInstance)),
                 nullptr, GL_STREAM_DRAW);
    if (!all.empty()) {
        glBufferSubData(GL_ARRAY_BUFFER, 0,
                        static_cast<GLsizeiptr>(all.size() * sizeof(MeshInstance)), all.data());
    }

    for (unsigned p : {meshProgram, texturedMeshProgram}) {
        glUseProgram(p);
        glUniformMatrix4fv(glGetUniformLocation(p, "uViewProj"), 1, GL_FALSE, viewProj.m);
        glUniform3f(glGetUniformLocation(p, "uLightDir"), lightDir.x, lightDir.y, lightDir.z);
        glUniform3f(glGetUniformLocation(p, "uLightColor"), lightColor.r, lightColor.g,
                    lightColor.b);
        glUniform3f(glGetUniformLocation(p, "uAmbient"), ambient.r, ambient.g, ambient.b);
    }
    unsigned currentProgram = texturedMeshProgram;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);
    if (!cpuBatch.GetIndices().empty()) {
        glUseProgram(batchProgram);
        glUniformMatrix4fv(glGetUniformLocation(batchProgram, "uViewProj"), 1, GL_FALSE,
                           viewProj.m);
        glBindVertexArray(batchVao);
        glBindBuffer(GL_ARRAY_BUFFER, batchVbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(cpuBatch.GetVertices().size() * sizeof(BatchVertex)),
                     cpuBatch.GetVertices().data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(cpuBatch.GetIndices().size() * sizeof(std::uint32_t)),
                     cpuBatch.GetIndices().data(), GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cpuBatch.GetIndices().size()),
                       GL_UNSIGNED_INT, nullptr);
        stats.triangles += static_cast<int>(cpuBatch.GetIndices().size() / 3);
        ++stats.drawCalls;
        currentProgram = batchProgram;
    }
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);

    auto drawRun = [&](GpuMesh* g, unsigned texture, std::size_t first, std::size_t count) {
        glBindVertexArray(g->vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        SetInstanceAttributes(4, 7, sizeof(MeshInstance), first * sizeof(MeshInstance));
        const unsigned program = texture != white ? texturedMeshProgram : meshProgram;
        if (program != currentProgram) {
            glUseProgram(program);
            currentProgram = program;
        }
        if (texture != white)
            glBindTexture(GL_TEXTURE_2D, texture);
        glDrawElementsInstanced(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(count));
        ++stats.drawCalls;
        stats.instances += static_cast<int>(count);
        stats.vertices += g->vertexCount * static_cast<int>(count);
        stats.triangles += g->indexCount / 3 * static_cast<int>(count);
    };
    for (std::size_t i = 0; i < usedBatches; ++i) {
        if (!batches[i].instances.empty()) {
            drawRun(batches[i].mesh, batches[i].texture, batchStart[i],
                    batches[i].instances.size());
        }
    }

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    if (!shadowIndices.empty()) {
        glUseProgram(shadowProgram);
        glUniformMatrix4fv(glGetUniformLocation(shadowProgram, "uViewProj"), 1, GL_FALSE,
                           viewProj.m);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1, -1);
        glDisable(GL_CULL_FACE);
        glBindVertexArray(shadowVao);
        glBindBuffer(GL_ARRAY_BUFFER, shadowVbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(shadowVertices.size() * sizeof(ShadowVertex)),
                     shadowVertices.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(shadowIndices.size() * sizeof(std::uint32_t)),
                     shadowIndices.data(), GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(shadowIndices.size()), GL_UNSIGNED_INT,
                       nullptr);
        ++stats.drawCalls;
        glDisable(GL_POLYGON_OFFSET_FILL);
        glEnable(GL_CULL_FACE);
        currentProgram = shadowProgram;
    }

    if (!transparent.empty()) {
        glUseProgram(currentProgram);
        // Runs of the same mesh and texture in sorted order share a draw call.
        std::size_t runStart = 0;
        for (std::size_t i = 1; i <= transparent.size(); ++i) {
            if (i == transparent.size() || transparent[i].mesh != transparent[runStart].mesh ||
                transparent[i].texture != transparent[runStart].texture) {
                drawRun(transparent[runStart].mesh, transparent[runStart].texture,
                        transparentStart + runStart, i - runStart);
                runStart = i;
            }
        }
    }

    auto& particles = sc.particles;
    particles.clear();
    for (const ParticleSystem* ps : world.particles.Items()) {
        for (const Particle& p : ps->GetParticles()) {
            particles.push_back({{p.position.x, p.position.y, p.position.z, p.size},
                                 {p.color.r, p.color.g, p.color.b, p.color.a},
                                 {p.spin, 0, 0, 0}});
        }
    }
    if (!particles.empty()) {
        const Transform& ct = camera->GetTransform();
        const Vector3 right = ct.GetRight(), up = ct.GetUp();
        glUseProgram(particleProgram);
        glUniformMatrix4fv(glGetUniformLocation(particleProgram, "uViewProj"), 1, GL_FALSE,
                           viewProj.m);
        glUniform3f(glGetUniformLocation(particleProgram, "uCamRight"), right.x, right.y, right.z);
        glUniform3f(glGetUniformLocation(particleProgram, "uCamUp"), up.x, up.y, up.z);
        glDisable(GL_CULL_FACE);
        glBindVertexArray(quadVao);
        glBindBuffer(GL_ARRAY_BUFFER, quadInstanceBuffer);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(particles.size() * sizeof(ParticleInstance)),
                     particles.data(), GL_STREAM_DRAW);
        SetInstanceAttributes(1, 3, sizeof(ParticleInstance), 0);
        glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, static_cast<GLsizei>(particles.size()));
        ++stats.drawCalls;
        stats.instances += static_cast<int>(particles.size());
    }
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

// ---- the public face ----

std::unique_ptr<Renderer> Renderer::Create(Window& window, RendererDesc desc) {
    auto impl = std::make_unique<Impl>();
    impl->window = &window;
    impl->gles = window.IsGles();
    impl->assetsRoot = desc.assetsRoot;
    if (!impl->Init()) {
        Log::Error("the renderer cannot start: its shaders do not build on this GL");
        return nullptr;
    }
    impl->text = std::make_unique<GlCommon::TextCache>(
        desc.assetsRoot, desc.fontPath.empty() ? GlCommon::FindDefaultFont() : desc.fontPath);
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Renderer::~Renderer() = default;

void Renderer::Render(Runtime& runtime) {
    impl_->DrawScene(runtime);
    impl_->CollectUi(runtime);
    impl_->DrawUi();
    impl_->text->EndFrame();
}

void Renderer::SetGroundProbe(std::function<std::optional<float>(Vector3)> probe) {
    impl_->groundProbe = std::move(probe);
}

const RenderStats& Renderer::GetStats() const {
    return impl_->stats;
}

bool Renderer::SaveScreenshot(const std::string& path) {
    const int w = impl_->window->GetDrawableWidth();
    const int h = impl_->window->GetDrawableHeight();
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows run bottom-up; PNG rows top-down.
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    for (int y = 0; y < h / 2; ++y) {
        std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(y * row),
                         pixels.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                         pixels.begin() + static_cast<std::ptrdiff_t>((h - 1 - y) * row));
    }
    // Opaque output whatever the framebuffer kept in alpha.
    for (std::size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4,
                                                        SDL_PIXELFORMAT_ABGR8888);
    if (!s) {
        Log::Error("screenshot '{}': {}", path, SDL_GetError());
        return false;
    }
    const int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        Log::Error("cannot write the screenshot '{}': {}", path, IMG_GetError());
        return false;
    }
    return true;
}

RenderService::RenderService(Window& window, std::unique_ptr<Renderer> renderer)
    : window_(window), renderer_(std::move(renderer)) {}

void RenderService::RequestScreenshot(std::string path, std::function<void(bool)> done) {
    screenshotPath_ = std::move(path);
    screenshotDone_ = std::move(done);
}

void RenderService::RenderFrame(Runtime& runtime) {
    renderer_->Render(runtime);
    if (!screenshotPath_.empty()) {
        const bool ok = renderer_->SaveScreenshot(screenshotPath_);
        screenshotPath_.clear();
        if (auto done = std::move(screenshotDone_))
            done(ok);
    }
    window_.Present();
}

RenderService* InstallRenderer(Runtime& runtime, Window& window, RendererDesc desc,
                               bool everyFrame) {
    if (auto* existing = runtime.GetService<RenderService>())
        return existing;
    std::unique_ptr<Renderer> renderer = Renderer::Create(window, std::move(desc));
    if (!renderer)
        return nullptr;
    RenderService& service =
        runtime.SetService(std::make_unique<RenderService>(window, std::move(renderer)));
    if (everyFrame) {
        runtime.AddPhaseHook(FramePhase::Render,
                             [&runtime, &service] { service.RenderFrame(runtime); });
    }
    return &service;
}

}  // namespace Platform
