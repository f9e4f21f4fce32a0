#pragma once
// SceneScreenView: the screen of the running game, as a player sees it. Each
// look finds the boy, the girl and the mobs by their tags and measures their
// motion over the last frames; it reads a figure's stumble from its visible
// animation, a button from its label and whether it has faded in, and the
// main camera's pose. It reads nothing that the screen does not show.

#include <deque>
#include <utility>
#include <vector>

#include "app/ScreenView.h"

namespace Platform {
class GameObject;
class Runtime;
}  // namespace Platform

namespace App {

class SceneScreenView final : public ScreenView {
public:
    explicit SceneScreenView(Platform::Runtime& runtime);

    [[nodiscard]] Sight Look() override;

private:
    // A figure's places over the last frames, for its velocity.
    struct Track {
        const Platform::GameObject* object = nullptr;  // compared only, never dereferenced
        std::deque<std::pair<double, Platform::Vector3>> places;
        bool moved = false;
        bool seen = false;
    };

    [[nodiscard]] std::optional<SeenButton> FindResultButton() const;
    void LookAtFigures(Sight& sight);
    [[nodiscard]] SeenFigure Observe(Track& track, const Platform::GameObject& object,
                                     double now) const;

    Platform::Runtime& runtime_;
    std::vector<Track> tracks_;
};

}  // namespace App
