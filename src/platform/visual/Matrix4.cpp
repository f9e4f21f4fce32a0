/*
 * Builds pose, perspective and pixel matrices, applies them to points and directions, and inverts
 * poses. A new matrix starts as the identity, so a builder writes only what differs or clears it
 * first. MultiplyPoint suits projections, since it divides by w, while MultiplyPoint3x4 and
 * MultiplyVector ignore the bottom row and suit poses.
 */
#include "platform/visual/Matrix4.h"

#include <cmath>

#include "platform/math/Mathf.h"

namespace Platform {

// Each of the first three columns is a rotated axis times its own scale. The quaternion must have
// unit length, or the axes stretch. A quarter turn about y (y = w = 0.707) makes the third column
// (1, 0, 0), so forward becomes +x.
Matrix4 Matrix4::TRS(Vector3 t, Quaternion q, Vector3 s) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4 r;
    r.m[0] = (1 - 2 * (yy + zz)) * s.x;
    r.m[1] = 2 * (xy + wz) * s.x;
    r.m[2] = 2 * (xz - wy) * s.x;
    r.m[3] = 0;
    r.m[4] = 2 * (xy - wz) * s.y;
    r.m[5] = (1 - 2 * (xx + zz)) * s.y;
    r.m[6] = 2 * (yz + wx) * s.y;
    r.m[7] = 0;
    r.m[8] = 2 * (xz + wy) * s.z;
    r.m[9] = 2 * (yz - wx) * s.z;
    r.m[10] = (1 - 2 * (xx + yy)) * s.z;
    r.m[11] = 0;
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    r.m[15] = 1;
    return r;
}

Matrix4 Matrix4::Perspective(float fovYDegrees, float aspect, float nearZ, float farZ) {
    const float f = 1.0f / std::tan(fovYDegrees * Mathf::Deg2Rad * 0.5f);
    Matrix4 r;
    // Clears the identity's diagonal: a 1 left in the last element would make w = z + 1.
    for (float& v : r.m)
        v = 0;
    r.At(0, 0) = f / aspect;
    r.At(1, 1) = f;
    // Left-handed: w = +z, so points in front of the camera have positive w.
    r.At(2, 2) = (farZ + nearZ) / (farZ - nearZ);
    // With near 1 and far 3 the two depth terms are 2 and -3: z = 1 gives (2 - 3) / 1 = -1, and z
    // = 3 gives (6 - 3) / 3 = 1. Equal planes would divide by zero.
    r.At(2, 3) = -2 * farZ * nearZ / (farZ - nearZ);
    r.At(3, 2) = 1;
    return r;
}

Matrix4 Matrix4::OrthoPixels(float width, float height) {
    Matrix4 r;
    r.At(0, 0) = 2 / width;
    r.At(0, 3) = -1;
    // Negative because pixel y grows downwards: at height 600, y = 0 lands on 1 and y = 600 on -1.
    r.At(1, 1) = -2 / height;
    r.At(1, 3) = 1;
    r.At(2, 2) = -1;
    return r;
}

Vector3 Matrix4::MultiplyPoint(Vector3 p) const {
    const float x = At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3);
    const float y = At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3);
    const float z = At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3);
    const float w = At(3, 0) * p.x + At(3, 1) * p.y + At(3, 2) * p.z + At(3, 3);
    // A point with w = 0 has no finite projection and comes back undivided.
    return w != 0 ? Vector3{x / w, y / w, z / w} : Vector3{x, y, z};
}

Vector3 Matrix4::MultiplyPoint3x4(Vector3 p) const {
    return {At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3),
            At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3),
            At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3)};
}

Vector3 Matrix4::MultiplyVector(Vector3 v) const {
    return {At(0, 0) * v.x + At(0, 1) * v.y + At(0, 2) * v.z,
            At(1, 0) * v.x + At(1, 1) * v.y + At(1, 2) * v.z,
            At(2, 0) * v.x + At(2, 1) * v.y + At(2, 2) * v.z};
}

Matrix4 Matrix4::InverseAffine() const {
    // Columns are scaled orthogonal axes: the inverse of the 3x3 part is its
    // transpose divided by each column's squared length.
    Matrix4 r;
    for (int c = 0; c < 3; ++c) {
        const Vector3 axis = GetColumn3(c);
        const float len2 = Vector3::Dot(axis, axis);
        // A column (2, 0, 0) has squared length 4 and becomes the row (0.5, 0, 0). A zero-scale
        // axis gives a zero row instead of infinities.
        const float inv = len2 > 0 ? 1.0f / len2 : 0.0f;
        for (int row = 0; row < 3; ++row)
            r.At(c, row) = At(row, c) * inv;
    }
    // Undoing p' = A * p + t gives inv(A) * p' - inv(A) * t, so the translation goes through the
    // finished 3x3 inverse before it is negated.
    const Vector3 t{m[12], m[13], m[14]};
    const Vector3 it = r.MultiplyVector(t);
    r.At(0, 3) = -it.x;
    r.At(1, 3) = -it.y;
    r.At(2, 3) = -it.z;
    return r;
}

}  // namespace Platform
