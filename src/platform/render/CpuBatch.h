#pragma once
// CpuBatch: opaque, untextured geometry transformed and lit on the CPU into one
// vertex list, drawn with a single plain call. Mesa's software rasteriser pays
// per instance and per vertex attribute on its calling thread; pre-transformed
// vertices with one packed colour are the cheapest thing to hand it, and the
// CPU side of that work is a few multiplies per vertex.

#include <cstdint>
#include <vector>

#include "platform/visual/Matrix4.h"
#include "platform/math/Color.h"

namespace Platform {

class Mesh;

struct BatchVertex {
    float x, y, z;
    std::uint32_t rgba;  // lit colour, 8 bits a channel, r in the lowest byte
};

struct BatchLighting {
    Vector3 towardLight;  // unit
    Color light;          // colour times intensity
    Color ambient;
};

class CpuBatch {
public:
    void Clear() {
        vertices_.clear();
        indices_.clear();
    }
    // Adds `mesh` at `model`, its vertex colours times `color`, lit unless `unlit`.
    // Triangles turned away from `eye` are left out: the batch is drawn with back faces
    // culled, and the rasteriser would set each of them up only to throw it away.
    void Add(const Mesh& mesh, const Matrix4& model, Color color, bool unlit,
             const BatchLighting& lighting, Vector3 eye);
    [[nodiscard]] const std::vector<BatchVertex>& GetVertices() const { return vertices_; }
    [[nodiscard]] const std::vector<std::uint32_t>& GetIndices() const { return indices_; }

private:
    std::vector<BatchVertex> vertices_;
    std::vector<std::uint32_t> indices_;
};

// Soft round shadows on the ground as plain quads: position, place in the disc, opacity.
struct ShadowVertex {
    float x, y, z;
    float u, v;  // -1..1 across the disc
    float opacity;
};

}  // namespace Platform
