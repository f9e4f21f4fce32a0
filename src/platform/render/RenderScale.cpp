#include "platform/render/RenderScale.h"

#include <algorithm>

namespace Platform {

bool RenderScale::AddFrame(float interval) {
    if (!(interval > 0) || interval > kIgnoredFrame)
        return false;
    window_.push_back(interval);
    if (window_.size() < kWindow)
        return false;
    std::nth_element(window_.begin(), window_.begin() + kWindow / 2, window_.end());
    const float median = window_[kWindow / 2];
    window_.clear();
    if (++windowsSeen_ <= kWarmUpWindows)
        return false;
    pace_ = pace_ > 0 ? std::min(pace_, median) : median;
    return Judge(median);
}

bool RenderScale::Judge(float median) {
    if (median > pace_ * kLongFactor) {
        atPaceFor_ = 0;
        if (lastWasRaise_)  // the step up did not hold: wait longer before the next
            raiseWait_ = std::min(kLongestRaiseWait, raiseWait_ * 2);
        lastWasRaise_ = false;
        if (step_ + 1 < kSteps.size()) {
            ++step_;
            return true;
        }
        return false;
    }
    if (median > pace_ * kShortFactor) {
        atPaceFor_ = 0;  // neither long nor at the pace: stay
        return false;
    }
    atPaceFor_ += median * static_cast<float>(kWindow);
    // Summed frame times round; a millisecond short of the wait is the wait.
    const bool waited = atPaceFor_ + 1e-3f >= raiseWait_;
    if (lastWasRaise_ && waited)
        lastWasRaise_ = false;  // the step up held
    if (step_ == 0 || !waited)
        return false;
    --step_;
    atPaceFor_ = 0;
    lastWasRaise_ = true;
    return true;
}

}  // namespace Platform
