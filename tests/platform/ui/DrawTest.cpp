// What the renderer reads: fills, panel alpha combined down the tree, and the
// resolved draw list.

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

namespace Platform {
namespace {

using Testing::RectNear;
using Fill = Image::FillMethod;

// Checks what a renderer would be handed, without drawing anything. The two fill tests set fields
// on a bare Image and ask it for the filled rect, the texture part or whether a point is filled.
// The alpha test builds a canvas with nested groups, reads the combined alpha from the graphics,
// then has the fixture's UI system build the draw list and compares its items. That list is
// rebuilt after each change of state, so the later checks depend on the alphas and enabled flags
// set before them.
class DrawTest : public Testing::UiFixture {};

TEST_F(DrawTest, HorizontalFillNarrowsRectAndSprite) {
    Image image;  // fills are pure functions of the fields and the rect
    const Rect full{100, 200, 200, 50};
    struct Case {
        Image::OriginHorizontal origin;
        float amount;
        Rect rect;
        Rect uv;
    };
    // The rect and the texture part shrink together, so the picture is cut off rather than
    // squeezed. From the right, 0.25 of a 200 wide rect leaves 50, starting at 100 + 200 - 50 =
    // 250, and the texture part starts at 1 - 0.25 = 0.75. An amount of 0 leaves a zero-width rect
    // on the origin's edge.
    const Case cases[] = {
        {Image::OriginHorizontal::Left, 0.25f, {100, 200, 50, 50}, {0, 0, 0.25f, 1}},
        {Image::OriginHorizontal::Right, 0.25f, {250, 200, 50, 50}, {0.75f, 0, 0.25f, 1}},
        {Image::OriginHorizontal::Left, 1, full, {0, 0, 1, 1}},
        {Image::OriginHorizontal::Right, 0, {300, 200, 0, 50}, {1, 0, 0, 1}},
    };
    image.SetFillMethod(Fill::Horizontal);
    for (const Case& c : cases) {
        image.SetFillOrigin(static_cast<int>(c.origin));
        image.SetFillAmount(c.amount);
        const Image::Fill fill = image.ComputeFill(full);
        EXPECT_TRUE(RectNear(fill.rect, c.rect)) << c.amount;
        EXPECT_TRUE(RectNear(fill.uv, c.uv)) << c.amount;
    }
    image.SetFillOrigin(0);
    image.SetFillAmount(0.25f);
    // A quarter from the left ends at x = 100 + 50 = 150, so the two points lie one pixel either
    // side of the cut.
    EXPECT_TRUE(image.IsFilledAt(full, {149, 220}));
    EXPECT_FALSE(image.IsFilledAt(full, {151, 220}));
    // With nothing filled, even the point on the origin's own edge must miss.
    image.SetFillAmount(0);
    EXPECT_FALSE(image.IsFilledAt(full, {100, 200}));

    // Amounts outside 0 to 1 are clamped when set, so the getter returns the clamped value.
    image.SetFillAmount(1.5f);
    EXPECT_FLOAT_EQ(image.GetFillAmount(), 1);
    image.SetFillAmount(-2);
    EXPECT_FLOAT_EQ(image.GetFillAmount(), 0);
    image.SetFillMethod(Fill::None);
    EXPECT_TRUE(image.IsFilledAt(full, {299, 249}))
        << "an unfilled image shows whole, whatever the amount";
}

TEST_F(DrawTest, RadialFillSweepsFromItsOrigin) {
    Image image;
    image.SetFillMethod(Fill::Radial360);
    const Rect full{0, 0, 100, 100};  // centre (50, 50); y grows downwards
    const Vector2 upRight{70, 20}, downRight{70, 80}, downLeft{30, 80}, upLeft{30, 20};
    struct Case {
        Image::Origin360 origin;
        bool clockwise;
        float amount;
        bool filled[4];  // upRight, downRight, downLeft, upLeft
    };
    // Each test point sits in its own quadrant, so a quarter turn covers exactly one of them.
    // Clockwise is as seen on screen: from Bottom, half a turn passes the left side first and
    // takes downLeft, then upLeft. From Left, three quarters anticlockwise run through the bottom
    // and the right, leaving out upLeft.
    const Case cases[] = {
        {Image::Origin360::Top, true, 0.25f, {true, false, false, false}},
        {Image::Origin360::Top, false, 0.25f, {false, false, false, true}},
        {Image::Origin360::Bottom, true, 0.5f, {false, false, true, true}},
        {Image::Origin360::Right, true, 0.5f, {false, true, true, false}},
        {Image::Origin360::Left, false, 0.75f, {true, true, true, false}},
        {Image::Origin360::Top, true, 1, {true, true, true, true}},
        {Image::Origin360::Top, true, 0, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        image.SetFillOrigin(static_cast<int>(c.origin));
        image.SetFillClockwise(c.clockwise);
        image.SetFillAmount(c.amount);
        const Vector2 points[] = {upRight, downRight, downLeft, upLeft};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(image.IsFilledAt(full, points[i]), c.filled[i])
                << "origin " << static_cast<int>(c.origin) << " amount " << c.amount << " point "
                << i;
        }
    }
    // Angles count clockwise from the top, so Right starts at 90. An anticlockwise sweep is
    // negative: half a turn gives -180.
    image.SetFillOrigin(static_cast<int>(Image::Origin360::Right));
    image.SetFillClockwise(false);
    image.SetFillAmount(0.5f);
    const Image::Fill fill = image.ComputeFill(full);
    EXPECT_FLOAT_EQ(fill.startDegrees, 90);
    EXPECT_FLOAT_EQ(fill.sweepDegrees, -180);
}

TEST_F(DrawTest, PanelAlphaCombinesDownTheTree) {
    GameObject& canvas = MakeCanvas("Canvas");
    canvas.GetComponent<Canvas>()->SetScaleFactor(2);
    CanvasGroup& panel = Make<CanvasGroup>(canvas, "Panel", Stretch());
    CanvasGroup& inner = Make<CanvasGroup>(panel.GetGameObject(), "Inner", Stretch());
    Image& icon = Make<Image>(inner.GetGameObject(), "Icon", {.size = {50, 50}});
    icon.SetColor({1, 0, 0, 0.8f});
    Text& label = Make<Text>(panel.GetGameObject(), "Label", {.size = {200, 40}});
    label.SetText("LEVEL 1");
    label.SetFontSize(20);
    label.SetAlignment(TextAnchor::LowerRight);

    panel.SetAlpha(0.5f);
    inner.SetAlpha(0.5f);
    // Group alphas multiply down the tree: 0.5 * 0.5 = 0.25. The draw colour then multiplies in
    // the image's own alpha, 0.8 * 0.25 = 0.2.
    EXPECT_FLOAT_EQ(icon.GetCombinedAlpha(), 0.25f);
    EXPECT_FLOAT_EQ(icon.GetDrawColor().a, 0.2f);
    EXPECT_FLOAT_EQ(label.GetCombinedAlpha(), 0.5f) << "a sibling branch misses the inner group";

    std::vector<UiDrawItem> items;
    ui_.BuildDrawList(items);
    // The groups add no items of their own. Inner was made before Label, so its icon comes first
    // in the list.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].image, &icon);
    EXPECT_FLOAT_EQ(items[0].color.a, 0.2f);
    EXPECT_FLOAT_EQ(items[0].color.r, 1);
    // Screen rects are in pixels: 50 units at scale 2 make 100, centred on (270, 480).
    EXPECT_TRUE(RectNear(items[0].screenRect, {220, 430, 100, 100}));
    EXPECT_TRUE(RectNear(items[0].fill.rect, items[0].screenRect));
    EXPECT_EQ(items[1].text, &label);
    EXPECT_FLOAT_EQ(items[1].fontSize, 40) << "font sizes scale with the canvas";
    EXPECT_FLOAT_EQ(label.GetHorizontalAlignment(), 1);
    EXPECT_FLOAT_EQ(label.GetVerticalAlignment(), 1);

    // A faded-out group draws nothing below it; a disabled group no longer dims.
    inner.SetAlpha(0);
    // The same vector is passed in again, and the count of one shows that the list is replaced,
    // not appended to.
    ui_.BuildDrawList(items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].text, &label);
    inner.SetEnabled(false);
    EXPECT_FLOAT_EQ(icon.GetCombinedAlpha(), 0.5f);

    panel.SetAlpha(3);
    EXPECT_FLOAT_EQ(panel.GetAlpha(), 1);
    // Inner is disabled by now and no longer hides the icon, so the icon's own switch is what
    // keeps the list at one item.
    icon.SetEnabled(false);  // "switched off": the image hides, its object stays
    ui_.BuildDrawList(items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_TRUE(icon.GetGameObject().IsActiveInHierarchy());
}

}  // namespace
}  // namespace Platform
