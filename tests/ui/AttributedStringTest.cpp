#include "platform/ui/AttributedString.h"

#include "platform/base/Str.h"
#include "platform/ui/TextEngine.h"
#include "platform/ui/Utf16Index.h"

#include <gtest/gtest.h>

using ui::AttributedString;
using ui::Color;
using ui::Font;
using ui::Utf16Index;

TEST(Utf16Index, CountsAndMapsUnitsOfMixedScripts) {
    const std::string s = "a中😀b";  // 1 + 1 + 2 + 1 units; 1 + 3 + 4 + 1 bytes
    EXPECT_EQ(Utf16Index::length(s), 5u);
    struct Case {
        size_t offset;
        bool roundUp;
        size_t bytes;
    } cases[] = {{0, false, 0}, {1, false, 1}, {2, false, 4}, {3, false, 4}, {3, true, 8},
                 {4, false, 8}, {5, false, 9}, {99, false, 9}};
    for (const auto& c : cases) EXPECT_EQ(Utf16Index::byteOffset(s, c.offset, c.roundUp), c.bytes) << c.offset;
}

TEST(Utf16Index, InvalidBytesCountAsOneUnitEach) {
    const std::string broken[] = {std::string("a\xFF\xE4\xB8" "b", 5),  // stray byte, cut-off sequence
                                  "\xC0\xAF",                          // overlong "/"
                                  "\xED\xA0\x80", std::string("x\0y", 3)};  // a lone surrogate, a NUL
    const size_t units[] = {5, 2, 3, 3};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Utf16Index::length(broken[i]), units[i]) << i;
        // Pango gets the text with each bad byte replaced by one character, so ranges still line up.
        EXPECT_EQ(Utf16Index::length(ui::TextEngine::validText(broken[i])), units[i]) << i;
    }
    EXPECT_EQ(Utf16Index::length(""), 0u);
    // Byte offsets agree with the base layer's UTF-16 substrings, broken text included.
    for (const std::string& s : {std::string("a中😀b"), broken[0], broken[1], broken[2]})
        for (size_t offset = 0; offset <= Utf16Index::length(s); ++offset)
            EXPECT_EQ(Utf16Index::byteOffset(s, offset), base::Str::substringUtf16(s, 0, offset).size()) << offset;
}

TEST(AttributedString, RunsCountUtf16UnitsOverChineseAndEmoji) {
    AttributedString text("合计: 😀¥340");
    EXPECT_EQ(text.length(), 10u);
    text.addColor(Color::redColor(), 3, 7);  // from the blank to the end
    text.addFont(Font::systemFont(14), 4, 2);  // exactly the emoji
    EXPECT_FALSE(text.colorAt(2));
    EXPECT_EQ(text.colorAt(3), Color::redColor());
    EXPECT_EQ(text.colorAt(9), Color::redColor());
    EXPECT_FALSE(text.colorAt(10));
    EXPECT_FALSE(text.fontAt(3));
    EXPECT_EQ(text.fontAt(5), Font::systemFont(14));
    EXPECT_FALSE(text.fontAt(6));
}

TEST(AttributedString, LaterRunsWinWhereTheyOverlap) {
    AttributedString text("abcdef");
    text.addColor(Color::blueColor(), 2, 2);
    text.addColor(Color::redColor(), 0, 6);
    text.addColor(Color::greenColor(), 4, 1);
    EXPECT_EQ(text.colorAt(2), Color::redColor());
    EXPECT_EQ(text.colorAt(4), Color::greenColor());
    EXPECT_EQ(text.colorAt(5), Color::redColor());
}

TEST(AttributedString, RangesPastTheEndAreCutToTheText) {
    AttributedString text("订单");
    text.addColor(Color::redColor(), 1, 50);
    text.addColor(Color::blueColor(), 2, 1);  // starts at the end: nothing to style
    text.addFont(Font::systemFont(9), 0, 0);
    ASSERT_EQ(text.runs().size(), 1u);
    EXPECT_EQ(text.runs()[0].location, 1u);
    EXPECT_EQ(text.runs()[0].length, 1u);
}

TEST(AttributedString, AppendShiftsTheOtherRuns) {
    AttributedString first("¥😀");
    first.addColor(Color::blueColor(), 0, 1);
    AttributedString second("340");
    second.addFont(Font::boldSystemFont(12), 1, 2);
    first.append(second);
    EXPECT_EQ(first.string(), "¥😀340");
    EXPECT_EQ(first.length(), 6u);
    EXPECT_EQ(first.colorAt(0), Color::blueColor());
    EXPECT_FALSE(first.fontAt(3));
    EXPECT_EQ(first.fontAt(4), Font::boldSystemFont(12));
    EXPECT_EQ(first.fontAt(5), Font::boldSystemFont(12));
}
