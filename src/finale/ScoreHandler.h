#pragma once
// ScoreHandler: the level's score and its label. The shown number counts up
// one unit per frame, whatever the frame time, until it reaches the score, so
// every gain is seen as a running count; it never counts down. A multiplier
// applies to the score, not to the number shown. Both start at 0 with every
// scene load; nothing stores them.
//
// The two scene-event operations "ScoreHandler.OnScoreIncrease" and
// "ScoreHandler.OnApplyMultiplier" need no target: they reach the scene's one
// ScoreHandler, so a template (a mob's animation event, the boss's punch) can
// raise the score although it cannot name the scene's objects.
//
// The success panel's `resultText`, where the scene has one, shows the same
// running count as "SCORE " and the number, so the win panel tells the
// level's score while the walls' multipliers still count it up.

#include <cstdint>

#include "core/Singleton.h"

namespace Platform {
class Text;
template <class T>
class TypeBuilder;
}  // namespace Platform

class ScoreHandler : public Singleton<ScoreHandler> {
public:
    static void Reflect(Platform::TypeBuilder<ScoreHandler>& t);

    void Start() override;
    void Update() override;

    // The score grows by one.
    void OnScoreIncrease();
    // The score is multiplied, in 32-bit integer arithmetic (wrapping, not undefined).
    void OnApplyMultiplier(int multiplier);

    [[nodiscard]] int GetCurrentScore() const { return _currentScore; }
    [[nodiscard]] int GetWrittenScore() const { return _writtenScore; }

private:
    // The scene-event forms: the scene's ScoreHandler, or a logged skip without one.
    static void IncreaseSceneScore();
    static void MultiplySceneScore(int multiplier);
    void WriteScore();

    Platform::Ref<Platform::Text> scoreText;
    Platform::Ref<Platform::Text> resultText;
    std::int32_t _writtenScore = 0;
    std::int32_t _currentScore = 0;
};
