// EaseHelper: each curve against its formula worked out in double precision,
// the value-only forms against the start-end forms, the exact end points of
// the elastic curves and the inexact ones of the expo curves, angles across
// the 0/360 seam, the bounce curve's four arcs and the vector forms.

#include <gtest/gtest.h>

#include <cmath>

#include "toolkit/EaseHelper.h"

namespace {

using Velmo::Extentions::Ease::EaseHelper;

// One curve in its two overloads. The pointer types of the fields decide which overload each
// initializer takes, which is why a table row can name the same function twice.
struct Curve {
    const char* name;
    float (*startEnd)(float, float, float);
    float (*valueOnly)(float);
};

// The curves whose two forms are compared with each other. A new curve is covered by that
// comparison only once it has a row here.
const Curve kCurves[] = {
    {"Linear", &EaseHelper::Linear, &EaseHelper::Linear},
    {"Slerp", &EaseHelper::Slerp, &EaseHelper::Slerp},
    {"Spring", &EaseHelper::Spring, &EaseHelper::Spring},
    {"EaseInQuad", &EaseHelper::EaseInQuad, &EaseHelper::EaseInQuad},
    {"EaseOutQuad", &EaseHelper::EaseOutQuad, &EaseHelper::EaseOutQuad},
    {"EaseInOutQuad", &EaseHelper::EaseInOutQuad, &EaseHelper::EaseInOutQuad},
    {"EaseInCubic", &EaseHelper::EaseInCubic, &EaseHelper::EaseInCubic},
    {"EaseOutCubic", &EaseHelper::EaseOutCubic, &EaseHelper::EaseOutCubic},
    {"EaseInOutCubic", &EaseHelper::EaseInOutCubic, &EaseHelper::EaseInOutCubic},
    {"EaseInQuart", &EaseHelper::EaseInQuart, &EaseHelper::EaseInQuart},
    {"EaseOutQuart", &EaseHelper::EaseOutQuart, &EaseHelper::EaseOutQuart},
    {"EaseInOutQuart", &EaseHelper::EaseInOutQuart, &EaseHelper::EaseInOutQuart},
    {"EaseInQuint", &EaseHelper::EaseInQuint, &EaseHelper::EaseInQuint},
    {"EaseOutQuint", &EaseHelper::EaseOutQuint, &EaseHelper::EaseOutQuint},
    {"EaseInOutQuint", &EaseHelper::EaseInOutQuint, &EaseHelper::EaseInOutQuint},
    {"EaseInSine", &EaseHelper::EaseInSine, &EaseHelper::EaseInSine},
    {"EaseOutSine", &EaseHelper::EaseOutSine, &EaseHelper::EaseOutSine},
    {"EaseInOutSine", &EaseHelper::EaseInOutSine, &EaseHelper::EaseInOutSine},
    {"EaseInExpo", &EaseHelper::EaseInExpo, &EaseHelper::EaseInExpo},
    {"EaseOutExpo", &EaseHelper::EaseOutExpo, &EaseHelper::EaseOutExpo},
    {"EaseInOutExpo", &EaseHelper::EaseInOutExpo, &EaseHelper::EaseInOutExpo},
    {"EaseInCirc", &EaseHelper::EaseInCirc, &EaseHelper::EaseInCirc},
    {"EaseOutCirc", &EaseHelper::EaseOutCirc, &EaseHelper::EaseOutCirc},
    {"EaseInOutCirc", &EaseHelper::EaseInOutCirc, &EaseHelper::EaseInOutCirc},
    {"EaseInBounce", &EaseHelper::EaseInBounce, &EaseHelper::EaseInBounce},
    {"EaseOutBounce", &EaseHelper::EaseOutBounce, &EaseHelper::EaseOutBounce},
    {"EaseInOutBounce", &EaseHelper::EaseInOutBounce, &EaseHelper::EaseInOutBounce},
    {"EaseInBack", &EaseHelper::EaseInBack, &EaseHelper::EaseInBack},
    {"EaseOutBack", &EaseHelper::EaseOutBack, &EaseHelper::EaseOutBack},
    {"EaseInOutBack", &EaseHelper::EaseInOutBack, &EaseHelper::EaseInOutBack},
    {"EaseInElastic", &EaseHelper::EaseInElastic, &EaseHelper::EaseInElastic},
    {"EaseOutElastic", &EaseHelper::EaseOutElastic, &EaseHelper::EaseOutElastic},
    {"EaseInOutElastic", &EaseHelper::EaseInOutElastic, &EaseHelper::EaseInOutElastic},
};

// A start other than 0 and a span of 4 expose a formula that drops the start or takes the end for
// the span. Linear at 0.3 gives -1 + 4 * 0.3 = 0.2, and EaseInQuad gives -1 + 4 * 0.09 = -0.64.
// Slerp is left to its own test, as it treats its inputs as angles.
TEST(EaseHelperTest, EachCurveFollowsItsFormula) {
    // From -1 to 3 at values 0.3 and 0.8, worked out in double precision.
    const struct {
        const char* name;
        float (*f)(float, float, float);
        // The two values lie on either side of 0.5, so both halves of the in-out curves are
        // reached. EaseInOutQuad covers 2 * 0.09 = 0.18 of the span at 0.3 and 1 - 2 * 0.04 = 0.92
        // at 0.8, giving -0.28 and 2.68.
        float at03, at08;
    } cases[] = {
        {"Linear", &EaseHelper::Linear, 0.200000f, 2.200000f},
        {"Spring", &EaseHelper::Spring, 2.045680f, 2.889431f},
        {"EaseInQuad", &EaseHelper::EaseInQuad, -0.640000f, 1.560000f},
        {"EaseOutQuad", &EaseHelper::EaseOutQuad, 1.040000f, 2.840000f},
        {"EaseInOutQuad", &EaseHelper::EaseInOutQuad, -0.280000f, 2.680000f},
        {"EaseInCubic", &EaseHelper::EaseInCubic, -0.892000f, 1.048000f},
        {"EaseOutCubic", &EaseHelper::EaseOutCubic, 1.628000f, 2.968000f},
        {"EaseInOutCubic", &EaseHelper::EaseInOutCubic, -0.568000f, 2.872000f},
        {"EaseInQuart", &EaseHelper::EaseInQuart, -0.967600f, 0.638400f},
        {"EaseOutQuart", &EaseHelper::EaseOutQuart, 2.039600f, 2.993600f},
        {"EaseInOutQuart", &EaseHelper::EaseInOutQuart, -0.740800f, 2.948800f},
        {"EaseInQuint", &EaseHelper::EaseInQuint, -0.990280f, 0.310720f},
        {"EaseOutQuint", &EaseHelper::EaseOutQuint, 2.327720f, 2.998720f},
        {"EaseInOutQuint", &EaseHelper::EaseInOutQuint, -0.844480f, 2.979520f},
        {"EaseInSine", &EaseHelper::EaseInSine, -0.564026f, 1.763932f},
        {"EaseOutSine", &EaseHelper::EaseOutSine, 0.815962f, 2.804226f},
        {"EaseInOutSine", &EaseHelper::EaseInOutSine, -0.175571f, 2.618034f},
        {"EaseInExpo", &EaseHelper::EaseInExpo, -0.968750f, 0.000000f},
        {"EaseOutExpo", &EaseHelper::EaseOutExpo, 2.500000f, 2.984375f},
        {"EaseInOutExpo", &EaseHelper::EaseInOutExpo, -0.875000f, 2.968750f},
        {"EaseInCirc", &EaseHelper::EaseInCirc, -0.815757f, 0.600000f},
        {"EaseOutCirc", &EaseHelper::EaseOutCirc, 1.856571f, 2.919184f},
        {"EaseInOutCirc", &EaseHelper::EaseInOutCirc, -0.600000f, 2.833030f},
        {"EaseInBounce", &EaseHelper::EaseInBounce, -0.722500f, 1.790000f},
        {"EaseOutBounce", &EaseHelper::EaseOutBounce, 1.722500f, 2.760000f},
        {"EaseInOutBounce", &EaseHelper::EaseInOutBounce, -0.820000f, 2.545000f},
        {"EaseInBack", &EaseHelper::EaseInBack, -1.320798f, 0.176791f},
        {"EaseOutBack", &EaseHelper::EaseOutBack, 2.628529f, 3.185802f},
        {"EaseInOutBack", &EaseHelper::EaseInOutBack, -1.315334f, 3.370223f},
        {"EaseInElastic", &EaseHelper::EaseInElastic, -1.015625f, -1.500000f},
        {"EaseOutElastic", &EaseHelper::EaseOutElastic, 2.500000f, 3.007812f},
        {"EaseInOutElastic", &EaseHelper::EaseInOutElastic, -1.062500f, 2.968750f},
    };
    // Some expected results lie outside -1 to 3 on purpose: the back and elastic curves overshoot.
    // EaseInBack dips to about -1.32 and EaseOutBack reaches about 3.19. The tolerance allows for
    // float arithmetic against figures given to six decimals.
    for (const auto& c : cases) {
        EXPECT_NEAR(c.f(-1, 3, 0.3f), c.at03, 2e-5f) << c.name;
        EXPECT_NEAR(c.f(-1, 3, 0.8f), c.at08, 2e-5f) << c.name;
    }
}

TEST(EaseHelperTest, EveryValueOnlyFormIsTheCurveFromZeroToOne) {
    // Takes in values below 0 and above 1, both ends, and the first breakpoint of the bounce
    // curve, where the two forms could choose different branches.
    const float values[] = {-0.5f, 0, 0.1f, 0.25f, 1 / 2.75f, 0.5f, 0.7f, 0.9f, 0.99f, 1, 1.5f};
    for (const Curve& c : kCurves) {
        for (float v : values) {
            const float a = c.valueOnly(v);
            const float b = c.startEnd(0, 1, v);
            // Equality is exact, since both forms should do the same arithmetic. Outside the range
            // a circular curve takes the root of a negative number, such as 1 - 1.5 * 1.5, and
            // yields NaN. NaN is unequal even to itself, so two of them are accepted as a match.
            EXPECT_TRUE(a == b || (std::isnan(a) && std::isnan(b))) << c.name << " at " << v;
        }
    }
}

TEST(EaseHelperTest, ClampingAndExactEndPoints) {
    EXPECT_EQ(EaseHelper::Linear(0, 10, 1.5f), 10) << "Linear clamps";
    // 10 * 1.5 * 1.5 = 22.5, so a caller that must not pass the end has to limit the value itself.
    EXPECT_EQ(EaseHelper::EaseInQuad(0, 10, 1.5f), 22.5f) << "the others extrapolate";
    EXPECT_EQ(EaseHelper::Spring(0), 0);
    // At 0 the result is exact, but at 1 it is only compared within float rounding.
    EXPECT_FLOAT_EQ(EaseHelper::Spring(1), 1);
    EXPECT_FLOAT_EQ(EaseHelper::Spring(2), 1) << "Spring clamps";
    // The expo curves have no special case at their ends.
    EXPECT_EQ(EaseHelper::EaseInExpo(0), 0.0009765625f);
    // Both expo curves miss by 2^-10: the rising one starts that far above 0 and this one ends
    // that far below 1. Float holds these powers of two exactly, which allows the exact
    // comparison.
    EXPECT_EQ(EaseHelper::EaseOutExpo(1), 0.9990234375f);
    // Each half of the in-out curve covers half the span, so the miss is halved too, to 2^-11.
    EXPECT_EQ(EaseHelper::EaseInOutExpo(0), 0.00048828125f);
    // The elastic curves and Punch land exactly, also where start + (end - start) would not.
    EXPECT_EQ(EaseHelper::Punch(1, 0), 0);
    EXPECT_EQ(EaseHelper::Punch(1, 1), 0);
    // Rules out a function that passes the two checks above by returning 0 everywhere.
    EXPECT_NE(EaseHelper::Punch(1, 0.5f), 0);
    EXPECT_EQ(EaseHelper::EaseOutElastic(0, 10, 1), 10);
    EXPECT_EQ(EaseHelper::EaseOutElastic(0, 10, 0), 0);
    const float start = 1.1f, end = 3.3f;
    // Guards the test's own premise. If this sum did reach the end exactly, the loop below could
    // not tell a curve that returns the end itself from one that computes it.
    ASSERT_NE(start + (end - start), end) << "a pair whose difference rounds";
    using Ease = float (*)(float, float, float);
    // Naming the pointer type selects the three-argument overload; the bare function name would be
    // ambiguous.
    for (Ease f : {Ease{&EaseHelper::EaseInElastic}, Ease{&EaseHelper::EaseOutElastic},
                   Ease{&EaseHelper::EaseInOutElastic}}) {
        EXPECT_EQ(f(start, end, 0), start);
        EXPECT_EQ(f(start, end, 1), end);
    }
    // The bounce curve is exact where its last arc finishes, and the mirrored one therefore where
    // it begins.
    EXPECT_EQ(EaseHelper::EaseOutBounce(1), 1);
    EXPECT_EQ(EaseHelper::EaseInBounce(0), 0);
}

TEST(EaseHelperTest, SlerpGoesTheShorterWayWithoutWrapping) {
    // A difference of more than half a turn is taken the other way round. From 350 to 10 it is
    // -340, which becomes +20, so halfway is 360 and the end is 370, not 10. Results may thus lie
    // outside 0 to 360. Exactly 180 keeps its direction, while 181 turns into -179.
    const struct {
        float start, end, value, result;
    } cases[] = {
        {350, 10, 0.5f, 360}, {350, 10, 1, 370},       {10, 350, 0.5f, 0}, {10, 350, 1, -10},
        {0, 90, 0.5f, 45},    {-170, 170, 0.5f, -180}, {0, 180, 0.5f, 90}, {0, 181, 1, -179},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(EaseHelper::Slerp(c.start, c.end, c.value), c.result)
            << c.start << " to " << c.end << " at " << c.value;
    }
}

TEST(EaseHelperTest, TheBounceCurvesFourArcs) {
    // Inside each arc, and each arc meeting the ground (1) at its breakpoint.
    const struct {
        float value, result;
    } cases[] = {
        {0, 0},         {0.2f, 0.3025f}, {1 / 2.75f, 1},    {0.5f, 0.765625f},
        {2 / 2.75f, 1}, {0.8f, 0.94f},   {2.5f / 2.75f, 1}, {0.95f, 0.98453125f},
        {1, 1},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(EaseHelper::EaseOutBounce(c.value), c.result, 1e-5f) << c.value;
    // Just before each breakpoint the falling arc is also at the ground.
    for (float b : {1 / 2.75f, 2 / 2.75f, 2.5f / 2.75f})
        EXPECT_NEAR(EaseHelper::EaseOutBounce(std::nextafter(b, 0.0f)), 1, 1e-5f) << b;
    // The start-end form scales the same curve: 10 + 10 * 0.3025 = 13.025.
    EXPECT_NEAR(EaseHelper::EaseOutBounce(10, 20, 0.2f), 13.025f, 1e-4f);
    // The in curve is the out curve mirrored in both directions: at 0.2 it is 1 - 0.94 = 0.06.
    EXPECT_NEAR(EaseHelper::EaseInBounce(0.2f), 1 - EaseHelper::EaseOutBounce(0.8f), 1e-6f);
    // The two halves of the in-out curve meet in the middle of the span.
    EXPECT_NEAR(EaseHelper::EaseInOutBounce(0.5f), 0.5f, 1e-6f);
}

TEST(EaseHelperTest, VectorFormsEaseEachCoordinate) {
    using Platform::Vector3;
    EXPECT_EQ(EaseHelper::EaseOutCirc(Vector3{0, 0, 0}, Vector3{2, 4, 6}, 1), (Vector3{2, 4, 6}));
    // The coordinates have different starts and spans, and z falls while x and y rise, so swapped
    // coordinates or a shared span would show.
    const Vector3 a{1, -2, 3}, b{5, 6, -7};
    for (float v : {0.0f, 0.3f, 1.0f}) {
        const Vector3 in = EaseHelper::EaseInSine(a, b, v);
        // The expected vector is built from the scalar overload, which ties the two forms together
        // without a second table of figures.
        EXPECT_EQ(in,
                  (Vector3{EaseHelper::EaseInSine(a.x, b.x, v), EaseHelper::EaseInSine(a.y, b.y, v),
                           EaseHelper::EaseInSine(a.z, b.z, v)}));
        const Vector3 out = EaseHelper::EaseOutSine(a, b, v);
        EXPECT_EQ(out, (Vector3{EaseHelper::EaseOutSine(a.x, b.x, v),
                                EaseHelper::EaseOutSine(a.y, b.y, v),
                                EaseHelper::EaseOutSine(a.z, b.z, v)}));
    }
}

}  // namespace
