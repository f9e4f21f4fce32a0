#pragma once
// Mesh: triangles with per-vertex positions, normals, texture coordinates and
// optional per-vertex colours (multiplied with the material colour when
// drawn). The primitives (box, sphere, capsule, cylinder, plane) are shared
// and immutable; copy one before changing it. Sizes follow the editor the
// data was authored in: a 1-unit box and sphere, a capsule and cylinder 2 units
// tall and 1 across, a 10x10 plane facing +y; all centred on their origin.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Platform {

enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Plane };

// "Box", "Sphere", ... ; false for an unknown name.
[[nodiscard]] bool ParsePrimitiveType(std::string_view name, PrimitiveType& out);
// Every name ParsePrimitiveType takes, for the data's rule and its messages.
[[nodiscard]] std::vector<std::string> PrimitiveTypeNames();

// A mesh's box in its own space. (Physics has its own world-space Bounds.)
struct MeshBounds {
    Vector3 min;
    Vector3 max;
    [[nodiscard]] Vector3 Center() const { return (min + max) * 0.5f; }
    [[nodiscard]] Vector3 Size() const { return max - min; }
};

class Mesh {
public:
    [[nodiscard]] static std::shared_ptr<const Mesh> Primitive(PrimitiveType type);
    // Which shared primitive `mesh` is, if it is one.
    [[nodiscard]] static std::optional<PrimitiveType> PrimitiveOf(const Mesh* mesh);

    [[nodiscard]] std::size_t GetVertexCount() const { return positions_.size(); }
    [[nodiscard]] const std::vector<Vector3>& GetPositions() const { return positions_; }
    [[nodiscard]] const std::vector<Vector3>& GetNormals() const { return normals_; }
    [[nodiscard]] const std::vector<Vector2>& GetUvs() const { return uvs_; }
    // Empty when the mesh has no vertex colours (drawn as white).
    [[nodiscard]] const std::vector<Color>& GetColors() const { return colors_; }
    [[nodiscard]] const std::vector<std::uint32_t>& GetIndices() const { return indices_; }
    [[nodiscard]] const MeshBounds& GetBounds() const { return bounds_; }
    // Bumped by every change, so a renderer knows when to upload again.
    [[nodiscard]] std::uint32_t GetVersion() const { return version_; }

    // Colours, one per vertex, or empty to drop them; a wrong count is ignored
    // with a warning, as the renderer could not draw it.
    void SetColors(std::vector<Color> colors);
    // Replaces the geometry; missing normals are computed per face, missing
    // texture coordinates are zero.
    void SetGeometry(std::vector<Vector3> positions, std::vector<std::uint32_t> indices,
                     std::vector<Vector3> normals = {}, std::vector<Vector2> uvs = {});

private:
    void ComputeBounds();

    std::vector<Vector3> positions_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uvs_;
    std::vector<Color> colors_;
    std::vector<std::uint32_t> indices_;
    MeshBounds bounds_;
    std::uint32_t version_ = 0;
};

// A mesh file: {"positions": [[x,y,z]...], "indices": [0,1,2...], "normals": [...],
// "uvs": [[u,v]...], "colors": [[r,g,b,a]...]}, the last three optional.
struct MeshFile {
    std::vector<Vector3> positions;
    std::vector<int> indices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<Color> colors;

    template <class B>
    static void Reflect(B& b) {
        b.Field("positions", &MeshFile::positions)
            .Field("indices", &MeshFile::indices)
            .Field("normals", &MeshFile::normals)
            .Field("uvs", &MeshFile::uvs)
            .Field("colors", &MeshFile::colors);
    }
};

// Builds a mesh from a file's contents; "" when fine, else what is wrong.
[[nodiscard]] std::string BuildMesh(const MeshFile& file, Mesh& out);

}  // namespace Platform
