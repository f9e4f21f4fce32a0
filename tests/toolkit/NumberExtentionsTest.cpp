// NumberExtentions: the suffix table, every AbbrivateNum form's suffixes and
// truncations (in a culture that groups with commas, and one that writes a
// decimal comma), ordinals, range tests, powers, the clamped lerp and the
// direction from an angle.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>

#include "platform/device/NumberFormat.h"
#include "toolkit/NumberExtentions.h"

namespace {

using Velmo::Extentions::Numbers::NumberExtentions;
namespace G = Platform::Globalization;

// The current culture is shared by whole tests, not passed to each call, and it decides the
// separators in the texts. Setting it before every test keeps the expected strings independent of
// the machine, and setting it again afterwards keeps de-DE from carrying over.
class NumberExtentionsTest : public ::testing::Test {
protected:
    void SetUp() override { G::SetCurrentCulture("en-US"); }
    void TearDown() override { G::SetCurrentCulture(""); }
};

TEST_F(NumberExtentionsTest, TheSuffixTableRunsKToQThenAaToZz) {
    // Five single letters come first, then 26 * 26 = 676 pairs, 681 entries in all. A pair sits at
    // 5 + 26 * first + second, counting letters from 0: "ds" is 5 + 26 * 3 + 18 = 101, and "zz" is
    // the last, at 680.
    const auto& t = NumberExtentions::CURRENCY_ABBREVATIONS;
    EXPECT_EQ(t[0], "k");
    EXPECT_EQ(t[1], "m");
    EXPECT_EQ(t[2], "b");
    EXPECT_EQ(t[3], "t");
    EXPECT_EQ(t[4], "q");
    EXPECT_EQ(t[5], "aa");
    EXPECT_EQ(t[6], "ab");
    EXPECT_EQ(t[30], "az");
    EXPECT_EQ(t[31], "ba");
    EXPECT_EQ(t[5 + 26 * 3 + 18], "ds");
    EXPECT_EQ(t[680], "zz");
    // A set drops repeats, so the full count means that no two magnitudes share a suffix.
    EXPECT_EQ(std::set<std::string>(t.begin(), t.end()).size(), 681u) << "no suffix twice";
}

TEST_F(NumberExtentionsTest, IntFormShowsWholeThousandsOnly) {
    // The division drops the rest before formatting, so the two decimals are always zeros: 1500
    // gives 1 and reads 1.00k, and 25600 gives 25. Numbers below 1000, which includes every
    // negative one, are printed whole.
    const struct {
        int num;
        const char* text;
    } cases[] = {
        {999, "999"},
        {-5, "-5"},
        {std::numeric_limits<int>::min(), "-2147483648"},
        {1000, "1.00k"},
        {1500, "1.00k"},
        {25600, "25.00k"},
        {999999, "999.00k"},
        {1000000, "1.00m"},
        {12345678, "12.00m"},
        // 999999999 is 1e9 as a float; it stays in the millions rather than read 0.00b.
        {999999999, "999.00m"},
        {1000000000, "1.00b"},
        {std::numeric_limits<int>::max(), "2.00b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberExtentions::AbbrivateNum(c.num), c.text) << c.num;
}

TEST_F(NumberExtentionsTest, FloatFormFloorsThenShowsWholeThousands) {
    const float inf = std::numeric_limits<float>::infinity();
    // Flooring goes downwards, so -0.5 becomes -1 and 999.9 stays at 999. The float nearest to
    // 2e15 is about 26 million below it, so its whole part in quadrillions is 1, not 2. 1e30 is
    // held at the largest 64-bit integer, about 9.22e18, which reads 9.00aa.
    const struct {
        float num;
        const char* text;
    } cases[] = {
        {12.7f, "12"},
        {-0.5f, "-1"},
        {999.9f, "999"},
        {1000.0f, "1.00k"},
        {1500.5f, "1.00k"},
        {2.5e6f, "2.00m"},
        // Beyond the 32-bit range the true whole number is kept...
        {3e9f, "3.00b"},
        {-3e9f, "-3000000000"},
        {2e15f, "1.00q"},
        // ...up to the 64-bit range, where it is held.
        {1e30f, "9.00aa"},
        {std::nanf(""), "NaN"},
        {inf, "\u221e"},
        {-inf, "-\u221e"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberExtentions::AbbrivateNum(c.num), c.text) << c.num;
}

TEST_F(NumberExtentionsTest, UlongFormShowsTheFractionCutToFourCharacters) {
    // The number is formatted with two decimals and then cut to four characters. 12345 loses its
    // second decimal and reads 12.3, and 123456 is cut to "123.", whose trailing point is removed.
    // Rounding comes before the cut, so a number just short of the next suffix can show as 1000 of
    // the lower one.
    const struct {
        std::uint64_t num;
        const char* text;
    } cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1.00k"},
        {1500, "1.50k"},
        {12345, "12.3k"},
        {123456, "123k"},   // "123." loses its point
        {999999, "1000k"},  // 999.999 rounds to 1000.00 before the cut
        {1000000, "1.00m"},
        {999999999999ULL, "1000b"},
        {1000000000000000000ULL, "1.00aa"},
        {std::numeric_limits<std::uint64_t>::max(), "18.4aa"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberExtentions::AbbrivateNum(c.num), c.text) << c.num;
}

TEST_F(NumberExtentionsTest, DoubleFormRoundsSmallNumbersAndCutsLargeOnes) {
    const double inf = std::numeric_limits<double>::infinity();
    // The small and negative numbers are rounded and grouped here, whereas the float form floors
    // them and prints no separators. The largest double is about 1.797e308, or 179.7 times 10^306;
    // that is the 102nd power of a thousand, so its suffix is at index 101, "ds".
    const struct {
        double num;
        const char* text;
    } cases[] = {
        {999.4, "999"},
        {999.5, "1,000"},  // below 1000, so rounded whole with its separator
        {-12345.6, "-12,346"},
        {0.0, "0"},
        {1000.0, "1.00k"},
        {1234.5, "1.23k"},
        {123456.0, "123k"},
        {1e15, "1.00q"},
        {2.5e18, "2.50aa"},
        {std::numeric_limits<double>::max(), "179ds"},  // the last magnitude a double reaches
        {std::nan(""), "NaN"},
        {inf, "\u221e"},
        {-inf, "-\u221e"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberExtentions::AbbrivateNum(c.num), c.text) << c.num;
}

TEST_F(NumberExtentionsTest, TheCulturesSeparatorsStandInForThePoint) {
    // Takes effect for the calls that follow; TearDown replaces it when the test ends.
    G::SetCurrentCulture("de-DE");
    // The argument's type picks the form: the int one drops the 500, and the unsigned 64-bit one
    // on the next line keeps it as a fraction.
    EXPECT_EQ(NumberExtentions::AbbrivateNum(1500), "1,00k");
    EXPECT_EQ(NumberExtentions::AbbrivateNum(std::uint64_t{1500}), "1,50k");
    EXPECT_EQ(NumberExtentions::AbbrivateNum(-12345.6), "-12.346");
    // Only a point is dropped from the ends of the cut number part.
    EXPECT_EQ(NumberExtentions::AbbrivateNum(123456.0), "123,k");
    EXPECT_EQ(NumberExtentions::GetOrderText(12341, true), "12341st") << "no grouping";
}

TEST_F(NumberExtentionsTest, Ordinals) {
    // The last two digits decide first: 11, 12 and 13 take th, so 111 does as well, while 101 goes
    // by its last digit and takes st. With a negative index the remainders are negative, such as
    // -1 for -21, and match none of the special endings.
    const struct {
        int index;
        const char* withNumber;
        const char* alone;
    } cases[] = {
        {0, "0th", "TH"},
        {1, "1st", "ST"},
        {2, "2nd", "ND"},
        {3, "3rd", "RD"},
        {4, "4th", "TH"},
        {11, "11th", "TH"},
        {12, "12th", "TH"},
        {13, "13th", "TH"},
        {19, "19th", "TH"},
        {20, "20th", "TH"},
        {21, "21st", "ST"},
        {22, "22nd", "ND"},
        {23, "23rd", "RD"},
        {101, "101st", "ST"},
        {111, "111th", "TH"},
        {112, "112th", "TH"},
        {1002, "1002nd", "ND"},
        // Remainders of a truncating division are negative: no ending but th.
        {-1, "-1th", "TH"},
        {-21, "-21th", "TH"},
        {-13, "-13th", "TH"},
    };
    for (const auto& c : cases) {
        // The flag adds the number and gives a lower-case ending; without it the ending stands
        // alone in capitals.
        EXPECT_EQ(NumberExtentions::GetOrderText(c.index, true), c.withNumber) << c.index;
        EXPECT_EQ(NumberExtentions::GetOrderText(c.index, false), c.alone) << c.index;
    }
}

TEST_F(NumberExtentionsTest, BetweenTakesIntBoundsAsGivenAndOrdersFloatOnes) {
    // Both bounds are excluded unless the fourth argument is true, which then includes both of
    // them.
    EXPECT_TRUE(NumberExtentions::Between(5, 1, 10));
    EXPECT_FALSE(NumberExtentions::Between(10, 1, 10));
    EXPECT_TRUE(NumberExtentions::Between(10, 1, 10, true));
    EXPECT_FALSE(NumberExtentions::Between(1, 1, 10));
    EXPECT_TRUE(NumberExtentions::Between(1, 1, 10, true));
    EXPECT_FALSE(NumberExtentions::Between(5, 10, 1)) << "reversed int bounds hold nothing";
    EXPECT_FALSE(NumberExtentions::Between(5, 10, 1, true));

    // The float literals select the other overload, which puts its bounds in order first, so 10
    // and 1 mean the same as 1 and 10.
    EXPECT_TRUE(NumberExtentions::Between(5.0f, 10.0f, 1.0f)) << "reversed float bounds work";
    EXPECT_FALSE(NumberExtentions::Between(10.0f, 10.0f, 1.0f));
    EXPECT_TRUE(NumberExtentions::Between(10.0f, 10.0f, 1.0f, true));
    EXPECT_TRUE(NumberExtentions::Between(1.0f, 1.0f, 10.0f, true));
    // Comparisons with NaN are false, so it lies in no range, even an inclusive one.
    EXPECT_FALSE(NumberExtentions::Between(std::nanf(""), 1.0f, 10.0f, true));
}

TEST_F(NumberExtentionsTest, PowMultipliesOneFactorAtATime) {
    // With an exponent of 0 or less there is no factor to multiply, and the result stays at the
    // initial 1. Pow(2, -3) is therefore 1, not an eighth.
    EXPECT_EQ(NumberExtentions::Pow(2, 0), 1);
    EXPECT_EQ(NumberExtentions::Pow(2, -3), 1);
    EXPECT_EQ(NumberExtentions::Pow(2, 10), 1024);
    EXPECT_EQ(NumberExtentions::Pow(-3, 3), -27);
    // The int form keeps the low 32 bits: 2^31 becomes the smallest int, and one more doubling
    // leaves 0. For 10^10 that is 10000000000 - 2 * 4294967296 = 1410065408.
    EXPECT_EQ(NumberExtentions::Pow(2, 31), std::numeric_limits<int>::min()) << "wraps";
    EXPECT_EQ(NumberExtentions::Pow(2, 32), 0);
    EXPECT_EQ(NumberExtentions::Pow(10, 10), 1410065408) << "10^10 mod 2^32";
    EXPECT_FLOAT_EQ(NumberExtentions::Pow(1.5f, 2), 2.25f);
    EXPECT_FLOAT_EQ(NumberExtentions::Pow(1.5f, -1), 1.0f);
    EXPECT_DOUBLE_EQ(NumberExtentions::Pow(0.5, 3), 0.125);
    // The floating forms do not wrap; a product beyond the range of double becomes infinity.
    EXPECT_TRUE(std::isinf(NumberExtentions::Pow(1e200, 2)));
}

TEST_F(NumberExtentionsTest, LerpClampsTAndDirectionsFollowTheAngle) {
    // The first argument is the position between the other two and is held to 0 to 1: 1.5 gives
    // the end and -1 the start. A quarter of the way is 10 + 0.25 * 10 = 12.5.
    EXPECT_DOUBLE_EQ(NumberExtentions::Lerp(1.5f, 10, 20), 20);
    EXPECT_DOUBLE_EQ(NumberExtentions::Lerp(-1, 10, 20), 10);
    EXPECT_DOUBLE_EQ(NumberExtentions::Lerp(0.25f, 10, 20), 12.5);

    // Angles run counter-clockwise from the positive x axis, and negative ones turn the other way,
    // so -90 points down the y axis.
    const struct {
        float deg, x, y;
    } cases[] = {{0, 1, 0}, {90, 0, 1}, {180, -1, 0}, {-90, 0, -1}, {45, 0.70710677f, 0.70710677f}};
    for (const auto& c : cases) {
        const Platform::Vector2 d = NumberExtentions::DegreeToDirection(c.deg);
        // A tolerance is needed because 90 degrees has no exact value in radians, so its cosine
        // comes out near 0 rather than at it. At 0 degrees nothing is rounded, which allows the
        // exact check after the loop.
        EXPECT_NEAR(d.x, c.x, 1e-6f) << c.deg;
        EXPECT_NEAR(d.y, c.y, 1e-6f) << c.deg;
    }
    EXPECT_EQ(NumberExtentions::DegreeToDirection(0).x, 1.0f);
}

}  // namespace
