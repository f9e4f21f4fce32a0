// The window's event pump: SDL events pushed into the queue come out as the
// app's pointer, visibility and quit signals; a window wider than the game's
// widest aspect gives the game a centred strip, and the pointer follows it.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/render/Window.h"
#include "platform/scene/Screen.h"

namespace Platform {
namespace {

// One signal as the pointer handler received it. Tests collect these in order and compare the
// whole sequence, so an extra or missing call fails as surely as a wrong position.
struct PointerCall {
    WindowPointer type;
    float x, y;
};

// Each test gets a fresh, hidden 300x500 window with no widest aspect set, and handlers that
// record into the vectors below. The Push helpers only queue an event, so a test has to pump
// before it looks at what was recorded.
class WindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // With no X11 or Wayland display the window needs SDL's offscreen driver. The last
        // argument 0 keeps a driver already chosen in the environment. This has to happen before
        // SDL starts its video.
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
    }
    void SetUp() override {
        window = Window::Open(
            {.title = "test", .width = 300, .height = 500, .hidden = true, .vsync = false});
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->PumpEvents());  // drain what opening queued
        // Set after the drain, so signals caused by opening the window are not recorded as part of
        // a test.
        window->SetPointerHandler([this](WindowPointer t, float x, float y) {
            pointer.push_back({t, x, y});
        });
        window->SetVisibilityHandler([this](bool shown) { visibility.push_back(shown); });
    }
    void TearDown() override {
        // Members are destroyed in reverse order, so without this the window would outlive the
        // vectors that its handlers write to.
        window.reset();
        // The screen size is static and was taken from this window. A fixed size is put back so
        // that later tests in the same process do not depend on it.
        Screen::SetSize(540, 960);
    }

    // The event carries window id 0, which is not the id of the opened window, so these tests rely
    // on the pump accepting it all the same.
    static void PushWindowEvent(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        SDL_PushEvent(&e);
    }
    // Motion and button events use different members of the SDL_Event union, hence the two
    // branches. Positions are in window units, not pixels.
    static void PushMouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT,
                          Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = button;
            e.button.which = which;
        }
        SDL_PushEvent(&e);
    }
    // SDL gives finger positions as fractions of the window from 0 to 1, so a test expects them
    // multiplied by the drawable size, where mouse positions are scaled by pixels per unit.
    static void PushFinger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }

    std::unique_ptr<Window> window;
    std::vector<PointerCall> pointer;
    std::vector<bool> visibility;
};

TEST_F(WindowTest, ScreenIsTheDrawableSize) {
    EXPECT_EQ(Screen::Width(), window->GetDrawableWidth());
    EXPECT_EQ(Screen::Height(), window->GetDrawableHeight());
    // At least 300, not exactly: on a high-DPI display the drawable has more pixels than the
    // window has units.
    EXPECT_GE(window->GetDrawableWidth(), 300);
}

