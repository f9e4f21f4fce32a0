#include "platform/render/CpuBatch.h"

#include <algorithm>
#include <cmath>

#include "platform/visual/Mesh.h"

namespace Platform {

namespace {

std::uint32_t Pack(float r, float g, float b, float a) {
    auto byte = [](float v) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return byte(r) | (byte(g) << 8) | (byte(b) << 16) | (byte(a) << 24);
}

}  // namespace

void CpuBatch::Add(const Mesh& mesh, const Matrix4& model, Color color, bool unlit,
                   const BatchLighting& lighting, Vector3 eye) {
    const auto& positions = mesh.GetPositions();
    const auto& normals = mesh.GetNormals();
    const auto& colors = mesh.GetColors();
    const std::size_t n = positions.size();
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    vertices_.resize(vertices_.size() + n);
    BatchVertex* out = vertices_.data() + base;

    // The normal matrix of a rotation times a scale: each column divided by its squared length.
    Vector3 nc[3];
    for (int c = 0; c < 3; ++c) {
        const Vector3 col = model.GetColumn3(c);
        const float len2 = Vector3::Dot(col, col);
        nc[c] = len2 > 1e-12f ? col / len2 : Vector3::Zero();
    }
    // The light and up directions dotted with each column: three numbers each per object,
    // so a vertex needs only its normal's three components.
    const Vector3 l{Vector3::Dot(nc[0], lighting.towardLight),
                    Vector3::Dot(nc[1], lighting.towardLight),
                    Vector3::Dot(nc[2], lighting.towardLight)};
    const Vector3 up{nc[0].y, nc[1].y, nc[2].y};
    // |R S^-1 n|^2 = sum (n_i / s_i)^2 for a rotation times a scale.
    const Vector3 inv2{Vector3::Dot(nc[0], nc[0]), Vector3::Dot(nc[1], nc[1]),
                       Vector3::Dot(nc[2], nc[2])};
    const float* m = model.m;
    for (std::size_t i = 0; i < n; ++i) {
        const Vector3 p = positions[i];
        BatchVertex& v = out[i];
        v.x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
        v.y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
        v.z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
        Color c = colors.empty() ? color : colors[i] * color;
        if (!unlit) {
            const Vector3 nr = normals[i];
            const float len2 = inv2.x * nr.x * nr.x + inv2.y * nr.y * nr.y + inv2.z * nr.z * nr.z;
            const float inv = len2 > 1e-24f ? 1.0f / std::sqrt(len2) : 0.0f;
            const float ndl = (l.x * nr.x + l.y * nr.y + l.z * nr.z) * inv;
            const float ny = (up.x * nr.x + up.y * nr.y + up.z * nr.z) * inv;
            // Wrap-around diffuse, as the shaders light: the shaded side falls off softly.
            const float wrap = std::clamp(ndl * 0.5f + 0.5f, 0.0f, 1.0f);
            const float sky = 0.85f + 0.15f * ny;
            const float d = wrap * wrap;
            c.r *= lighting.ambient.r * sky + lighting.light.r * d;
            c.g *= lighting.ambient.g * sky + lighting.light.g * d;
            c.b *= lighting.ambient.b * sky + lighting.light.b * d;
        }
        v.rgba = Pack(c.r, c.g, c.b, c.a);
    }
    // Counter-clockwise is the front, as GL sees it: the test on world positions against
    // the eye is the one perspective projection makes, so the picture is the same.
    // A mirroring model turns the winding over: its triangles are taken the other way
    // round, so the outside still faces out.
    const bool mirrored = model.Mirrors();
    const std::size_t second = mirrored ? 2 : 1, third = mirrored ? 1 : 2;
    const auto& idx = mesh.GetIndices();
    const std::size_t first = indices_.size();
    indices_.resize(first + idx.size());
    std::uint32_t* dst = indices_.data() + first;
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
        const BatchVertex& a = out[idx[t]];
        const BatchVertex& b = out[idx[t + second]];
        const BatchVertex& c = out[idx[t + third]];
        const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
        const float vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
        const float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        if (nx * (eye.x - a.x) + ny * (eye.y - a.y) + nz * (eye.z - a.z) >= 0)
            continue;
        dst[0] = base + idx[t];
        dst[1] = base + idx[t + second];
        dst[2] = base + idx[t + third];
        dst += 3;
    }
    indices_.resize(static_cast<std::size_t>(dst - indices_.data()));
}

}  // namespace Platform
