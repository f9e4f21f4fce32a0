/*
 * Keeps two numbers, the real score and the one shown, and lets the shown one catch up. Gains and
 * multipliers change only _currentScore; Update raises _writtenScore step by step and rewrites the
 * labels each time. The static forms registered as scene operations find the scene's instance and
 * pass the call on.
 */
#include "finale/ScoreHandler.h"

#include <string>

#include "platform/data/Reflect.h"
#include "platform/scene/MissingReference.h"
#include "platform/ui/Text.h"
#include "services/FeedbackHub.h"

void ScoreHandler::Reflect(Platform::TypeBuilder<ScoreHandler>& t) {
    t.Field("scoreText", &ScoreHandler::scoreText)
        .Field("resultText", &ScoreHandler::resultText)
        .Field("_writtenScore", &ScoreHandler::_writtenScore, Platform::AtLeast(0))
        .Field("_currentScore", &ScoreHandler::_currentScore, Platform::AtLeast(0))
        .Operation("OnScoreIncrease", &ScoreHandler::IncreaseSceneScore)
        .Operation("OnApplyMultiplier", &ScoreHandler::MultiplySceneScore);
}

void ScoreHandler::IncreaseSceneScore() {
    if (ScoreHandler* score = Get())
        score->OnScoreIncrease();
}

void ScoreHandler::MultiplySceneScore(int multiplier) {
    if (ScoreHandler* score = Get())
        score->OnApplyMultiplier(multiplier);
}

void ScoreHandler::Start() {
    // Update writes only after a change, so the starting number has to be written here.
    WriteScore();
}

void ScoreHandler::Update() {
    // No work and no new text while the label shows the score.
    if (_writtenScore >= _currentScore)
        return;
    // A score of 3 multiplied by 5 takes 12 frames of counting, from 3 up to 15.
    ++_writtenScore;
    WriteScore();
    FeedbackHub::Play(FeedbackMoment::ScoreTick);
}

void ScoreHandler::OnScoreIncrease() {
    _currentScore = static_cast<std::int32_t>(static_cast<std::uint32_t>(_currentScore) + 1u);
}

// A result at or below the shown number, such as after a multiplier of 0, leaves the labels as
// they are.
void ScoreHandler::OnApplyMultiplier(int multiplier) {
    // Unsigned arithmetic wraps as a 32-bit integer product does, without overflow's undefinedness.
    _currentScore = static_cast<std::int32_t>(static_cast<std::uint32_t>(_currentScore) *
                                              static_cast<std::uint32_t>(multiplier));
}

void ScoreHandler::WriteScore() {
    if (Platform::Text* text =
            Platform::CheckPresent(scoreText.Get(), "the score label (scoreText)"))
        text->SetText(std::to_string(_writtenScore));
    // Optional: a scene may have no result label.
    if (Platform::Text* result = resultText.Get())
        result->SetText("SCORE " + std::to_string(_writtenScore));
}
