// Rect layout: anchors, pivot, size and position through nested rects, the
// canvas scale, Transform scales and moves made through the Transform.

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/CanvasScaler.h"

namespace Platform {
namespace {

using Testing::RectDesc;
using Testing::RectNear;

// Checks where rects land on screen as their anchors, canvas scale, transform or screen size
// change. Tests place rects on a canvas from a RectDesc and compare GetScreenRect, which is in
// pixels, while GetRect, sizes and anchored positions are in canvas units. The starting screen is
// 540 by 960 with y growing downwards, so the default rect centres on (270, 480). No test runs a
// frame between a change and the reads after it, so a new layout must show at once.
class LayoutTest : public Testing::UiFixture {};

TEST_F(LayoutTest, AnchorsPivotSizeAndPositionPlaceTheRect) {
    struct Case {
        const char* what;
        RectDesc desc;
        Rect expected;
    };
    // The size is the span between the anchors plus the given size, so a negative size makes a
    // margin: 540 - 20 = 520. The pivot point lies between the anchors, at the pivot's fraction,
    // plus the position. For the split anchors these are at x = 135 and 405, which gives a width
    // of 270 and a left edge of 135 + 5 = 140. A pivot y of 1 is the bottom edge, hence 480 - 100
    // = 380 in the bottom-left case.
    const Case cases[] = {
        {"centred by default", {}, {220, 430, 100, 100}},
        {"pinned to the top-left corner",
         {.anchorMin = {0, 0},
          .anchorMax = {0, 0},
          .pivot = {0, 0},
          .size = {50, 40},
          .position = {10, 20}},
         {10, 20, 50, 40}},
        {"pinned to the bottom-right corner",
         {.anchorMin = {1, 1},
          .anchorMax = {1, 1},
          .pivot = {1, 1},
          .size = {50, 40},
          .position = {-10, -20}},
         {480, 900, 50, 40}},
        {"stretched with a margin",
         {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {-20, -40}},
         {10, 20, 520, 920}},
        {"a top bar stretched across",
         {.anchorMin = {0, 0}, .anchorMax = {1, 0}, .pivot = {0.5f, 0}, .size = {0, 100}},
         {0, 0, 540, 100}},
        {"bottom-left pivot at the centre", {.pivot = {0, 1}}, {270, 380, 100, 100}},
        {"split anchors place the pivot between them",
         {.anchorMin = {0.25f, 0.5f},
          .anchorMax = {0.75f, 0.5f},
          .pivot = {0, 0.5f},
          .size = {0, 10},
          .position = {5, 0}},
         {140, 475, 270, 10}},
    };
    GameObject& canvas = MakeCanvas("Canvas");
    for (const Case& c : cases) {
        RectTransform& r = Make(canvas, c.what, c.desc);
        EXPECT_TRUE(RectNear(r.GetScreenRect(), c.expected)) << c.what;
        EXPECT_FLOAT_EQ(r.GetRect().width, c.expected.width) << c.what;
    }
}

TEST_F(LayoutTest, NestedRectsAndTheCanvasScale) {
    GameObject& canvas = MakeCanvas("Canvas");
    RectTransform& panel =
        Make(canvas, "Panel", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {-40, -40}});
    RectTransform& child = Make(panel.GetGameObject(), "Child",
                                {.anchorMin = {0, 0},
                                 .anchorMax = {0, 0},
                                 .pivot = {0, 0},
                                 .size = {10, 10},
                                 .position = {5, 5}});
    // The child is placed from the panel's top-left corner, not the canvas's: 20 + 5 = 25.
    EXPECT_TRUE(RectNear(panel.GetScreenRect(), {20, 20, 500, 920}));
    EXPECT_TRUE(RectNear(child.GetScreenRect(), {25, 25, 10, 10}));

    // Twice the scale: the canvas is 270x480 reference pixels, everything doubles on screen.
    canvas.GetComponent<Canvas>()->SetScaleFactor(2);
    // Margins are in canvas units too: the panel is 270 - 40 = 230 wide, which doubles to 460
    // pixels, and its edge moves from 20 to 40.
    EXPECT_TRUE(RectNear(panel.GetScreenRect(), {40, 40, 460, 880}));
    EXPECT_TRUE(RectNear(child.GetScreenRect(), {50, 50, 20, 20}));
    EXPECT_FLOAT_EQ(panel.GetRect().width, 230);

