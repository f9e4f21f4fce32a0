// The window's event pump: SDL events pushed into the queue come out as the
// app's pointer, visibility and quit signals.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/render/Window.h"
#include "platform/scene/Screen.h"

namespace Platform {
namespace {

struct PointerCall {
    WindowPointer type;
    float x, y;
};

class WindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
    }
    void SetUp() override {
        window = Window::Open(
            {.title = "test", .width = 300, .height = 500, .hidden = true, .vsync = false});
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->PumpEvents());  // drain what opening queued
        window->SetPointerHandler([this](WindowPointer t, float x, float y) {
            pointer.push_back({t, x, y});
        });
        window->SetVisibilityHandler([this](bool shown) { visibility.push_back(shown); });
    }
    void TearDown() override {
        window.reset();
        Screen::SetSize(540, 960);
    }

    static void PushWindowEvent(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        SDL_PushEvent(&e);
    }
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
    EXPECT_GE(window->GetDrawableWidth(), 300);
}

TEST_F(WindowTest, MouseLeftButtonAndFirstFingerDriveThePointer) {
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
    ASSERT_TRUE(window->PumpEvents());
    const float w = static_cast<float>(window->GetDrawableWidth());
    const float h = static_cast<float>(window->GetDrawableHeight());
    const std::vector<PointerCall> expected = {
        {WindowPointer::Down, 100 * sx, 200 * sx}, {WindowPointer::Move, 110 * sx, 220 * sx},
        {WindowPointer::Up, 120 * sx, 230 * sx},   {WindowPointer::Down, 0.5f * w, 0.25f * h},
        {WindowPointer::Move, 0.5f * w, 0.5f * h}, {WindowPointer::Up, 0.5f * w, 0.75f * h}};
    ASSERT_EQ(pointer.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(pointer[i].type, expected[i].type) << i;
        EXPECT_FLOAT_EQ(pointer[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(pointer[i].y, expected[i].y) << i;
    }
}

TEST_F(WindowTest, HidingAndRestoringCallTheVisibilityHandlerOncePerChange) {
    PushWindowEvent(SDL_WINDOWEVENT_SHOWN);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(window->PumpEvents());
    visibility.clear();  // the window may come up shown
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);  // still hidden: no second call
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);    // focus still lost: still hidden
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(window->PumpEvents());
    EXPECT_EQ(visibility, (std::vector<bool>{false, true}));
}

TEST_F(WindowTest, ClosingEndsThePump) {
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_FALSE(window->PumpEvents());
}

}  // namespace
}  // namespace Platform
