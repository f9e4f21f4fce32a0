#pragma once
// Matrix4: a 4x4 float matrix for poses and projections, column-major (the
// layout GL takes as is). Points are columns: world = M * local. The world is
// left-handed (+x right, +y up, +z forward), so a camera looks down its +z.

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Platform {

struct Matrix4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    [[nodiscard]] static Matrix4 Identity() { return {}; }
    // Translation * rotation * scale.
    [[nodiscard]] static Matrix4 TRS(Vector3 t, Quaternion r, Vector3 s);
    // Perspective for a camera looking down +z; depth maps near..far to -1..1.
    [[nodiscard]] static Matrix4 Perspective(float fovYDegrees, float aspect, float nearZ,
                                             float farZ);
    // Pixels to clip space for UI: (0, 0) top-left, (width, height) bottom-right.
    [[nodiscard]] static Matrix4 OrthoPixels(float width, float height);

    [[nodiscard]] float& At(int row, int col) { return m[col * 4 + row]; }
    [[nodiscard]] float At(int row, int col) const { return m[col * 4 + row]; }

    // Inline and column by column, so the compiler keeps a column in one vector register:
    // the renderer multiplies a few per shape each frame. Each element sums its four
    // products in the order k = 0..3.
    [[nodiscard]] Matrix4 operator*(const Matrix4& o) const {
        Matrix4 r;
        for (int c = 0; c < 4; ++c) {
            const float* b = o.m + c * 4;
            for (int row = 0; row < 4; ++row)
                r.m[c * 4 + row] =
                    m[row] * b[0] + m[4 + row] * b[1] + m[8 + row] * b[2] + m[12 + row] * b[3];
        }
        return r;
    }
    [[nodiscard]] Vector3 MultiplyPoint(Vector3 p) const;  // with the perspective divide
    [[nodiscard]] Vector3 MultiplyPoint3x4(Vector3 p) const;
    [[nodiscard]] Vector3 MultiplyVector(Vector3 v) const;
    [[nodiscard]] Vector3 GetColumn3(int col) const {
        const std::size_t c = static_cast<std::size_t>(col) * 4;
        return {m[c], m[c + 1], m[c + 2]};
    }
    // Whether the 3x3 part turns space inside out (an odd number of negative scales),
    // which turns a mesh's winding over.
    [[nodiscard]] bool Mirrors() const {
        return Vector3::Dot(Vector3::Cross(GetColumn3(0), GetColumn3(1)), GetColumn3(2)) < 0;
    }
    // Inverse of a rigid pose with positive scale (cheaper and exact enough for views).
    [[nodiscard]] Matrix4 InverseAffine() const;
};

}  // namespace Platform
