#pragma once
// ImpostorBatch: boxes, spheres and capsules small on screen, each drawn as the
// screen rectangle it covers, two triangles, whose pixels cast a ray at the
// exact shape (the impostor shader in Shaders.h). A software rasteriser sets
// up triangles on its one calling thread but shades pixels on all its threads,
// so a far sphere costs two triangles instead of dozens, and its outline is
// round at any distance. No GL types; the renderer uploads what it builds.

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

// A corner of an impostor's rectangle in normalised device coordinates, the
// camera's ray through it in the shape's own space, and which impostor it is.
struct ImpostorVertex {
    float x, y;
    float dx, dy, dz;
    std::uint32_t index;
};

// Floats of data per impostor, read by the shader as four RGBA texels: the eye
// in the shape's space and the unlit flag; the light direction there and red;
// the up direction there and green; the inverse squared scales and blue.
inline constexpr std::size_t kImpostorFloats = 16;

// What the batch needs of the camera and the light.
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

    void Clear();
    // Adds `shape` (a unit primitive) under `model`, a rotation times a scale, in `color`,
    // lit unless `unlit`. False, with nothing added, when part of it lies behind the near
    // or far plane, or it is scaled flat: the caller draws its mesh instead. A shape off
    // screen adds nothing and counts as drawn.
    bool Add(ImpostorShape shape, const Matrix4& model, Color color, bool unlit,
             const ImpostorView& view);

    [[nodiscard]] std::size_t GetCount() const { return data_.size() / kImpostorFloats; }
    [[nodiscard]] const std::vector<ImpostorVertex>& GetVertices() const { return vertices_; }
    // Triangles of one shape's impostors, indexing GetVertices.
    [[nodiscard]] const std::vector<std::uint32_t>& GetIndices(ImpostorShape shape) const {
        return indices_[static_cast<std::size_t>(shape)];
    }
    [[nodiscard]] const std::vector<float>& GetData() const { return data_; }

private:
    std::vector<ImpostorVertex> vertices_;
    std::array<std::vector<std::uint32_t>, kImpostorShapes> indices_;
    std::vector<float> data_;
};

}  // namespace Platform
