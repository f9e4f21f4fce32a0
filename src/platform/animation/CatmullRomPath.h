#pragma once
// CatmullRomPath: a smooth curve through every control point, in order
// (centripetal Catmull-Rom, which neither loops nor overshoots at sharp
// corners), measured by arc length so it can be walked at an even speed.
// Points repeated back to back count once; one point is a path of length 0.

#include <vector>

#include "platform/math/Vector3.h"

namespace Platform {

class CatmullRomPath {
public:
    CatmullRomPath() = default;
    explicit CatmullRomPath(const std::vector<Vector3>& points);

    [[nodiscard]] bool IsEmpty() const { return points_.empty(); }
    [[nodiscard]] float GetLength() const { return lengths_.empty() ? 0.0f : lengths_.back(); }
    // The point `distance` along the curve from its start, clamped to its ends.
    [[nodiscard]] Vector3 PointAtDistance(float distance) const;
    // The point at parameter t in [0, 1] of segment i (from point i to point i + 1).
    [[nodiscard]] Vector3 PointOnSegment(std::size_t i, float t) const;

private:
    static constexpr int kSamplesPerSegment = 24;

    std::vector<Vector3> points_;
    // The curve sampled evenly in each segment's parameter: distance from the start to sample k.
    std::vector<float> lengths_;
};

}  // namespace Platform
