#include "platform/render/ImpostorBatch.h"

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {

// Half extents of the unit primitives: the capsule is two units tall.
Vector3 HalfExtents(ImpostorShape shape) {
    return shape == ImpostorShape::Capsule ? Vector3{0.5f, 1, 0.5f} : Vector3{0.5f, 0.5f, 0.5f};
}

// The world-to-object matrix of an affine `model`: 3x3 part `a` (rows), translation `t`.
bool Invert(const Matrix4& model, Vector3 (&a)[3], Vector3& t) {
    const float m00 = model.At(0, 0), m01 = model.At(0, 1), m02 = model.At(0, 2);
    const float m10 = model.At(1, 0), m11 = model.At(1, 1), m12 = model.At(1, 2);
    const float m20 = model.At(2, 0), m21 = model.At(2, 1), m22 = model.At(2, 2);
    const float c00 = m11 * m22 - m12 * m21, c01 = m12 * m20 - m10 * m22,
                c02 = m10 * m21 - m11 * m20;
    const float det = m00 * c00 + m01 * c01 + m02 * c02;
    // Flat, relative to the shape's size: its axes span next to no volume.
    const float size = model.GetColumn3(0).Magnitude() * model.GetColumn3(1).Magnitude() *
                       model.GetColumn3(2).Magnitude();
    if (!(std::fabs(det) > 1e-6f * size))
        return false;
    const float k = 1.0f / det;
    a[0] = Vector3{c00, m02 * m21 - m01 * m22, m01 * m12 - m02 * m11} * k;
    a[1] = Vector3{c01, m00 * m22 - m02 * m20, m02 * m10 - m00 * m12} * k;
    a[2] = Vector3{c02, m01 * m20 - m00 * m21, m00 * m11 - m01 * m10} * k;
    const Vector3 p{model.At(0, 3), model.At(1, 3), model.At(2, 3)};
    t = {-Vector3::Dot(a[0], p), -Vector3::Dot(a[1], p), -Vector3::Dot(a[2], p)};
    return true;
}

Vector3 Apply(const Vector3 (&a)[3], Vector3 v) {
    return {Vector3::Dot(a[0], v), Vector3::Dot(a[1], v), Vector3::Dot(a[2], v)};
}

// The device-coordinate rectangle of the box of half extents `h` under `toClip`:
// its eight corners, projected (in clip space a corner is the centre plus or minus
// each scaled axis). False when a corner is behind the eye or past the near or
// far plane. The corners go through each step together, eight lanes wide, so the
// compiler keeps them in vector registers.
bool BoxRect(const Matrix4& toClip, Vector3 h, float& x0, float& y0, float& x1, float& y1) {
    constexpr int kCorners = 8;
    float c[4][kCorners];  // clip coordinates, by row then corner
    for (int r = 0; r < 4; ++r) {
        const float a0 = toClip.At(r, 0) * h.x, a1 = toClip.At(r, 1) * h.y,
                    a2 = toClip.At(r, 2) * h.z, centre = toClip.At(r, 3);
        for (int k = 0; k < kCorners; ++k) {
            c[r][k] = centre + ((k & 1) ? a0 : -a0) + ((k & 2) ? a1 : -a1) + ((k & 4) ? a2 : -a2);
        }
    }
    bool outside = false;
    for (int k = 0; k < kCorners; ++k)
        outside |= c[3][k] <= 0 || c[2][k] < -c[3][k] || c[2][k] > c[3][k];
    if (outside)
        return false;
    x0 = y0 = 1;
    x1 = y1 = -1;
    for (int k = 0; k < kCorners; ++k) {
        const float inv = 1 / c[3][k];
        x0 = std::min(x0, c[0][k] * inv);
        x1 = std::max(x1, c[0][k] * inv);
        y0 = std::min(y0, c[1][k] * inv);
        y1 = std::max(y1, c[1][k] * inv);
    }
    return true;
}

// Narrows a device-coordinate rectangle to a ball's, found from the eye's tangents
// to it; a ball's box covers up to three times as many pixels.
void NarrowToBall(const ImpostorView& view, Vector3 centre, float radius, float& x0, float& y0,
                  float& x1, float& y1) {
    const Vector3 d = centre - view.eye;
    const float z = Vector3::Dot(d, view.rayZ);
    if (z <= radius)
        return;
    const float z2 = z * z - radius * radius;
    auto narrow = [&](Vector3 ray, float& lo, float& hi) {
        const float tan = ray.Magnitude();
        const float a = Vector3::Dot(d, ray) / tan;  // across the view, in world units
        const float spread = radius * std::sqrt(a * a + z2);
        lo = std::max(lo, (a * z - spread) / (z2 * tan));
        hi = std::min(hi, (a * z + spread) / (z2 * tan));
    };
    narrow(view.rayX, x0, x1);
    narrow(view.rayY, y0, y1);
}

}  // namespace

