// Routing the pointer: top-most hit first, groups that block or let presses
// through, buttons that click only when visible and interactable, and presses
// the UI takes never reaching the game's pointer handling.

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

namespace Platform {
namespace {

using Testing::RectDesc;

// Reads the pointer in its frame hook, as the game's touch handling does.
class GamePointer : public Component {
public:
    int downs = 0, holds = 0, ups = 0;
    // Down and up are true for one frame each, while the hold counts once per frame, so the totals
    // tell how many frames the game saw the pointer held.
    void Update() override {
        downs += Input::GetMouseButtonDown(0) ? 1 : 0;
        holds += Input::GetMouseButton(0) ? 1 : 0;
        ups += Input::GetMouseButtonUp(0) ? 1 : 0;
    }
};

// Gives each test a game-side pointer reader and a canvas whose Back image covers the whole
// screen. Back catches presses that miss everything above it, so tests in which the game should
// receive a press first switch it off. The pointers refer to objects made through the fixture's
// runtime and are not owned here.
class EventSystemTest : public Testing::UiFixture {
protected:
    EventSystemTest() {
        game_ = &runtime_.CreateObject("Touch").AddComponent<GamePointer>();
        canvas_ = &MakeCanvas("Canvas");
        back_ = &Make<Image>(*canvas_, "Back", Stretch());
    }