    // A Transform scale (a pulse) scales about the pivot, children with it.
    panel.GetTransform().SetLocalScale({1.5f, 1.5f, 1});
    // The pivot stays at (270, 480), and half the width grows from 230 to 345 pixels. The panel
    // may reach past the screen's edges, as nothing clips it. The child's offset of 5 units
    // becomes 5 * 2 * 1.5 = 15 pixels.
    EXPECT_TRUE(RectNear(panel.GetScreenRect(), {270 - 345, 480 - 660, 690, 1320}));
    EXPECT_TRUE(RectNear(child.GetScreenRect(), {270 - 345 + 15, 480 - 660 + 15, 30, 30}));
}

TEST_F(LayoutTest, CanvasScalerFollowsTheScreen) {
    struct Case {
        Vector2 screen;
        float match;
        float expected;
    };
    // Match 0 follows the width and 1 the height; values beyond that are clamped, so 7 acts as 1.
    // In between, the ratios blend geometrically: for 1080 by 1080 they are 2 and 1.125, and
    // halfway gives sqrt(2.25) = 1.5, not the plain average of 1.5625. A screen without width
    // falls back to 1.
    const Case cases[] = {
        {{540, 960}, 0.5f, 1},     {{1080, 1920}, 0.5f, 2},    {{1080, 1080}, 0, 2},
        {{1080, 1080}, 1, 1.125f}, {{1080, 1080}, 0.5f, 1.5f}, {{1080, 1080}, 7, 1.125f},
        {{1080, 2340}, 0, 2},      {{0, 960}, 0.5f, 1},        {{1536, 2048}, 1, 2.1333333f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(CanvasScaler::ComputeScaleFactor(c.screen, {540, 960}, c.match), c.expected,
                    1e-5)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }

    // A tall phone scaled by width: the canvas gets taller, and a bottom-anchored
    // button stays at the bottom of the screen.
    GameObject& canvas = MakeCanvas("Canvas");
    canvas.AddComponent<CanvasScaler>().SetMatchWidthOrHeight(0);
    RectTransform& button = Make(canvas, "Button",
                                 {.anchorMin = {0.5f, 1},
                                  .anchorMax = {0.5f, 1},
                                  .pivot = {0.5f, 1},
                                  .size = {200, 80},
                                  .position = {0, -20}});
    EXPECT_TRUE(RectNear(button.GetScreenRect(), {170, 860, 200, 80}));
    Screen::SetSize(1080, 2340);
    // The width ratio gives a scale of 2, so the canvas is 2340 / 2 = 1170 units high.
    EXPECT_FLOAT_EQ(canvas.GetComponent<Canvas>()->GetSize().y, 1170);
    // The margin of 20 and the height of 80 double as well, and both are taken off the new bottom
    // edge.
    EXPECT_TRUE(RectNear(button.GetScreenRect(), {340, 2340 - 40 - 160, 400, 160}));
}

TEST_F(LayoutTest, MovesThroughTheTransformAreKept) {
    // The joystick's pattern: the ring goes to the finger in pixels, the knob moves
    // by local offsets inside it.
    GameObject& canvas = MakeCanvas("Canvas");
    canvas.GetComponent<Canvas>()->SetScaleFactor(2);
    RectTransform& ring = Make(canvas, "Ring", {.size = {60, 60}});
    RectTransform& knob = Make(ring.GetGameObject(), "Knob", {.size = {20, 20}});

    ring.GetTransform().SetPosition({100, 300, 0});
    // The pivot goes to the given pixel, and 60 units make 120 pixels around it. The knob follows
    // its parent.
    EXPECT_TRUE(RectNear(ring.GetScreenRect(), {40, 240, 120, 120}));
    EXPECT_TRUE(RectNear(knob.GetScreenRect(), {80, 280, 40, 40}));
    const Vector2 anchored = ring.GetAnchoredPosition();
    // The move is turned back into an offset from the anchor in canvas units: -170 pixels at scale
    // 2 is -85.
    EXPECT_FLOAT_EQ(anchored.x, (100 - 270) / 2.0f);
    EXPECT_FLOAT_EQ(anchored.y, (300 - 480) / 2.0f);

    knob.GetTransform().SetLocalPosition({15, -5, 0});
    // Unlike the world position, a local one is in canvas units: (15, -5) shifts the knob by (30,
    // -10) pixels.
    EXPECT_TRUE(RectNear(knob.GetScreenRect(), {110, 270, 40, 40}));

    // The moved position survives a later change of the screen.
    Screen::SetSize(1080, 1920);
    EXPECT_FLOAT_EQ(ring.GetAnchoredPosition().x, anchored.x);
    // The offset is what is kept, not the pixel, so the ring moves along with the centre: 540 -
    // 170 - 60 = 310 for its left edge. Without a CanvasScaler the scale stays 2.
    EXPECT_TRUE(RectNear(ring.GetScreenRect(),
                         {540 + 2 * anchored.x - 60, 960 + 2 * anchored.y - 60, 120, 120}));

    // Setting the layout again moves it back under layout control.
    ring.SetAnchoredPosition({0, 0});
    EXPECT_TRUE(RectNear(ring.GetScreenRect(), {480, 900, 120, 120}));
    EXPECT_FLOAT_EQ(ring.GetTransform().GetPosition().x, 540)
        << "world position is the pivot in pixels";
}

}  // namespace
}  // namespace Platform
