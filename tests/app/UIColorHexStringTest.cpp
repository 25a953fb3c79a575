/*
 * Checks that UIColorHexString::colorwithHexString reads exactly six hex digits in either case,
 * after dropping surrounding whitespace and a leading "#", "0x", "0X" or "0X#". Any other digit
 * count gives clear.
 */
#include "app/UIColorHexString.h"

#include <gtest/gtest.h>

namespace {

// The accent's digits: ff is 255 (1.0), 55 is 85 and 3c is 60, each over 255.
const ui::Color kAccent = ui::Color::rgba(1.0, 85.0f / 255.0f, 60.0f / 255.0f, 1.0);

TEST(UIColorHexString, SameColourForEverySpellingOfSixDigits) {
    for (const char* text : {"ff553c", "FF553C", "#ff553c", "0xff553c", "0XFF553C", "  ff553c\n", "\t#FF553C \r\n",
                             "0X#ff553c"}) {
        ui::Color c = UIColorHexString::colorwithHexString(text);
        EXPECT_NEAR(c.red, kAccent.red, 1e-6) << text;
        EXPECT_NEAR(c.green, kAccent.green, 1e-6) << text;
        EXPECT_NEAR(c.blue, kAccent.blue, 1e-6) << text;
        EXPECT_EQ(c.alpha, 1.0) << text;
    }
}

TEST(UIColorHexString, ClearForOtherLengths) {
    // Once the prefix is gone, "0x#fff" leaves three digits and "#ff553c0" seven, so both give
    // clear.
    for (const char* text : {"", "fff", "#fff", "ff553", "ff553c0", "#ff553c0", "0x#fff"}) {
        EXPECT_EQ(UIColorHexString::colorwithHexString(text), ui::Color::clear()) << text;
    }
}

TEST(UIColorHexString, ColoursInUse) {
    ui::Color c = UIColorHexString::colorwithHexString("eceff0");
    EXPECT_NEAR(c.red, 236 / 255.0, 1e-6);
    EXPECT_NEAR(c.green, 239 / 255.0, 1e-6);
    EXPECT_NEAR(c.blue, 240 / 255.0, 1e-6);
    EXPECT_EQ(UIColorHexString::colorwithHexString("ffffff"), ui::Color::rgba(1, 1, 1, 1));
}

}  // namespace
