#include "platform/render/ImpostorBatch.h"

#include <cmath>

namespace Platform {

namespace {

// Whether the box of half extents `h` under `model` lies wholly between the near and
// far planes of `viewProj` (so in front of the eye): its eight corners' clip z and w,
// from those two rows of viewProj times model (in clip space a corner is the centre
// plus or minus each scaled axis). The corners go through each step together, eight
// lanes wide, so the compiler keeps them in vector registers.
bool WithinDepth(const Matrix4& viewProj, const Matrix4& model, Vector3 h) {
    constexpr int kCorners = 8;
    float c[2][kCorners];  // clip z and w, by corner
    for (int r = 0; r < 2; ++r) {
        const int row = 2 + r;
        // Row `row` of viewProj * model, summed in the order Matrix4's product takes.
        float toClip[4];
        for (int col = 0; col < 4; ++col) {
            toClip[col] = viewProj.At(row, 0) * model.At(0, col) +
                          viewProj.At(row, 1) * model.At(1, col) +
                          viewProj.At(row, 2) * model.At(2, col) +
                          viewProj.At(row, 3) * model.At(3, col);
        }
        const float a0 = toClip[0] * h.x, a1 = toClip[1] * h.y, a2 = toClip[2] * h.z,
                    centre = toClip[3];
        for (int k = 0; k < kCorners; ++k) {
            c[r][k] = centre + ((k & 1) ? a0 : -a0) + ((k & 2) ? a1 : -a1) + ((k & 4) ? a2 : -a2);
        }
    }
    bool outside = false;
    for (int k = 0; k < kCorners; ++k)
        outside |= c[1][k] <= 0 || c[0][k] < -c[1][k] || c[0][k] > c[1][k];
    return !outside;
}

// Whether the axes of `model` span next to no volume, relative to the shape's size:
// the shader could not take the camera into its space.
bool Flat(const Matrix4& model) {
    const float m00 = model.At(0, 0), m01 = model.At(0, 1), m02 = model.At(0, 2);
    const float m10 = model.At(1, 0), m11 = model.At(1, 1), m12 = model.At(1, 2);
    const float m20 = model.At(2, 0), m21 = model.At(2, 1), m22 = model.At(2, 2);
    const float det = m00 * (m11 * m22 - m12 * m21) + m01 * (m12 * m20 - m10 * m22) +
                      m02 * (m10 * m21 - m11 * m20);
    const float size = model.GetColumn3(0).Magnitude() * model.GetColumn3(1).Magnitude() *
                       model.GetColumn3(2).Magnitude();
    return !(std::fabs(det) > 1e-6f * size);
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

Vector3 ImpostorBatch::HalfExtents(ImpostorShape shape) {
    return shape == ImpostorShape::Capsule ? Vector3{0.5f, 1, 0.5f} : Vector3{0.5f, 0.5f, 0.5f};
}

void ImpostorBatch::Clear() {
    for (auto& list : instances_)
        list.clear();
}

std::size_t ImpostorBatch::GetCount() const {
    std::size_t n = 0;
    for (const auto& list : instances_)
        n += list.size();
    return n;
}

bool ImpostorBatch::Add(ImpostorShape shape, const Matrix4& model, Color color, bool unlit,
                        const ImpostorView& view) {
    if (!WithinDepth(view.viewProj, model, HalfExtents(shape)))
        return false;  // behind the eye, or reaching past the near or far plane
    if (Flat(model))
        return false;  // its mesh draws it as the sheet it is
    ImpostorInstance& i = instances_[static_cast<std::size_t>(shape)].emplace_back();
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c)
            i.rows[r * 4 + c] = model.At(r, c);
    }
    i.color[0] = color.r;
    i.color[1] = color.g;
    i.color[2] = color.b;
    i.color[3] = unlit ? 1.0f : 0.0f;
    return true;
}

}  // namespace Platform