    GamePointer* game_;
    GameObject* canvas_;
    Image* back_;
};

TEST_F(EventSystemTest, TopMostGraphicTakesThePress) {
    // The default rect is 100 by 100 about the centre, so Front spans x from 220 to 320, which is
    // why 219.9 falls through to Back.
    Image& front = Make<Image>(*canvas_, "Front");
    const Vector2 centre{270, 480};
    EXPECT_EQ(ui_.Raycast(centre), &front) << "a later sibling is on top";
    EXPECT_EQ(ui_.Raycast({10, 10}), back_);
    EXPECT_EQ(ui_.Raycast({219.9f, 480}), back_) << "just outside the front's left edge";

    // A canvas of higher sorting order is above, though it was made first...
    GameObject& overlay = MakeCanvas("Overlay", 5);
    Image& top = Make<Image>(overlay, "Top", {.size = {10, 10}});
    // Made last but sorted lowest: sorting order must win over creation order.
    GameObject& under = MakeCanvas("Under", -1);
    Make<Image>(under, "Below");
    EXPECT_EQ(ui_.Raycast(centre), &top);
    // ... and draws last.
    std::vector<UiDrawItem> items;
    ui_.BuildDrawList(items);
    // Below, Back, Front and Top: the list runs from the lowest canvas to the highest, the reverse
    // of the order in which a raycast prefers them.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items.front().graphic->GetName(), "Below");
    EXPECT_EQ(items.back().image, &top);
    EXPECT_EQ(items.back().sortingOrder, 5);

    // A child is above its parent.
    Image& child = Make<Image>(front.GetGameObject(), "Child", {.size = {20, 20}});
    // Top would still cover the centre from its higher canvas, so it has to go before the child
    // can be reached.
    top.GetGameObject().SetActive(false);
    EXPECT_EQ(ui_.Raycast(centre), &child);
}

TEST_F(EventSystemTest, WhatLetsAPressThrough) {
    struct Case {
        const char* what;
        // The lambdas below capture nothing, which is what lets them convert to this plain
        // function pointer.
        void (*setUp)(Image& front, CanvasGroup& panel, CanvasGroup& inner);
        bool frontHit;
    };
    const Case cases[] = {
        {"everything on", [](Image&, CanvasGroup&, CanvasGroup&) {}, true},
        {"not a raycast target",
         [](Image& f, CanvasGroup&, CanvasGroup&) { f.SetRaycastTarget(false); }, false},
        {"the image disabled", [](Image& f, CanvasGroup&, CanvasGroup&) { f.SetEnabled(false); },
         false},
        {"its object inactive",
         [](Image& f, CanvasGroup&, CanvasGroup&) { f.GetGameObject().SetActive(false); }, false},
        {"an outer group does not block",
         [](Image&, CanvasGroup& p, CanvasGroup&) { p.SetBlocksRaycasts(false); }, false},
        {"an inner group does not block",
         [](Image&, CanvasGroup&, CanvasGroup& i) { i.SetBlocksRaycasts(false); }, false},
        {"a disabled group counts as absent",
         [](Image&, CanvasGroup& p, CanvasGroup&) {
             // The flag alone would let the press through, as an earlier case shows. Disabling the
             // group must cancel it.
             p.SetBlocksRaycasts(false);
             p.SetEnabled(false);
         },
         true},
        {"a faded-out group lets presses through",
         [](Image&, CanvasGroup& p, CanvasGroup&) { p.SetAlpha(0); }, false},
        {"a nearly faded-out group blocks",
         [](Image&, CanvasGroup& p, CanvasGroup&) { p.SetAlpha(0.01f); }, true},
        {"a transparent colour still blocks",
         [](Image& f, CanvasGroup&, CanvasGroup&) {
             // Only the group's alpha counts for hits, not the image's own colour, so an invisible
             // image can serve as a touch area.
             f.SetColor({1, 1, 1, 0});
         },
         true},
    };
    for (const Case& c : cases) {
        CanvasGroup& panel = Make<CanvasGroup>(*canvas_, c.what, Stretch());
        CanvasGroup& inner = Make<CanvasGroup>(panel.GetGameObject(), "Inner", Stretch());
        Image& front = Make<Image>(inner.GetGameObject(), "Front");
        c.setUp(front, panel, inner);
        EXPECT_EQ(ui_.Raycast({270, 480}), c.frontHit ? &front : back_) << c.what;
        // The tree is removed and a frame run before the next case, so that a leftover Front
        // cannot take its press.
        runtime_.Destroy(panel.GetGameObject());
        runtime_.Frame(kDt);
    }
    // Labels do not take presses unless asked to.
    Text& label = Make<Text>(*canvas_, "Label");
    EXPECT_EQ(ui_.Raycast({270, 480}), back_);
    label.SetRaycastTarget(true);
    EXPECT_EQ(ui_.Raycast({270, 480}), &label);
}

TEST_F(EventSystemTest, ButtonClicksOnlyWhenVisibleAndInteractable) {
    struct Case {
        const char* what;
        void (*setUp)(CanvasGroup& panel, Button& button);
        bool fires;
        bool gameSeesPress;
    };
    // There are three outcomes. The button clicks; the press is swallowed without a click, because
    // the image still takes it although the button will not act; or nothing takes it and the game
    // gets it. Interactable and enabled decide the click, while visibility and blocking decide
    // whether the UI takes the press at all.
    const Case cases[] = {
        {"visible and interactable", [](CanvasGroup&, Button&) {}, true, false},
        {"panel faded out", [](CanvasGroup& p, Button&) { p.SetAlpha(0); }, false, true},
        {"panel not interactable", [](CanvasGroup& p, Button&) { p.SetInteractable(false); }, false,
         false},
        {"button not interactable", [](CanvasGroup&, Button& b) { b.SetInteractable(false); },
         false, false},
        {"button disabled", [](CanvasGroup&, Button& b) { b.SetEnabled(false); }, false, false},
        {"button hidden", [](CanvasGroup&, Button& b) { b.GetGameObject().SetActive(false); },
         false, true},
        {"panel lets presses through", [](CanvasGroup& p, Button&) { p.SetBlocksRaycasts(false); },
         false, true},
    };
    // Back would otherwise take the presses that the button lets through, and the game would not
    // see them.
    back_->GetGameObject().SetActive(false);
    for (const Case& c : cases) {
        CanvasGroup& panel = Make<CanvasGroup>(*canvas_, c.what, Stretch());
        Button& button = Make<Button>(panel.GetGameObject(), "Play", {.size = {200, 80}});
        // The image gives the raycast something to hit. It stays enabled when the button is
        // disabled, so that case still keeps the press from the game.
        button.GetGameObject().AddComponent<Image>();
        int clicks = 0;
        // The listener refers to this iteration's counter, so the button must be destroyed before
        // the iteration ends.
        button.GetOnClick().AddListener(Callback::Lambda([&clicks] { ++clicks; }));
        c.setUp(panel, button);
        // The reader outlives the cases, so its counts start again for each one.
        game_->downs = game_->holds = game_->ups = 0;
        Tap({270, 480});
        EXPECT_EQ(clicks, c.fires ? 1 : 0) << c.what;
        EXPECT_EQ(game_->downs, c.gameSeesPress ? 1 : 0) << c.what;
        EXPECT_EQ(game_->ups, c.gameSeesPress ? 1 : 0) << c.what;
        // Read after the release: the answer still tells who took the press.
        EXPECT_EQ(Input::IsPointerOverUI(), !c.gameSeesPress) << c.what;
        runtime_.Destroy(panel.GetGameObject());
        runtime_.Frame(kDt);
    }
}

TEST_F(EventSystemTest, AClickIsDownAndUpOnTheSameButton) {
    Button& button = Make<Button>(*canvas_, "Play", {.size = {200, 80}});
    Make<Image>(button.GetGameObject(), "Icon", {.size = {40, 40}});  // a child's graphic counts
    int clicks = 0;
    button.GetOnClick().AddListener(Callback::Lambda([&clicks] { ++clicks; }));
    const Vector2 onIcon{270, 480};

    Tap(onIcon);
    EXPECT_EQ(clicks, 1);

    // Down and up in one frame is a click too.
    input_.PointerDown(onIcon.x, onIcon.y);
    input_.PointerUp(onIcon.x, onIcon.y);
    runtime_.Frame(kDt);
    EXPECT_EQ(clicks, 2);

    // Dragged off before release: no click, and the game never saw the press.
    Press(onIcon);
    // This point is on Back, so the pointer is still over the UI, but no longer over the button.
    input_.PointerMove(10, 10);
    runtime_.Frame(kDt);
    Release({10, 10});
    EXPECT_EQ(clicks, 2);
    // The sum covers the two clicks above as well, since the counts have not been reset in this
    // test.
    EXPECT_EQ(game_->downs + game_->holds + game_->ups, 0);

    // Pressed outside the UI and released over the button: the game's press, no click.
    back_->GetGameObject().SetActive(false);
    // With Back gone nothing is under this point, so the game owns the press until release, even
    // while the pointer is over the button.
    Press({10, 10});
    input_.PointerMove(onIcon.x, onIcon.y);
    runtime_.Frame(kDt);
    Release(onIcon);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(game_->downs, 1);
    // One hold for the frame of the press and one for the move. The release frame counts as an up,
    // not a hold.
    EXPECT_EQ(game_->holds, 2);
    EXPECT_EQ(game_->ups, 1);
    EXPECT_FALSE(Input::IsPointerOverUI());
}

TEST_F(EventSystemTest, AHeldButtonDrawsDarkerUntilReleased) {
    Button& button = Make<Button>(*canvas_, "Play", {.size = {200, 80}});
    Image& face = button.GetGameObject().AddComponent<Image>();
    face.SetColor({0.2f, 0.8f, 0.4f});
    Make<Image>(button.GetGameObject(), "Label", {.size = {40, 40}});
    // Builds a fresh list on each call, so it sees the tint of the moment. Black means that the
    // graphic has no item in the list.
    auto drawn = [this](const Graphic* g) {
        std::vector<UiDrawItem> items;
        ui_.BuildDrawList(items);
        for (const UiDrawItem& i : items) {
            if (i.graphic == g)
                return i.color;
        }
        return Color::Black();
    };
    const Vector2 centre{270, 480};
    const Color normal = drawn(&face);

    // The centre lies on the Label child, above the face, yet it is the button's own face that
    // darkens.
    Press(centre);
    const Color held = drawn(&face);
    // The pressed colour multiplies the face's colour per channel, and the alpha stays as it was.
    EXPECT_NEAR(held.g, normal.g * button.pressedColor.g, 1e-5f);
    EXPECT_EQ(held.a, normal.a);
    Release(centre);
    // An exact match: holding must not alter the stored colour, or repeated presses would darken
    // it further.
    EXPECT_EQ(drawn(&face).g, normal.g);

    // A button that would not click keeps its colour under the finger.
    button.SetInteractable(false);
    Press(centre);
    EXPECT_EQ(drawn(&face).g, normal.g);
    Release(centre);
}

TEST_F(EventSystemTest, AClickThatHidesItsButtonEndsThere) {
    // The menu's play button fades its panel out: a second tap finds nothing to click.
    CanvasGroup& menu = Make<CanvasGroup>(*canvas_, "Menu", Stretch());
    Button& play = Make<Button>(menu.GetGameObject(), "Play");
    play.GetGameObject().AddComponent<Image>();
    int clicks = 0;
    play.GetOnClick().AddListener(Callback::Lambda([&] {
        ++clicks;
        menu.SetInteractable(false);
        // Making the menu non-interactable would stop the second click but still swallow the
        // press. Not blocking is what passes it on to the game.
        menu.SetBlocksRaycasts(false);
    }));
    back_->GetGameObject().SetActive(false);
    Tap({270, 480});
    Tap({270, 480});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(game_->downs, 1) << "the second tap is the game's";
}

}  // namespace
}  // namespace Platform