TEST_F(WindowTest, MouseLeftButtonAndFirstFingerDriveThePointer) {
    // Pixels per window unit, used for both axes. With a drawable 600 wide it is 2, and a press at
    // (100, 200) is expected at (200, 400).
    const float sx = static_cast<float>(window->GetDrawableWidth()) / 300;
    PushMouse(SDL_MOUSEBUTTONDOWN, 100, 200);
    PushMouse(SDL_MOUSEMOTION, 110, 220);
    PushMouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT);  // not the primary button
    PushMouse(SDL_MOUSEBUTTONUP, 120, 230);
    PushMouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);  // made from a touch
    PushFinger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    PushFinger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);  // a second finger is ignored
    PushFinger(SDL_FINGERMOTION, 8, 0.8f, 0.8f);
    PushFinger(SDL_FINGERMOTION, 7, 0.5f, 0.5f);
    PushFinger(SDL_FINGERUP, 7, 0.5f, 0.75f);
    // Finger 8 is still down when 7 lifts, so the release comes only with this event. It still
    // carries the place where 7 lifted, (0.5, 0.75), not (0.1, 0.1).
    PushFinger(SDL_FINGERUP, 8, 0.1f, 0.1f);
    ASSERT_TRUE(window->PumpEvents());
    const float w = static_cast<float>(window->GetDrawableWidth());
    const float h = static_cast<float>(window->GetDrawableHeight());
    const std::vector<PointerCall> expected = {
        {WindowPointer::Down, 100 * sx, 200 * sx}, {WindowPointer::Move, 110 * sx, 220 * sx},
        {WindowPointer::Up, 120 * sx, 230 * sx},   {WindowPointer::Down, 0.5f * w, 0.25f * h},
        {WindowPointer::Move, 0.5f * w, 0.5f * h}, {WindowPointer::Up, 0.5f * w, 0.75f * h}};
    // Must stop the test on a mismatch, since the loop indexes both vectors by the expected size.
    ASSERT_EQ(pointer.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(pointer[i].type, expected[i].type) << i;
        EXPECT_FLOAT_EQ(pointer[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(pointer[i].y, expected[i].y) << i;
    }
}

TEST_F(WindowTest, TheFirstFingerLiftingReleasesOnlyOnceNoOtherFingerStaysDown) {
    const float w = static_cast<float>(window->GetDrawableWidth());
    const float h = static_cast<float>(window->GetDrawableHeight());
    PushFinger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
    PushFinger(SDL_FINGERDOWN, 2, 0.1f, 0.1f);
    PushFinger(SDL_FINGERUP, 1, 0.6f, 0.5f);  // the first lifts; the second rests
    ASSERT_TRUE(window->PumpEvents());
    ASSERT_EQ(pointer.size(), 1u) << "still held while a finger touches";
    PushFinger(SDL_FINGERMOTION, 2, 0.2f, 0.2f);  // the second finger never steers
    PushFinger(SDL_FINGERDOWN, 3, 0.9f, 0.9f);    // nor does a third
    PushFinger(SDL_FINGERUP, 2, 0.2f, 0.2f);
    ASSERT_TRUE(window->PumpEvents());
    ASSERT_EQ(pointer.size(), 1u);
    PushFinger(SDL_FINGERUP, 3, 0.9f, 0.9f);    // the last finger lifts: the release
    PushFinger(SDL_FINGERDOWN, 4, 0.3f, 0.3f);  // and a new touch presses again
    PushFinger(SDL_FINGERUP, 4, 0.3f, 0.4f);
    ASSERT_TRUE(window->PumpEvents());
    // The vector is not cleared between the pumps, so it holds both touches. The first release
    // reports where finger 1 lifted, (0.6, 0.5), although it is finger 3 lifting at (0.9, 0.9)
    // that sets it off.
    const std::vector<PointerCall> expected = {{WindowPointer::Down, 0.5f * w, 0.5f * h},
                                               {WindowPointer::Up, 0.6f * w, 0.5f * h},
                                               {WindowPointer::Down, 0.3f * w, 0.3f * h},
                                               {WindowPointer::Up, 0.3f * w, 0.4f * h}};
    ASSERT_EQ(pointer.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(pointer[i].type, expected[i].type) << i;
        EXPECT_FLOAT_EQ(pointer[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(pointer[i].y, expected[i].y) << i;
    }
}

TEST_F(WindowTest, HidingAndRestoringCallTheVisibilityHandlerOncePerChange) {
    // Start from a known state, both shown and focused, because visibility depends on the two
    // together.
    PushWindowEvent(SDL_WINDOWEVENT_SHOWN);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(window->PumpEvents());
    visibility.clear();  // the window may come up shown
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);  // still hidden: no second call
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);    // focus still lost: still hidden
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(window->PumpEvents());
    // Four events make two changes: minimising gives false, and true comes only with the focus,
    // once the window is restored as well.
    EXPECT_EQ(visibility, (std::vector<bool>{false, true}));
}

TEST(WindowViewportTest, WideDrawablesGetACentredStripOfTheWidestAspect) {
    struct Case {
        int width, height;
        float maxAspect;
        WindowViewport expected;
    };
    // The height is kept and the width is cut to height times aspect: 800 * 0.75 = 600, which
    // leaves (1200 - 600) / 2 = 300 on the left. For 701 the spare 101 halves to 50, leaving 51 on
    // the right. For 3x1 the width 0.75 would truncate to 0, so it becomes 1, and x is (3 - 1) / 2
    // = 1. An empty drawable stays empty.
    for (const Case c : {
             Case{540, 960, 0.75f, {0, 0, 540, 960}},     // a phone: all of it
             Case{720, 960, 0.75f, {0, 0, 720, 960}},     // exactly the widest
             Case{1200, 800, 0.75f, {300, 0, 600, 800}},  // landscape: bars of 300
             Case{701, 800, 0.75f, {50, 0, 600, 800}},    // an odd pixel goes to the right bar
             Case{1200, 800, 0, {0, 0, 1200, 800}},       // no limit
             Case{3, 1, 0.75f, {1, 0, 1, 1}},             // never narrower than a pixel
             Case{0, 0, 0.75f, {0, 0, 0, 0}},
         }) {
        EXPECT_EQ(Window::FitViewport(c.width, c.height, c.maxAspect), c.expected)
            << c.width << "x" << c.height << " at most " << c.maxAspect;
    }
}

TEST(WindowResizeTest, AWideWindowGivesTheGameAStripAndThePointerFollowsIt) {
    // This test is outside the WindowTest fixture, whose suite setup may not have run, so it
    // chooses the driver itself.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::unique_ptr<Window> window = Window::Open({.title = "test",
                                                   .width = 300,
                                                   .height = 400,
                                                   .hidden = true,
                                                   .vsync = false,
                                                   .maxAspect = 0.75f});
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->PumpEvents());
    EXPECT_EQ(window->GetViewport().x, 0) << "300x400 is exactly 3:4";
    std::vector<PointerCall> pointer;
    window->SetPointerHandler([&pointer](WindowPointer t, float x, float y) {
        pointer.push_back({t, x, y});
    });
    // Reaches the SDL window through the current GL context, so Open must have left its context
    // current. The pump that follows takes in the resize before any size is read.
    SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 800, 400);
    ASSERT_TRUE(window->PumpEvents());
    const float dpi = static_cast<float>(window->GetDrawableHeight()) / 400;
    const WindowViewport v = window->GetViewport();
    ASSERT_EQ(window->GetDrawableWidth(), static_cast<int>(800 * dpi));
    // At 3:4 a height of 400 allows a width of 300, and the other 500 units split into two bars of
    // 250. The game's screen is the strip, not the whole drawable.
    EXPECT_EQ(v.width, static_cast<int>(300 * dpi));
    EXPECT_EQ(v.x, static_cast<int>(250 * dpi));
    EXPECT_EQ(Screen::Width(), v.width);
    EXPECT_EQ(Screen::Height(), window->GetDrawableHeight());

    // The centre of the window is the centre of the game's screen, for mouse and finger.
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 400;
    e.button.y = 200;
    SDL_PushEvent(&e);
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.x = 0.5f;
    f.tfinger.y = 0.5f;
    SDL_PushEvent(&f);
    ASSERT_TRUE(window->PumpEvents());
    // The mouse button is never released, yet the finger's press is reported too, hence two calls.
    ASSERT_EQ(pointer.size(), 2u);
    for (const PointerCall& p : pointer) {
        // With one pixel per unit both presses land at 400 in the window, and taking off the left
        // bar of 250 gives 150, half of the strip's 300.
        EXPECT_FLOAT_EQ(p.x, static_cast<float>(v.width) / 2);
        EXPECT_FLOAT_EQ(p.y, static_cast<float>(v.height) / 2);
    }
    // The vector is declared after the window and would be destroyed first, so the window is
    // closed here while its handler's reference is still good.
    window.reset();
    Screen::SetSize(540, 960);
}

// Unlike the visibility signal, this state ignores focus: minimising sets it and restoring clears
// it.
TEST_F(WindowTest, MinimisingIsToldUntilTheWindowIsRestored) {
    EXPECT_FALSE(window->IsMinimised());
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    ASSERT_TRUE(window->PumpEvents());
    EXPECT_TRUE(window->IsMinimised());
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(window->WaitEvents(1000)) << "an event already queued ends the wait";
    EXPECT_TRUE(window->IsMinimised()) << "focus alone does not bring it back";
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    ASSERT_TRUE(window->PumpEvents());
    EXPECT_FALSE(window->IsMinimised());
}

TEST_F(WindowTest, ClosingEndsThePump) {
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    // A false return is the quit signal, which is why the other tests assert true on their pumps.
    EXPECT_FALSE(window->PumpEvents());
}

}  // namespace
}  // namespace Platform
