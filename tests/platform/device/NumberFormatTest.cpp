// NumberFormat: the current culture's separators, grouping and signs, the
// rounding of halves, non-finite values, and the device's locale.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/device/NumberFormat.h"

namespace G = Platform::Globalization;

namespace {

// Restores the device's culture (and the environment it was read from) after each test.
class NumberFormatTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
            const char* v = std::getenv(var);
            // The value is copied because a later setenv may invalidate the pointer from getenv. A
            // variable that was not set is kept as nullopt, which differs from one set to an empty
            // text.
            saved_.emplace_back(var, v ? std::optional<std::string>(v) : std::nullopt);
        }
    }
    void TearDown() override {
        for (const auto& [var, value] : saved_) {
            if (value)
                ::setenv(var, value->c_str(), 1);
            else
                ::unsetenv(var);
        }
        // This comes after the variables are restored, because an empty name reads the culture
        // from the environment. In the other order the test's own values would stay in force.
        G::SetCurrentCulture("");
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_F(NumberFormatTest, SeparatorsAndGroupingFollowTheCulture) {
    // Each value is written once with two decimals and once grouped with none. The fixed form has
    // no group separators, even in 1234567.00. Indian English groups the last three digits and
    // then pairs, giving 12,34,567, and French separates groups with a narrow no-break space.
    const struct {
        const char* culture;
        double value;
        const char* fixed2;
        const char* grouped0;
    } cases[] = {
        {"en-US", 1234.567, "1234.57", "1,235"},
        {"en-US", -12345.6, "-12345.60", "-12,346"},
        {"en-US", 1234567.0, "1234567.00", "1,234,567"},
        {"de-DE", 1234.567, "1234,57", "1.235"},
        {"de-DE", -12345.6, "-12345,60", "-12.346"},
        {"de_DE", 1.5, "1,50", "2"},
        {"fr-FR", 1234567.0, "1234567,00", "1\u202f234\u202f567"},
        {"en-IN", 1234567.0, "1234567.00", "12,34,567"},
        {"", -12345.6, "-12345.60", "-12,346"},
        // Egypt's Arabic writes Arabic-Indic digits of its own; here the Latin
        // ones, with the separators it uses beside them.
        {"ar-EG", 1234.5, "1234.50", "1,235"},
    };
    for (const auto& c : cases) {
        G::SetCurrentCulture(c.culture);
        EXPECT_EQ(G::FormatFixed(c.value, 2), c.fixed2) << c.culture << " " << c.value;
        EXPECT_EQ(G::FormatGrouped(c.value, 0), c.grouped0) << c.culture << " " << c.value;
    }
}

TEST_F(NumberFormatTest, IntegersHaveNoGroupingAndTheCulturesMinus) {
    G::SetCurrentCulture("en-US");
    EXPECT_EQ(G::FormatInteger(0), "0");
    EXPECT_EQ(G::FormatInteger(-2147483648LL), "-2147483648");
    // The largest 64-bit integer has more digits than a double holds; going through one would end
    // in 808 instead of 807.
    EXPECT_EQ(G::FormatInteger(std::numeric_limits<std::int64_t>::max()), "9223372036854775807");
    G::SetCurrentCulture("sv-SE");
    EXPECT_EQ(G::FormatInteger(-12345), "\u221212345") << "Swedish writes a true minus sign";
}

TEST_F(NumberFormatTest, HalvesRoundAwayFromZeroAsTheNumberIsWritten) {
    G::SetCurrentCulture("en-US");
    const struct {
        double value;
        const char* fixed2;
        const char* grouped0;
    } cases[] = {
        {2.5, "2.50", "3"},
        {-2.5, "-2.50", "-3"},
        {0.125, "0.13", "0"},
        {-0.125, "-0.13", "-0"},
        {1.005, "1.01", "1"},
        {999.995, "1000.00", "1,000"},
        {999.4, "999.40", "999"},
        {0.0, "0.00", "0"},
        {1e20, "100000000000000000000.00", "100,000,000,000,000,000,000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(G::FormatFixed(c.value, 2), c.fixed2) << c.value;
        EXPECT_EQ(G::FormatGrouped(c.value, 0), c.grouped0) << c.value;
    }
    EXPECT_EQ(G::FormatFixed(1.23456, 0), "1");
    EXPECT_EQ(G::FormatFixed(1.23456, 4), "1.2346");
}

TEST_F(NumberFormatTest, NonFiniteAndHugeValues) {
    G::SetCurrentCulture("en-US");
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(G::FormatGrouped(std::nan(""), 0), "NaN");
    EXPECT_EQ(G::FormatGrouped(inf, 0), "\u221e");
    EXPECT_EQ(G::FormatGrouped(-inf, 0), "-\u221e");
    const std::string max = G::FormatFixed(std::numeric_limits<double>::max(), 2);
    // The largest double is about 1.8e308, which takes 309 digits before the point. Adding ".00"
    // makes 312 characters, so the result must not be cut to a smaller buffer.
    EXPECT_EQ(max.size(), 309u + 3u) << "309 digits, the point and two decimals";
    EXPECT_EQ(max.substr(0, 6), "179769");
}

TEST_F(NumberFormatTest, TheDeviceLocaleComesFromTheEnvironment) {
    // LC_ALL wins over LANG, even when it is "C". The codeset and the "@euro" modifier are dropped
    // and the underscore becomes a hyphen. "C", "POSIX" and no setting at all give the culture
    // with the empty name.
    const struct {
        const char* lcAll;
        const char* lang;
        const char* culture;
        const char* grouped;
    } cases[] = {
        {"de_DE.UTF-8", "en_US.UTF-8", "de-DE", "12.346"},
        {nullptr, "fr_FR.UTF-8@euro", "fr-FR", "12\u202f346"},
        {"C", "de_DE.UTF-8", "", "12,346"},
        {nullptr, "POSIX", "", "12,346"},
        {nullptr, nullptr, "", "12,346"},
    };
    for (const auto& c : cases) {
        ::unsetenv("LC_NUMERIC");
        // A null entry means the variable is absent, which is not the same as empty, so it is
        // unset and not written as "".
        c.lcAll ? ::setenv("LC_ALL", c.lcAll, 1) : ::unsetenv("LC_ALL");
        c.lang ? ::setenv("LANG", c.lang, 1) : ::unsetenv("LANG");
        // The environment is read again by this call, so it has to follow the changes to the
        // variables.
        G::SetCurrentCulture("");
        EXPECT_EQ(G::GetCurrentCulture(), c.culture) << c.lcAll << " / " << c.lang;
        EXPECT_EQ(G::FormatGrouped(12345.6, 0), c.grouped) << c.lcAll << " / " << c.lang;
    }
    // A culture set by name is used whatever the environment says, and is reported in the
    // hyphenated form.
    G::SetCurrentCulture("de_DE");
    EXPECT_EQ(G::GetCurrentCulture(), "de-DE");
}

}  // namespace
