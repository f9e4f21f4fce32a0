#include "platform/render/ImpostorBatch.h"

#include <cmath>

namespace Platform {

namespace {

// Whether the box of half extents `h` under `model` lies wholly between the near and
// far planes of `viewProj` (so in front of the eye). In clip space a corner is the centre
// plus or minus each scaled axis, so a linear function of the corners (w, w + z, w - z)
// is least at the corner that subtracts each axis's share: the centre's value less the
// sum of the shares' sizes. Three such tests stand for the eight corners'.
bool WithinDepth(const Matrix4& viewProj, const Matrix4& model, Vector3 h) {
    // Rows z and w of viewProj * model, summed in the order Matrix4's product takes.
    float z[4], w[4];
    for (int col = 0; col < 4; ++col) {
        auto row = [&](int r) {
            return viewProj.At(r, 0) * model.At(0, col) + viewProj.At(r, 1) * model.At(1, col) +
                   viewProj.At(r, 2) * model.At(2, col) + viewProj.At(r, 3) * model.At(3, col);
        };
        z[col] = row(2);
        w[col] = row(3);
    }
    float reachW = 0, reachNear = 0, reachFar = 0;
    // Each axis's half extent straight from `h` (an array of them made on the stack
    // stalled every call on reading two of its floats back as one).
    auto reach = [&](int a, float half) {
        const float az = z[a] * half, aw = w[a] * half;
        reachW += std::fabs(aw);
        reachNear += std::fabs(aw + az);
        reachFar += std::fabs(aw - az);
    };
    reach(0, h.x);
    reach(1, h.y);
    reach(2, h.z);
    return w[3] - reachW > 0 && (w[3] + z[3]) - reachNear >= 0 && (w[3] - z[3]) - reachFar >= 0;
}

// Whether the axes of `model` span next to no volume, relative to the shape's size
// (|det| at most 1e-6 of the product of the axes' lengths, compared squared): the
// shader could not take the camera into its space.
bool Flat(const Matrix4& model) {
    const float m00 = model.At(0, 0), m01 = model.At(0, 1), m02 = model.At(0, 2);
    const float m10 = model.At(1, 0), m11 = model.At(1, 1), m12 = model.At(1, 2);
    const float m20 = model.At(2, 0), m21 = model.At(2, 1), m22 = model.At(2, 2);
    const float det = m00 * (m11 * m22 - m12 * m21) + m01 * (m12 * m20 - m10 * m22) +
                      m02 * (m10 * m21 - m11 * m20);
    const float size2 = model.GetColumn3(0).SqrMagnitude() * model.GetColumn3(1).SqrMagnitude() *
                        model.GetColumn3(2).SqrMagnitude();
    return !(det * det > 1e-12f * size2);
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
