/*
 * Generates the five shared primitive meshes, looks them up by name or address, and takes in
 * geometry from code or mesh files. Make fills a Builder through the Add helpers and passes its
 * arrays to SetGeometry, which file data also reaches once BuildMesh has checked it. SetGeometry
 * fills in missing normals and texture coordinates, then refreshes the bounds and the version.
 * Colours come after geometry, because SetColors compares their count with the current positions.
 */
#include "platform/visual/Mesh.h"

#include <array>
#include <cmath>
#include <string>

#include "platform/log/Log.h"
#include "platform/math/Mathf.h"

namespace Platform {

namespace {

// Around the round primitives and pole to pole of a sphere: smooth at phone sizes.
constexpr int kSegments = 16;
// A sphere gets 9 rings of 17 vertices; each half of a capsule takes 4 of these 8 steps.
constexpr int kRings = 8;

// Geometry under construction. p, n and uv grow together, so one index names the same vertex in
// all three.
struct Builder {
    std::vector<Vector3> p, n;
    std::vector<Vector2> uv;
    std::vector<std::uint32_t> idx;

    std::uint32_t Vertex(Vector3 pos, Vector3 normal, Vector2 t) {
        p.push_back(pos);
        n.push_back(normal);
        uv.push_back(t);
        return static_cast<std::uint32_t>(p.size() - 1);
    }
    // Front faces wind counter-clockwise on screen; in a left-handed world that is
    // a cross product pointing into the surface, so orient each triangle by its normals.
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const Vector3 cr = Vector3::Cross(p[b] - p[a], p[c] - p[a]);
        if (Vector3::Dot(cr, n[a] + n[b] + n[c]) > 0)
            std::swap(b, c);
        idx.insert(idx.end(), {a, b, c});
    }
    // Corners must follow each other around the face, as the split runs from a to c. Either
    // direction will do, since Triangle orients each half.
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
};

// Every face gets four vertices of its own, 24 in all: a corner shared by three faces could hold
// only one normal, and the edges would shade as if rounded.
void AddBox(Builder& b) {
    const std::array<Vector3, 6> normals{Vector3{1, 0, 0}, {-1, 0, 0}, {0, 1, 0},
                                         {0, -1, 0},       {0, 0, 1},  {0, 0, -1}};
    for (const Vector3 nrm : normals) {
        // Two axes spanning the face.
        const Vector3 u = std::fabs(nrm.y) > 0.5f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
        // For the +x face u is +y and v is +z, so its corners are (0.5, ±0.5, ±0.5).
        const Vector3 v = Vector3::Cross(nrm, u);
        const Vector3 c = nrm * 0.5f;
        const std::uint32_t i0 = b.Vertex(c - u * 0.5f - v * 0.5f, nrm, {0, 0});
        const std::uint32_t i1 = b.Vertex(c + u * 0.5f - v * 0.5f, nrm, {1, 0});
        const std::uint32_t i2 = b.Vertex(c + u * 0.5f + v * 0.5f, nrm, {1, 1});
        const std::uint32_t i3 = b.Vertex(c - u * 0.5f + v * 0.5f, nrm, {0, 1});
        b.Quad(i0, i1, i2, i3);
    }
}

// A surface of revolution about y from rings of (radius, height, normal radial, normal y).
struct Ring {
    float radius, y, nr, ny;
};

// Needs at least two rings, in order along the axis, because the second texture coordinate divides
// by rings.size() - 1. Rings may run up or down, as Triangle settles the winding.
void AddLathe(Builder& b, const std::vector<Ring>& rings) {
    const auto first = static_cast<std::uint32_t>(b.p.size());
    for (std::size_t r = 0; r < rings.size(); ++r) {
        // The first and last vertex of a ring share a position but have u = 0 and u = 1. Without
        // the extra one, the last segment would run the texture backwards from 15/16 to 0.
        for (int s = 0; s <= kSegments; ++s) {
            const float a = 2 * Mathf::Pi * static_cast<float>(s) / kSegments;
            const float cx = std::cos(a), sz = std::sin(a);
            const Ring& g = rings[r];
            b.Vertex({cx * g.radius, g.y, sz * g.radius},
                     Vector3{cx * g.nr, g.ny, sz * g.nr}.Normalized(),
                     {static_cast<float>(s) / kSegments,
                      static_cast<float>(r) / static_cast<float>(rings.size() - 1)});
        }
    }
    const std::uint32_t stride = kSegments + 1;
    for (std::uint32_t r = 0; r + 1 < rings.size(); ++r) {
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(kSegments); ++s) {
            // With first = 0, r = 1 and s = 2, a is 19 and c, the vertex beside it on the next
            // ring, is 36.
            const std::uint32_t a = first + r * stride + s;
            const std::uint32_t c = first + (r + 1) * stride + s;
            // The vertices of a zero-radius ring coincide, so a triangle with an edge on it has no
            // area. Skipping those leaves 16 triangles in a band at a pole instead of 32.
            if (rings[r].radius > 0)
                b.Triangle(a, a + 1, c + 1);
            if (rings[r + 1].radius > 0)
                b.Triangle(a, c + 1, c);
        }
    }
}

