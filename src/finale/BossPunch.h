#pragma once
// BossPunch: how the boy punches the boss at the finish. Once armed (the
// girl's end-of-path event calls Arm beside GirlBehaviour.OnFinish), the first
// frame in which the boy stands within `reach` of this object (measured on
// the ground) fires one of `punches`, once: the event of the wall the punch
// sends the boss to. Each event is wired in the data, typically to
// AnimatedBoss.OnPunched with its index and ScoreHandler.OnApplyMultiplier
// with that wall's multiplier.
//
// The wall grows with the boy's arm length, that is with the diamonds he has
// collected: index = floor(arms × number of punches), kept within the list,
// where arms is the "Arms" parameter of his animator (0 default, 1 after 12
// diamonds). The finish resets his arms to the default, so the value is taken
// from the last frame before the punch was armed.

#include <vector>

#include "platform/data/SceneEvent.h"
#include "platform/scene/Component.h"

namespace Platform {
class Animator;
template <class T>
class TypeBuilder;
}  // namespace Platform

class BossPunch : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<BossPunch>& t);

    void Update() override;

    // From now on the boy's arrival punches the boss.
    void Arm();

    // The punch fired for an arm length of `arms` among `count` punches.
    [[nodiscard]] static int ChoosePunch(float arms, int count);

private:
    void Punch(int index);

    Platform::Ref<Platform::Animator> puncher;  // the boy's animator, on his object
    float reach = 2.5f;                         // units, on the ground plane
    std::vector<Platform::SceneEvent> punches;  // one per wall, nearest first
    float _arms = 0;                            // the boy's arm length before the finish
    bool _armed = false;
    bool _punched = false;
};
