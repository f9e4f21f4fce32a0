// The scene pass of the renderer, second half: the GL draws of what
// RenderScene.cpp gathered. Impostors first, so the rasteriser's threads shade
// them while this thread sets up the rest; then the opaque meshes nearest first,
// the blob shadows, the transparent surfaces back to front and the particles.

#include <algorithm>

#include "platform/render/GlApi.h"
#include "platform/visual/Camera.h"
#include "platform/visual/GraphicsWorld.h"
#include "platform/visual/ParticleSystem.h"
#include "platform/render/RenderScene.h"
#include "platform/render/Window.h"
#include "platform/scene/Transform.h"

namespace Platform {

namespace {

using GlCommon::Offset;

// Triangles of the CPU batch handed over between flushes.
constexpr std::size_t kTrianglesPerFlush = 4000;

}  // namespace

// Hands the commands queued so far to the rasteriser's threads without waiting for them to finish.
// DrawBatched calls it after each full piece and DrawImpostors after each shape; on other
// renderers it does nothing.
void Renderer::Impl::FlushForSoftware() const {
    if (softwareRasteriser)
        glFlush();
}

// One upload of every instance: the batches, then the transparent ones back to front.
void Renderer::Impl::UploadInstances() {
    SceneScratch& sc = *scratch;
    // Farthest first, because blending needs what lies behind to be drawn already. The sort has to
    // come before the copy below: DrawTransparent walks this same list and takes item i to be at
    // transparentStart + i in the buffer.
    std::sort(
        sc.transparent.begin(), sc.transparent.end(),
        [](const TransparentItem& a, const TransparentItem& b) { return a.distance > b.distance; });
    sc.all.clear();
    sc.batchStart.clear();
    // Offsets count instances, not bytes. Batches of 3, 0 and 2 instances followed by 4
    // transparent items give starts 0, 3 and 3, transparentStart 5 and 9 instances in all. An
    // empty batch still gets its entry, so that batchStart[i] belongs to batches[i].
    for (std::size_t i = 0; i < sc.usedBatches; ++i) {
        sc.batchStart.push_back(sc.all.size());
        sc.all.insert(sc.all.end(), sc.batches[i].instances.begin(), sc.batches[i].instances.end());
    }
    sc.transparentStart = sc.all.size();
    for (const TransparentItem& t : sc.transparent)
        sc.all.push_back(t.instance);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sc.all.size() * sizeof(MeshInstance)),
                 sc.all.empty() ? nullptr : sc.all.data(), GL_STREAM_DRAW);
}

// Needs UploadInstances to have run, since the instanced draws at the end read their ranges from
// batchStart and the shared buffer. Uniforms stay with their program, so the values set here for
// both mesh programs also serve DrawTransparent, which sets none itself.
void Renderer::Impl::DrawOpaque(const FrameView& view) {
    const BatchLighting& l = view.lighting;
    for (unsigned p : {meshProgram, texturedMeshProgram}) {
        glUseProgram(p);
        glUniformMatrix4fv(glGetUniformLocation(p, "uViewProj"), 1, GL_FALSE, view.viewProj.m);
        glUniform3f(glGetUniformLocation(p, "uLightDir"), view.lightDir.x, view.lightDir.y,
                    view.lightDir.z);
        glUniform3f(glGetUniformLocation(p, "uLightColor"), l.light.r, l.light.g, l.light.b);
        glUniform3f(glGetUniformLocation(p, "uAmbient"), l.ambient.r, l.ambient.g, l.ambient.b);
    }
    SceneScratch& sc = *scratch;
    // currentProgram mirrors what GL has bound, so that DrawInstances can skip needless switches.
    // The loop above ended on the textured program.
    sc.currentProgram = texturedMeshProgram;
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);
    DrawImpostors(view);
    DrawBatched(view);
    for (std::size_t i = 0; i < sc.usedBatches; ++i) {
        const InstanceBatch& b = sc.batches[i];
        if (!b.instances.empty())
            DrawInstances(b.key, sc.batchStart[i], b.instances.size());
    }
}

