// The text form of vectors: two decimals and a point in every culture.

#include <gtest/gtest.h>

#include <clocale>

#include "platform/math/VectorText.h"

namespace {

TEST(VectorTextTest, TwoDecimalsRoundedWithAPoint) {
    EXPECT_EQ(Platform::ToString(Platform::Vector3{1, -2.5f, 0}), "(1.00, -2.50, 0.00)");
    EXPECT_EQ(Platform::ToString(Platform::Vector3{0.125f, 1234.5678f, -0.004f}),
              "(0.12, 1234.57, -0.00)");
    EXPECT_EQ(Platform::ToString(Platform::Vector2{3, 0.5f}), "(3.00, 0.50)");
    // The C library's locale does not reach the text either.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
        EXPECT_EQ(Platform::ToString(Platform::Vector3{1.5f, 0, 0}), "(1.50, 0.00, 0.00)");
        std::setlocale(LC_NUMERIC, "C");
    }
}

}  // namespace
