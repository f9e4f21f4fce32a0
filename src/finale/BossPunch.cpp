/*
 * Runs the punch as a short sequence that Update advances. Until Arm is called, each frame stores
 * the boy's arm parameter; after that the stored value stays fixed and each frame tests his
 * distance instead. The first frame within reach goes through ChoosePunch to Punch, which sets the
 * flag that ends the work.
 */
#include "finale/BossPunch.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/Animator.h"
#include "platform/data/Reflect.h"
#include "platform/scene/MissingReference.h"
#include "platform/log/Log.h"
#include "services/FeedbackHub.h"

using Platform::CheckPresent;

void BossPunch::Reflect(Platform::TypeBuilder<BossPunch>& t) {
    t.Field("puncher", &BossPunch::puncher)
        .Field("reach", &BossPunch::reach, Platform::AtLeast(0))
        .Field("punches", &BossPunch::punches)
        .Field("_arms", &BossPunch::_arms)
        .Field("_armed", &BossPunch::_armed)
        .Field("_punched", &BossPunch::_punched)
        .Operation("Arm", &BossPunch::Arm);
}

int BossPunch::ChoosePunch(float arms, int count) {
    if (count <= 0)
        return -1;
    // NaN arms (broken data) punch as weakly as default arms.
    const float scaled = std::isnan(arms) ? 0.0f : std::floor(arms * static_cast<float>(count));
    // For 5 punches, arms of 0.5 give floor(2.5) = 2, and arms of 1 give 5, held at 4. Clamping
    // before the cast keeps huge values out of the integer conversion.
    return static_cast<int>(std::clamp(scaled, 0.0f, static_cast<float>(count - 1)));
}

void BossPunch::Arm() {
    _armed = true;
}

void BossPunch::Update() {
    if (_punched)
        return;
    Platform::Animator* boy = CheckPresent(puncher.Get(), "the boss punch's boy (puncher)");
    if (!boy)
        return;
    static const int kArms = Platform::Animator::StringToHash("Arms");
    if (!_armed) {
        _arms = boy->GetFloat(kArms);
        return;
    }
    Platform::Vector3 gap = boy->GetTransform().GetPosition() - GetTransform().GetPosition();
    gap.y = 0;
    if (gap.SqrMagnitude() > reach * reach)
        return;
    Punch(ChoosePunch(_arms, static_cast<int>(punches.size())));
}

void BossPunch::Punch(int index) {
    // Set before the index is checked, so an empty list is reported once rather than every frame.
    _punched = true;
    if (index < 0) {
        Platform::Log::Error("the boss punch has no punch events; the boss is not punched");
        return;
    }
    FeedbackHub::Play(FeedbackMoment::BossPunch, GetTransform().GetPosition());
    punches[static_cast<std::size_t>(index)].Invoke();
}