// The CPU batch, nearest object first, handed over in flushed pieces: the software
// rasteriser's threads fill the nearest objects' pixels while this thread
// transforms and sets up the rest.
void Renderer::Impl::DrawBatched(const FrameView& view) {
    SceneScratch& sc = *scratch;
    if (sc.opaque.empty())
        return;
    std::sort(sc.opaque.begin(), sc.opaque.end(),
              [](const OpaqueItem& a, const OpaqueItem& b) { return a.distance < b.distance; });
    glUseProgram(batchProgram);
    sc.currentProgram = batchProgram;
    glUniformMatrix4fv(glGetUniformLocation(batchProgram, "uViewProj"), 1, GL_FALSE,
                       view.viewProj.m);
    for (const OpaqueItem& o : sc.opaque) {
        cpuBatch.Add(*o.mesh, o.model, o.color, o.unlit, view.lighting, view.eye);
        // Checked after a whole object has gone in, so a piece can pass the limit: 3900 triangles
        // waiting plus an object of 500 are submitted as 4400. An object is not split between
        // pieces.
        if (cpuBatch.GetIndices().size() >= kTrianglesPerFlush * 3) {
            SubmitBatch();
            FlushForSoftware();
        }
    }
    // The remainder below the limit. If the last object just completed a piece, the batch is empty
    // and this draws nothing.
    SubmitBatch();
}

// Draws what the CPU batch holds and empties it for the next piece. The caller must have bound
// batchProgram and set its matrix. Clearing comes last, because the upload and the counts still
// read the batch.
void Renderer::Impl::SubmitBatch() {
    const auto& vertices = cpuBatch.GetVertices();
    const auto& indices = cpuBatch.GetIndices();
    if (!indices.empty()) {
        batchMesh.Upload(vertices, indices);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT,
                       nullptr);
        stats.triangles += static_cast<int>(indices.size() / 3);
        ++stats.drawCalls;
    }
    cpuBatch.Clear();
}