// ny is 1 or -1 and decides which way the disc faces, since Triangle winds the fan to match the
// normals.
void AddDisc(Builder& b, float y, float ny, float radius) {
    const std::uint32_t centre = b.Vertex({0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
    const auto first = static_cast<std::uint32_t>(b.p.size());
    for (int s = 0; s <= kSegments; ++s) {
        const float a = 2 * Mathf::Pi * static_cast<float>(s) / kSegments;
        b.Vertex({std::cos(a) * radius, y, std::sin(a) * radius}, {0, ny, 0},
                 {0.5f + std::cos(a) * 0.5f, 0.5f + std::sin(a) * 0.5f});
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(kSegments); ++s) {
        b.Triangle(centre, first + s, first + s + 1);
    }
}

// Rings of a half sphere of `radius` centred at height `cy`, listed bottom to top.
void AddHemisphereRings(std::vector<Ring>& rings, float radius, float cy, bool top, int steps) {
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        // phi falls from 90 degrees to 0 for the top half and rises from 0 to 90 for the bottom,
        // which keeps both listed upwards. For the top half with radius 0.5, cy 0.5 and 4 steps, i
        // = 2 gives 45 degrees: ring radius 0.354 at height 0.854.
        const float phi = Mathf::Pi / 2 * (top ? 1 - t : t);  // angle from the pole
        const float sy = top ? std::cos(phi) : -std::cos(phi);
        rings.push_back({radius * std::sin(phi), cy + radius * sy, std::sin(phi), sy});
    }
}

std::shared_ptr<Mesh> Make(PrimitiveType type) {
    Builder b;
    switch (type) {
        case PrimitiveType::Box:
            AddBox(b);
            break;
        case PrimitiveType::Sphere: {
            std::vector<Ring> rings;
            // Starts at phi = pi, where y = -0.5 * cos(pi) = 0.5, so this list runs from the top
            // down.
            for (int i = kRings; i >= 0; --i) {
                const float phi = Mathf::Pi * static_cast<float>(i) / kRings;
                rings.push_back(
                    {0.5f * std::sin(phi), -0.5f * std::cos(phi), std::sin(phi), -std::cos(phi)});
            }
            AddLathe(b, rings);
            break;
        }
        case PrimitiveType::Capsule: {
            std::vector<Ring> rings;
            // The halves end and begin with rings of radius 0.5 at y = -0.5 and 0.5. The lathe
            // joins those two like any other pair, and that band is the straight wall.
            AddHemisphereRings(rings, 0.5f, -0.5f, false, kRings / 2);
            AddHemisphereRings(rings, 0.5f, 0.5f, true, kRings / 2);
            AddLathe(b, rings);
            break;
        }
        case PrimitiveType::Cylinder:
            // The wall's rims have horizontal normals; the discs add their own rim vertices with
            // vertical ones, which keeps the edges hard.
            AddLathe(b, {{0.5f, -1, 1, 0}, {0.5f, 1, 1, 0}});
            AddDisc(b, 1, 1, 0.5f);
            AddDisc(b, -1, -1, 0.5f);
            break;
        case PrimitiveType::Plane: {
            const std::uint32_t i0 = b.Vertex({-5, 0, -5}, {0, 1, 0}, {0, 0});
            const std::uint32_t i1 = b.Vertex({5, 0, -5}, {0, 1, 0}, {1, 0});
            const std::uint32_t i2 = b.Vertex({5, 0, 5}, {0, 1, 0}, {1, 1});
            const std::uint32_t i3 = b.Vertex({-5, 0, 5}, {0, 1, 0}, {0, 1});
            b.Quad(i0, i1, i2, i3);
            break;
        }
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->SetGeometry(std::move(b.p), std::move(b.idx), std::move(b.n), std::move(b.uv));
    return mesh;
}

}  // namespace

namespace {

// Two names may share a type, as Box and Cube do. Names match exactly, including case.
constexpr std::pair<std::string_view, PrimitiveType> kPrimitiveNames[] = {
    {"Box", PrimitiveType::Box},           {"Cube", PrimitiveType::Box},
    {"Sphere", PrimitiveType::Sphere},     {"Capsule", PrimitiveType::Capsule},
    {"Cylinder", PrimitiveType::Cylinder}, {"Plane", PrimitiveType::Plane}};

}  // namespace

std::vector<std::string> PrimitiveTypeNames() {
    std::vector<std::string> names;
    for (const auto& [n, t] : kPrimitiveNames)
        names.emplace_back(n);
    return names;
}

// out is written only on a match, so a caller's default survives an unknown name.
bool ParsePrimitiveType(std::string_view name, PrimitiveType& out) {
    for (const auto& [n, t] : kPrimitiveNames) {
        if (n == name) {
            out = t;
            return true;
        }
    }
    return false;
}

namespace {

// Built on the first call and kept for the rest of the program, so the addresses PrimitiveOf
// compares stay valid. Slots follow the enum's values: a new PrimitiveType needs the array size
// and the loop bound raised too.
const std::array<std::shared_ptr<const Mesh>, 5>& Primitives() {
    static const auto cache = [] {
        std::array<std::shared_ptr<const Mesh>, 5> c;
        for (int t = 0; t < 5; ++t)
            c[static_cast<std::size_t>(t)] = Make(static_cast<PrimitiveType>(t));
        return c;
    }();
    return cache;
}

}  // namespace

std::shared_ptr<const Mesh> Mesh::Primitive(PrimitiveType type) {
    return Primitives()[static_cast<std::size_t>(type)];
}

std::optional<PrimitiveType> Mesh::PrimitiveOf(const Mesh* mesh) {
    // Compared by address, without copying the shared pointers: the renderer asks this
    // of every small shape each frame.
    const auto& all = Primitives();
    // A copy of a primitive has its own address and is not recognised; null matches no slot
    // either.
    for (std::size_t t = 0; t < all.size(); ++t) {
        if (all[t].get() == mesh)
            return static_cast<PrimitiveType>(t);
    }
    return std::nullopt;
}

void Mesh::SetColors(std::vector<Color> colors) {
    if (!colors.empty() && colors.size() != positions_.size()) {
        Log::Warning("mesh colours: {} given for {} vertices; ignored", colors.size(),
                     positions_.size());
        return;
    }
    colors_ = std::move(colors);
    ++version_;
}

void Mesh::SetGeometry(std::vector<Vector3> positions, std::vector<std::uint32_t> indices,
                       std::vector<Vector3> normals, std::vector<Vector2> uvs) {
    positions_ = std::move(positions);
    indices_ = std::move(indices);
    // Normals of the wrong count are treated as missing. Computing them reads positions through
    // the indices unchecked, so every index must be below the position count.
    if (normals.size() != positions_.size()) {
        normals.assign(positions_.size(), Vector3::Zero());
        // Adding 2 to i, rather than subtracting it from the unsigned size, keeps an empty list
        // from wrapping round. An incomplete last triple is skipped.
        for (std::size_t i = 0; i + 2 < indices_.size(); i += 3) {
            const Vector3 a = positions_[indices_[i]], b = positions_[indices_[i + 1]],
                          c = positions_[indices_[i + 2]];
            // Left-handed, counter-clockwise on screen: the outward normal is c-a x b-a.
            const Vector3 n = Vector3::Cross(c - a, b - a);
            // n is not yet normalised: its length is twice the triangle's area, so large triangles
            // weigh more. Vertices shared between triangles end up with a blended, smooth normal;
            // unshared ones stay flat.
            for (std::size_t k = 0; k < 3; ++k)
                normals[indices_[i + k]] += n;
        }
        for (Vector3& n : normals)
            n = n.Normalized();
    }
    normals_ = std::move(normals);
    if (uvs.size() != positions_.size())
        uvs.assign(positions_.size(), Vector2::Zero());
    uvs_ = std::move(uvs);
    // Colours survive new geometry with the same vertex count. Otherwise they go, so the list
    // stays either empty or one per vertex.
    if (colors_.size() != positions_.size())
        colors_.clear();
    ComputeBounds();
    ++version_;
}

void Mesh::ComputeBounds() {
    if (positions_.empty()) {
        bounds_ = {};
        return;
    }
    // Starting from a real vertex matters: a box begun at zero would stretch to the origin for a
    // mesh that lies wholly to one side of it.
    bounds_ = {positions_[0], positions_[0]};
    for (const Vector3 p : positions_) {
        bounds_.min = {std::min(bounds_.min.x, p.x), std::min(bounds_.min.y, p.y),
                       std::min(bounds_.min.z, p.z)};
        bounds_.max = {std::max(bounds_.max.x, p.x), std::max(bounds_.max.y, p.y),
                       std::max(bounds_.max.z, p.z)};
    }
}

// All checks come before out is touched, so a refused file leaves it as it was. An empty index
// list passes.
std::string BuildMesh(const MeshFile& file, Mesh& out) {
    if (file.positions.empty())
        return "a mesh needs positions";
    if (file.indices.size() % 3 != 0)
        return "indices must come in threes (triangles)";
    std::vector<std::uint32_t> indices;
    indices.reserve(file.indices.size());
    for (const int i : file.indices) {
        // With 4 positions, 0 to 3 are valid. SetGeometry relies on this check when it computes
        // normals.
        if (i < 0 || static_cast<std::size_t>(i) >= file.positions.size()) {
            return "index " + std::to_string(i) + " is outside the " +
                   std::to_string(file.positions.size()) + " positions";
        }
        indices.push_back(static_cast<std::uint32_t>(i));
    }
    const std::size_t n = file.positions.size();
    if (!file.normals.empty() && file.normals.size() != n)
        return "normals must be one per position";
    if (!file.uvs.empty() && file.uvs.size() != n)
        return "uvs must be one per position";
    if (!file.colors.empty() && file.colors.size() != n)
        return "colors must be one per position";
    out.SetGeometry(file.positions, std::move(indices), file.normals, file.uvs);
    // On a fresh mesh, colours set before the geometry would be compared with zero positions and
    // ignored.
    if (!file.colors.empty())
        out.SetColors(file.colors);
    return {};
}

}  // namespace Platform