std::optional<ImpostorShape> ImpostorBatch::ShapeOf(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Box:
            return ImpostorShape::Box;
        case PrimitiveType::Sphere:
            return ImpostorShape::Sphere;
        case PrimitiveType::Capsule:
            return ImpostorShape::Capsule;
        default:
            return std::nullopt;
    }
}

void ImpostorBatch::Clear() {
    vertices_.clear();
    for (auto& list : indices_)
        list.clear();
    data_.clear();
}

bool ImpostorBatch::Add(ImpostorShape shape, const Matrix4& model, Color color, bool unlit,
                        const ImpostorView& view) {
    const Vector3 h = HalfExtents(shape);
    float x0, y0, x1, y1;
    if (!BoxRect(view.viewProj * model, h, x0, y0, x1, y1))
        return false;  // behind the eye, or reaching past the near or far plane
    // The squared scales along the shape's axes.
    const Vector3 scale2{Vector3::Dot(model.GetColumn3(0), model.GetColumn3(0)),
                         Vector3::Dot(model.GetColumn3(1), model.GetColumn3(1)),
                         Vector3::Dot(model.GetColumn3(2), model.GetColumn3(2))};
    if (shape == ImpostorShape::Sphere) {
        const float radius = 0.5f * std::sqrt(std::max({scale2.x, scale2.y, scale2.z}));
        NarrowToBall(view, {model.At(0, 3), model.At(1, 3), model.At(2, 3)}, radius, x0, y0, x1,
                     y1);
    }
    // Only the part on screen: pixels outside it do not exist.
    x0 = std::max(x0, -1.0f);
    y0 = std::max(y0, -1.0f);
    x1 = std::min(x1, 1.0f);
    y1 = std::min(y1, 1.0f);
    if (x0 >= x1 || y0 >= y1)
        return true;
    Vector3 a[3], t;
    if (!Invert(model, a, t))
        return false;  // flat: its mesh draws it as the sheet it is

    const Vector3 eye = Apply(a, view.eye) + t;
    const Vector3 light = Apply(a, view.towardLight);
    const Vector3 up{a[0].y, a[1].y, a[2].y};
    // For a rotation times a scale, |A^T n|^2 = sum (n_i / s_i)^2.
    const float d[kImpostorFloats] = {eye.x,        eye.y,        eye.z,        unlit ? 1.0f : 0.0f,
                                      light.x,      light.y,      light.z,      color.r,
                                      up.x,         up.y,         up.z,         color.g,
                                      1 / scale2.x, 1 / scale2.y, 1 / scale2.z, color.b};
    const auto index = static_cast<std::uint32_t>(GetCount());
    data_.insert(data_.end(), std::begin(d), std::end(d));

    const Vector3 ray0 = Apply(a, view.rayZ), rayX = Apply(a, view.rayX),
                  rayY = Apply(a, view.rayY);
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    for (const auto& [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}) {
        const Vector3 dir = ray0 + rayX * x + rayY * y;
        vertices_.push_back({x, y, dir.x, dir.y, dir.z, index});
    }
    auto& list = indices_[static_cast<std::size_t>(shape)];
    list.insert(list.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    return true;
}

}  // namespace Platform