void Renderer::Impl::DrawImpostors(const FrameView& view) {
    const std::size_t count = impostors.GetCount();
    if (count == 0)
        return;
    // Every shape's instances in one buffer, one shape after another.
    glBindVertexArray(impostorMesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, impostorMesh.vbo);
    // Null data only reserves room for all shapes; the loop below fills it piece by piece.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(ImpostorInstance)),
                 nullptr, GL_STREAM_DRAW);
    std::size_t first = 0;
    for (std::size_t shape = 0; shape < kImpostorShapes; ++shape) {
        const auto& list = impostors.GetInstances(static_cast<ImpostorShape>(shape));
        if (!list.empty()) {
            glBufferSubData(
                GL_ARRAY_BUFFER, static_cast<GLintptr>(first * sizeof(ImpostorInstance)),
                static_cast<GLsizeiptr>(list.size() * sizeof(ImpostorInstance)), list.data());
        }
        first += list.size();
    }

    // View depth to window depth, as the projection maps it.
    const Matrix4 proj = view.camera->GetProjectionMatrix();
    // With clip w equal to view depth z, device depth is At(2,2) + At(2,3) / z, and window depth
    // is half of that plus 0.5. The shader evaluates depthA + depthB / z for each pixel, so
    // impostors and meshes hide each other correctly. For example, entries 2 and -3 give 1.5 and
    // -1.5, which puts z = 1 at depth 0 and z = 3 at depth 1.
    const float depthA = 0.5f * proj.At(2, 2) + 0.5f, depthB = 0.5f * proj.At(2, 3);
    const BatchLighting& l = view.lighting;
    const ImpostorView& iv = view.impostor;
    // Walks the shapes in the same order as the upload, so `first` again marks where each one
    // starts. Lists of 5, 0 and 2 instances are drawn from 0 and 5.
    first = 0;
    for (std::size_t shape = 0; shape < kImpostorShapes; ++shape) {
        const std::size_t n = impostors.GetInstances(static_cast<ImpostorShape>(shape)).size();
        if (n == 0)
            continue;
        const unsigned p = impostorPrograms[shape];
        glUseProgram(p);
        // Matrix, eye, rays and light direction all come from view.impostor: the shader combines
        // them with the instance rows, so they must share one space.
        glUniformMatrix4fv(glGetUniformLocation(p, "uViewProj"), 1, GL_FALSE, iv.viewProj.m);
        auto vec3 = [p](const char* name, Vector3 v) {
            glUniform3f(glGetUniformLocation(p, name), v.x, v.y, v.z);
        };
        vec3("uEye", iv.eye);
        vec3("uRayX", iv.rayX);
        vec3("uRayY", iv.rayY);
        vec3("uRayZ", iv.rayZ);
        // Points towards the light, unlike uLightDir, which the mesh shader negates.
        vec3("uTowardLight", iv.towardLight);
        glUniform2f(glGetUniformLocation(p, "uDepth"), depthA, depthB);
        glUniform3f(glGetUniformLocation(p, "uLightColor"), l.light.r, l.light.g, l.light.b);
        glUniform3f(glGetUniformLocation(p, "uAmbient"), l.ambient.r, l.ambient.g, l.ambient.b);
        // GL 3.3 and GLES 3.0 have no base instance for a draw, so the attributes are pointed at
        // the shape's first instance instead.
        GlCommon::SetVec4Attributes(0, 4, sizeof(ImpostorInstance),
                                    first * sizeof(ImpostorInstance));
        glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(n));
        // The rasteriser's threads start on this shape while this thread sets up the next.
        FlushForSoftware();
        ++stats.drawCalls;
        first += n;
        stats.triangles += static_cast<int>(2 * n);
    }
    // The programs bound above were not recorded. Zero matches no real program, so the next
    // DrawInstances binds its own even when DrawBatched had nothing to draw and returned early.
    scratch->currentProgram = 0;
    stats.vertices += static_cast<int>(4 * count);
}

void Renderer::Impl::DrawInstances(const InstanceKey& key, std::size_t first, std::size_t count) {
    SceneScratch& sc = *scratch;
    GpuMesh* mesh = key.mesh;
    const unsigned texture = key.texture;
    // The white texture stands for no texture, which allows the cheaper program without a texture
    // read.
    const bool textured = texture != textures->White().id;
    const unsigned program = textured ? texturedMeshProgram : meshProgram;
    if (program != sc.currentProgram) {
        glUseProgram(program);
        sc.currentProgram = program;
    }
    glBindVertexArray(mesh->vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // Attributes 4 to 10 are the seven vec4s of MeshInstance, 112 bytes in all, so first = 5
    // starts at byte 560.
    GlCommon::SetVec4Attributes(4, 7, sizeof(MeshInstance), first * sizeof(MeshInstance));
    if (textured)
        glBindTexture(GL_TEXTURE_2D, texture);
    // Mirroring reverses the triangles' winding. Without the switch, culling would drop the outer
    // faces and show the inner ones. It is put back after the draw because the other passes count
    // on counter-clockwise fronts.
    if (key.mirrored)
        glFrontFace(GL_CW);
    glDrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(count));
    if (key.mirrored)
        glFrontFace(GL_CCW);
    ++stats.drawCalls;
    stats.instances += static_cast<int>(count);
    stats.vertices += mesh->vertexCount * static_cast<int>(count);
    stats.triangles += mesh->indexCount / 3 * static_cast<int>(count);
}

