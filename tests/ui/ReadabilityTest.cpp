// Every label the game shows can be read: over the moving scene it carries an
// outline that stands out from its letters, and on a button or panel its
// letters stand out from the button's colour, both by at least 4.5:1 in
// relative luminance (the ratio text needs to read at a glance). The main
// menu, the in-game panel, the results, the tutorials and the prize canvas
// are all checked, as the shipped data makes them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/GameSceneFixture.h"
#include "platform/data/Instantiate.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace GameTesting {
namespace {

constexpr float kReadable = 4.5f;
// The face of ui/button.png runs from white at the top to this grey at the bottom.
constexpr float kButtonFaceDarkest = 226.0f / 255.0f;

float Channel(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float Luminance(Platform::Color c) {
    return 0.2126f * Channel(c.r) + 0.7152f * Channel(c.g) + 0.0722f * Channel(c.b);
}

float Contrast(Platform::Color a, Platform::Color b) {
    const float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Platform::Color Scaled(Platform::Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// Why a label cannot be read, or "" when it can.
std::string Unreadable(const Platform::Text& text) {
    const Platform::Color letters = text.GetColor();
    if (text.GetOutlineWidth() >= 2 && text.GetOutlineColor().a >= 0.9f) {
        const float c = Contrast(letters, text.GetOutlineColor());
        return c >= kReadable ? "" : "its outline contrasts only " + std::to_string(c) + ":1";
    }
    for (const Platform::Transform* t = text.GetTransform().GetParent(); t; t = t->GetParent()) {
        const auto* image = t->GetGameObject().GetComponent<Platform::Image>();
        if (!image)
            continue;
        const Platform::Color back = image->GetColor();
        if (back.a < 0.9f)
            return "it sits on a see-through image without an outline";
        const bool button = image->GetSprite().path == "ui/button.png";
        const float c = std::min(Contrast(letters, back),
                                 button ? Contrast(letters, Scaled(back, kButtonFaceDarkest)) : 99);
        return c >= kReadable ? "" : "on its button it contrasts only " + std::to_string(c) + ":1";
    }
    return "it stands over the scene with neither an outline nor a button under it";
}

class ReadabilityTest : public GameSceneFixture {};

TEST_F(ReadabilityTest, EveryLabelStandsOutFromWhatIsBehindIt) {
    Load();
    Platform::GameObject* canvas = Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    // The prize canvas comes into the success panel only after a win; make one to look at.
    auto prize = assets_->LoadTemplate("templates/PrizeCanvas.json");
    ASSERT_NE(prize, nullptr);
    ASSERT_NE(Platform::InstantiateRoot(*prize, &canvas->GetTransform()), nullptr);

    std::vector<Platform::Text*> texts;
    canvas->GetComponentsInChildren(texts, true);
    ASSERT_GE(texts.size(), 10u) << "the menus' labels are all there";
    for (const Platform::Text* text : texts) {
        EXPECT_EQ(Unreadable(*text), "")
            << text->GetGameObject().GetName() << " (\"" << text->GetText() << "\")";
    }
}

TEST(ContrastTest, TheRatioOfKnownPairs) {
    EXPECT_NEAR(Contrast({1, 1, 1, 1}, {0, 0, 0, 1}), 21, 0.01);
    EXPECT_NEAR(Contrast({0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1}), 1, 1e-6);
    // The dark grey labels on the grey road of the first build: unreadable.
    EXPECT_LT(Contrast({0.196f, 0.196f, 0.196f, 1}, {0.353f, 0.373f, 0.4f, 1}), 2.7f);
}

}  // namespace
}  // namespace GameTesting
