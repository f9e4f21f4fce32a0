/*
 * Builds a smooth curve through given points and lets callers walk it by distance. The constructor
 * drops repeated points and fills a table of running lengths by sampling PointOnSegment;
 * PointAtDistance searches that table to turn a distance back into a segment and a parameter. Both
 * rely on the same even sampling, so the table's index alone tells where on the curve an entry
 * lies.
 */
#include "platform/animation/CatmullRomPath.h"

#include <algorithm>
#include <cmath>

namespace Platform {

CatmullRomPath::CatmullRomPath(const std::vector<Vector3>& points) {
    for (const Vector3& p : points) {
        // The limit is on the squared distance, so points within 1e-6 units of the last kept one
        // are dropped.
        if (points_.empty() || (p - points_.back()).SqrMagnitude() > 1e-12f)
            points_.push_back(p);
    }
    if (points_.empty())
        return;
    lengths_.push_back(0);
    Vector3 previous = points_.front();
    for (std::size_t i = 0; i + 1 < points_.size(); ++i) {
        for (int k = 1; k <= kSamplesPerSegment; ++k) {
            const Vector3 p = PointOnSegment(i, static_cast<float>(k) / kSamplesPerSegment);
            lengths_.push_back(lengths_.back() + Vector3::Distance(previous, p));
            previous = p;
        }
    }
}

// With two or more points, i + 1 must be a valid index; a lone point is returned for whatever i is
// given.
Vector3 CatmullRomPath::PointOnSegment(std::size_t i, float t) const {
    const std::size_t n = points_.size();
    if (n == 1)
        return points_[0];
    const Vector3 p1 = points_[i];
    const Vector3 p2 = points_[i + 1];
    // Past the ends the curve continues straight, mirrored through the end point.
    const Vector3 p0 = i > 0 ? points_[i - 1] : p1 * 2.0f - p2;
    const Vector3 p3 = i + 2 < n ? points_[i + 2] : p2 * 2.0f - p1;
    // Barry and Goldman's pyramid with knots spaced by the square root of the chord lengths.
    const auto knot = [](Vector3 a, Vector3 b) {
        // The floor keeps neighbouring knots apart, so the divisions by tb - ta below never meet
        // zero for coinciding points.
        return std::max(std::sqrt(Vector3::Distance(a, b)), 1e-4f);
    };
    const float t0 = 0;
    const float t1 = t0 + knot(p0, p1);
    const float t2 = t1 + knot(p1, p2);
    const float t3 = t2 + knot(p2, p3);
    const float u = t1 + (t2 - t1) * t;
    const auto mix = [u](Vector3 a, Vector3 b, float ta, float tb) {
        return a * ((tb - u) / (tb - ta)) + b * ((u - ta) / (tb - ta));
    };
    const Vector3 a1 = mix(p0, p1, t0, t1);
    const Vector3 a2 = mix(p1, p2, t1, t2);
    const Vector3 a3 = mix(p2, p3, t2, t3);
    const Vector3 b1 = mix(a1, a2, t0, t2);
    const Vector3 b2 = mix(a2, a3, t1, t3);
    return mix(b1, b2, t1, t2);
}

Vector3 CatmullRomPath::PointAtDistance(float distance) const {
    if (points_.empty())
        return Vector3::Zero();
    if (points_.size() == 1 || distance <= 0)
        return points_.front();
    if (distance >= GetLength())
        return points_.back();
    // Relies on the returns above: with the distance strictly between 0 and the total, the first
    // larger entry is neither the front nor past the end, so k and k + 1 both exist.
    const auto it = std::upper_bound(lengths_.begin(), lengths_.end(), distance);
    const std::size_t k = static_cast<std::size_t>(it - lengths_.begin()) - 1;  // sample before
    const float span = lengths_[k + 1] - lengths_[k];
    const float f = span > 0 ? (distance - lengths_[k]) / span : 0.0f;
    // For example, k = 30 and f = 0.5 give segment 1 and t = (6 + 0.5) / 24, about 0.27.
    const std::size_t segment = k / kSamplesPerSegment;
    const float t = (static_cast<float>(k % kSamplesPerSegment) + f) / kSamplesPerSegment;
    return PointOnSegment(segment, t);
}

}  // namespace Platform
