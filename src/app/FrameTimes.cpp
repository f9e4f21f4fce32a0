/*
 * Counts each frame time in a bucket numbered by its logarithm, and finds a percentile by walking
 * the buckets until their counts pass the wanted rank. The smallest and largest times are kept
 * exactly, to bound the answer.
 */
#include "app/FrameTimes.h"

#include <algorithm>
#include <cmath>

namespace App {

namespace {

constexpr double kSmallest = 1e-6;  // seconds; shorter frames share the first bucket
constexpr double kGrowth = 1.01;
// Enough buckets to reach 100 s: log(1e8) / log(1.01) is about 1851.
constexpr std::size_t kBuckets = 1852;

std::size_t BucketOf(double seconds) {
    // Written as a negation so that NaN would land in the first bucket too.
    if (!(seconds > kSmallest))
        return 0;
    // A frame of 1/60 s falls in bucket 977, whose middle is about 0.01659 s.
    const double index = std::floor(std::log(seconds / kSmallest) / std::log(kGrowth)) + 1;
    return std::min(kBuckets - 1, static_cast<std::size_t>(index));
}

// The middle of a bucket on the log scale.
double MiddleOf(std::size_t bucket) {
    if (bucket == 0)
        return kSmallest;
    return kSmallest * std::pow(kGrowth, static_cast<double>(bucket) - 0.5);
}

}  // namespace

FrameTimes::FrameTimes() : buckets_(kBuckets, 0) {}

void FrameTimes::Add(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    ++buckets_[BucketOf(seconds)];
    min_ = count_ == 0 ? seconds : std::min(min_, seconds);
    max_ = std::max(max_, seconds);
    ++count_;
    sum_ += seconds;
}

double FrameTimes::GetMean() const {
    return count_ == 0 ? 0 : sum_ / static_cast<double>(count_);
}

double FrameTimes::GetPercentile(double p) const {
    if (count_ == 0)
        return 0;
    // For 200 frames, p = 0.95 gives rank 190; p = 1 would give 200, one past the last, so it is
    // capped at 199.
    const auto rank = std::min(count_ - 1, static_cast<std::uint64_t>(std::clamp(p, 0.0, 1.0) *
                                                                      static_cast<double>(count_)));
    std::uint64_t seen = 0;
    for (std::size_t b = 0; b < buckets_.size(); ++b) {
        seen += buckets_[b];
        if (seen > rank)
            return std::clamp(MiddleOf(b), min_, max_);
    }
    return max_;
}

}  // namespace App