void Renderer::Impl::DrawShadows(const FrameView& view) {
    SceneScratch& sc = *scratch;
    // Set before the early return on purpose: DrawTransparent and DrawParticles rely on this
    // blending and on depth writes being off, even in a frame without shadows.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    if (sc.shadowIndices.empty())
        return;
    glUseProgram(shadowProgram);
    sc.currentProgram = shadowProgram;
    glUniformMatrix4fv(glGetUniformLocation(shadowProgram, "uViewProj"), 1, GL_FALSE,
                       view.viewProj.m);
    // Drawn over the ground they lie on, without fighting it for depth.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1, -1);
    glDisable(GL_CULL_FACE);
    shadowMesh.Upload(sc.shadowVertices, sc.shadowIndices);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(sc.shadowIndices.size()), GL_UNSIGNED_INT,
                   nullptr);
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(sc.shadowIndices.size() / 3);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
}

void Renderer::Impl::DrawTransparent() {
    // Blending on, depth writes off (from the shadow pass). Runs of the same mesh, texture
    // and winding in sorted order share a draw call.
    SceneScratch& sc = *scratch;
    const auto& t = sc.transparent;
    std::size_t runStart = 0;
    // Looked up with find, so no entry is added. If the label quad has not been uploaded, `labels`
    // is null and no run counts as a label.
    const auto found = meshes.find(textQuad.get());
    const GpuMesh* labels = found == meshes.end() ? nullptr : &found->second;
    // Goes one past the end to close the last run; the size test comes first, so t[i] is not read
    // there. Keys A A B A give draws of 2, 1 and 1 instances: the later A stays separate, since
    // joining it to the first run would break the back-to-front order. An empty list skips the
    // loop.
    for (std::size_t i = 1; i <= t.size(); ++i) {
        if (i == t.size() || !(t[i].key == t[runStart].key)) {
            // Labels show from both sides and sit on the surface they are written on.
            const bool label = t[runStart].key.mesh == labels;
            if (label) {
                glDisable(GL_CULL_FACE);
                glEnable(GL_POLYGON_OFFSET_FILL);
                glPolygonOffset(-1, -2);
            }
            DrawInstances(t[runStart].key, sc.transparentStart + runStart, i - runStart);
            if (label) {
                glDisable(GL_POLYGON_OFFSET_FILL);
                glEnable(GL_CULL_FACE);
            }
            runStart = i;
        }
    }
}

void Renderer::Impl::DrawParticles(GraphicsWorld& world, const FrameView& view) {
    SceneScratch& sc = *scratch;
    sc.particles.clear();
    for (const ParticleSystem* ps : world.particles.Items()) {
        for (const Particle& p : ps->GetParticles()) {
            // Laid out as the particle shader reads it: size in the position's w, spin in degrees.
            // The corners run from -0.5 to 0.5 before scaling, so size is the full width of the
            // square.
            sc.particles.push_back({{p.position.x, p.position.y, p.position.z, p.size},
                                    {p.color.r, p.color.g, p.color.b, p.color.a},
                                    {p.spin, 0, 0, 0}});
        }
    }
    if (sc.particles.empty())
        return;
    const Transform& ct = view.camera->GetTransform();
    // The squares are spanned by the camera's own right and up, which keeps them facing it.
    const Vector3 right = ct.GetRight(), up = ct.GetUp();
    glUseProgram(particleProgram);
    sc.currentProgram = particleProgram;
    glUniformMatrix4fv(glGetUniformLocation(particleProgram, "uViewProj"), 1, GL_FALSE,
                       view.viewProj.m);
    glUniform3f(glGetUniformLocation(particleProgram, "uCamRight"), right.x, right.y, right.z);
    glUniform3f(glGetUniformLocation(particleProgram, "uCamUp"), up.x, up.y, up.z);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, quadInstanceBuffer);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(sc.particles.size() * sizeof(ParticleInstance)),
                 sc.particles.data(), GL_STREAM_DRAW);
    // Attribute 0 is the quad's corner, shared by every particle, so the instance data starts at
    // 1.
    GlCommon::SetVec4Attributes(1, 3, sizeof(ParticleInstance), 0);
    glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, static_cast<GLsizei>(sc.particles.size()));
    ++stats.drawCalls;
    stats.instances += static_cast<int>(sc.particles.size());
}

}  // namespace Platform
