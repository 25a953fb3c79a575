/*
 * Checks that AttributString::NSString joins two texts and hands the result to a callback. Only
 * the second text's span gets the size and colour. When that text also occurs inside the first,
 * its first occurrence is the one styled.
 */
#include "app/AttributString.h"

#include <gtest/gtest.h>

namespace {

TEST(AttributString, OnlyTheSecondPartIsStyled) {
    ui::AttributedString got;
    AttributString::NSString("合计:", " ¥340", 14, ui::Color::redColor(), [&](ui::AttributedString& s) { got = s; });
    EXPECT_EQ(got.string(), "合计: ¥340");
    ASSERT_TRUE(got.colorAt(3).has_value());
    EXPECT_EQ(*got.colorAt(3), ui::Color::redColor());
    EXPECT_EQ(got.fontAt(7)->pointSize, 14);
    // Index 2 is the last character of the first text and stays plain.
    EXPECT_FALSE(got.colorAt(2).has_value());
    EXPECT_FALSE(got.fontAt(0).has_value());
}

TEST(AttributString, SecondTextInsideTheFirstStylesItsFirstOccurrence) {
    ui::AttributedString got;
    AttributString::NSString("ab-ab", "ab", 10, ui::Color::blueColor(), [&](ui::AttributedString& s) { got = s; });
    EXPECT_EQ(got.string(), "ab-abab");
    EXPECT_TRUE(got.colorAt(0).has_value());
    // Index 5 starts the appended "ab", which stays plain because the earlier match took the
    // style.
    EXPECT_FALSE(got.colorAt(5).has_value());
}

}  // namespace
