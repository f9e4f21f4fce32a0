#pragma once
// FrameTimes: the wall-clock times of a run's frames, kept as a histogram of
// fixed size, so that a run of any length (hours in a window, a soak of
// hundreds of levels) holds the same few kilobytes. The mean and the maximum
// are exact; a percentile is the middle of its bucket, within half a percent
// of the true frame time (buckets grow by 1 % from 1 microsecond to 100 s).

#include <cstdint>
#include <vector>

namespace App {

class FrameTimes {
public:
    FrameTimes();

    void Add(double seconds);
    [[nodiscard]] std::uint64_t GetCount() const { return count_; }
    [[nodiscard]] double GetMean() const;  // seconds; 0 without frames
    [[nodiscard]] double GetMax() const { return max_; }
    // The time below which the share `p` (0..1) of the frames fall: the frame of rank
    // floor(p * count) in sorted order, as its bucket gives it.
    [[nodiscard]] double GetPercentile(double p) const;

private:
    std::vector<std::uint64_t> buckets_;
    std::uint64_t count_ = 0;
    double sum_ = 0;
    double min_ = 0;
    double max_ = 0;
};

}  // namespace App
