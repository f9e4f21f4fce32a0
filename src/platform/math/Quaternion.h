#pragma once
// Quaternion: a rotation as a unit quaternion. Euler angles are degrees and
// follow the engine convention the game's data was authored in: roll about z,
// then pitch about x, then yaw about y (q = yaw * pitch * roll), read back in
// [0, 360).

#include <cmath>

#include "platform/math/Vector3.h"

namespace Platform {

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }

    [[nodiscard]] static Quaternion Euler(Vector3 degrees);
    [[nodiscard]] static Quaternion Euler(float x, float y, float z) { return Euler({x, y, z}); }
    [[nodiscard]] static Quaternion AngleAxis(float degrees, Vector3 axis);
    // The rotation whose forward is `forward` and whose up is as close to `up` as it can be;
    // identity for a zero forward.
    [[nodiscard]] static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
    [[nodiscard]] static Quaternion FromToRotation(Vector3 from, Vector3 to);
    [[nodiscard]] static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    [[nodiscard]] static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    [[nodiscard]] static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    [[nodiscard]] static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);
    // The angle in degrees between two rotations, in [0, 180].
    [[nodiscard]] static float Angle(Quaternion a, Quaternion b);
    [[nodiscard]] static constexpr float Dot(Quaternion a, Quaternion b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }

    [[nodiscard]] Vector3 EulerAngles() const;
    // Inline: posing normalises several rotations per figure per frame.
    [[nodiscard]] Quaternion Normalized() const {
        const float m = std::sqrt(Dot(*this, *this));
        if (m < 1e-8f)
            return Identity();
        return {x / m, y / m, z / m, w / m};
    }
    [[nodiscard]] constexpr Quaternion Inverse() const { return {-x, -y, -z, w}; }

    constexpr Quaternion operator*(Quaternion q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    constexpr Vector3 operator*(Vector3 v) const {
        // v + 2w(u x v) + 2u x (u x v), with u the vector part.
        const Vector3 u{x, y, z};
        const Vector3 t = Vector3::Cross(u, v) * 2.0f;
        return v + t * w + Vector3::Cross(u, t);
    }
    constexpr bool operator==(const Quaternion&) const = default;
};

}  // namespace Platform
