#pragma once
// ImpostorBatch: boxes, spheres and capsules small on screen, each drawn as the
// screen rectangle it covers, two triangles, whose pixels cast a ray at the
// exact shape (the impostor shaders in Shaders.h). A far sphere costs two
// triangles instead of dozens, and its outline is round at any distance. The
// batch keeps one instance per shape, its model matrix and colour; the vertex
// shader projects the shape's box to its rectangle and takes the camera into
// the shape's space, so the CPU only decides which shapes an impostor may draw.
// No GL types; the renderer uploads what it builds.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/visual/Matrix4.h"
#include "platform/visual/Mesh.h"
#include "platform/math/Color.h"

namespace Platform {

// The shapes the impostor shader casts rays at, one program each.
enum class ImpostorShape : std::uint8_t { Box, Sphere, Capsule };
inline constexpr std::size_t kImpostorShapes = 3;

// One shape as the vertex shader reads it: the top three rows of its model matrix
// (a rotation times a scale, then the position in the last column), and its colour
// with 1 in the last place when it is unlit.
struct ImpostorInstance {
    float rows[12];
    float color[4];
};

// What the shaders need of the camera and the light.
struct ImpostorView {
    Matrix4 viewProj;
    Vector3 eye;
    Vector3 rayX, rayY,
        rayZ;             // the ray through (x, y) in device coordinates: rayZ + x rayX + y rayY
    Vector3 towardLight;  // unit
};

class ImpostorBatch {
public:
    // The shape `type` is drawn as, if it is one the shader takes.
    [[nodiscard]] static std::optional<ImpostorShape> ShapeOf(PrimitiveType type);
    // Half extents of the unit primitive: the capsule is two units tall.
    [[nodiscard]] static Vector3 HalfExtents(ImpostorShape shape);

    void Clear();
    // Adds `shape` (a unit primitive) under `model`, a rotation times a scale, in `color`,
    // lit unless `unlit`. False, with nothing added, when part of its box lies behind the
    // eye or past the near or far plane, or it is scaled flat: the caller draws its mesh
    // instead. A shape off screen is added all the same; its rectangle comes out empty.
    bool Add(ImpostorShape shape, const Matrix4& model, Color color, bool unlit,
             const ImpostorView& view);

    [[nodiscard]] std::size_t GetCount() const;
    // One shape's instances, in the order they were added.
    [[nodiscard]] const std::vector<ImpostorInstance>& GetInstances(ImpostorShape shape) const {
        return instances_[static_cast<std::size_t>(shape)];
    }

private:
    std::array<std::vector<ImpostorInstance>, kImpostorShapes> instances_;
};

}  // namespace Platform
