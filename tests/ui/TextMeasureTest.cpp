/*
 * Checks TextMeasure's one-line, wrapped and line-limited sizes for plain and attributed strings
 * mostly against each other, through proportions and inequalities, rather than against fixed pixel
 * widths. The CJK cases rely on the text engine resolving every family to one configured face in
 * which those glyphs are one em wide. Empty text measures zero, invalid UTF-8 is still measured,
 * and measuring from several threads at once must give the same size as a single call.
 */
#include "platform/ui/TextEngine.h"
#include "platform/ui/TextMeasure.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <thread>
#include <vector>

using ui::AttributedString;
using ui::Font;
using ui::Size;
using ui::TextMeasure;

TEST(TextMeasure, OneLineGrowsWithTheTextAndKeepsItsHeight) {
    Font font = Font::systemFont(14);
    Size a = TextMeasure::sizeOneLine("8", font), b = TextMeasure::sizeOneLine("88", font),
         c = TextMeasure::sizeOneLine("888 888 888 888 888 888 888 888 888 888", font);
    EXPECT_GT(a.width, 0);
    // Two equal glyphs measure twice one within 0.01, so no per-string padding is added to the
    // width.
    EXPECT_NEAR(b.width, 2 * a.width, 0.01);
    EXPECT_GT(c.width, 200);
    EXPECT_GT(a.height, 14);
    // A line is taller than the point size but less than 1.6 times it, and its height does not
    // depend on the text's length.
    EXPECT_LT(a.height, 14 * 1.6);
    EXPECT_EQ(a.height, c.height);
}

TEST(TextMeasure, ChineseGlyphsAreOneEmWideInTheConfiguredFace) {
    for (const Font& font : {Font::systemFont(14), Font::boldSystemFont(16), Font::named("HelveticaNeue", 12)})
        EXPECT_EQ(ui::TextEngine::shared().resolvedFamily(font), "WenQuanYi Micro Hei") << font.family;
    for (double size : {12.0, 14.0, 17.0}) {
        Size s = TextMeasure::sizeOneLine("订单管理", Font::systemFont(size));
        // Four CJK glyphs at s points measure 4·s within 0.5, for example 48 at 12 points.
        EXPECT_NEAR(s.width, 4 * size, 0.5) << size;
    }
    // Every family maps to the same face.
    EXPECT_EQ(TextMeasure::sizeOneLine("订单管理abc", Font::named("HelveticaNeue", 14)),
              TextMeasure::sizeOneLine("订单管理abc", Font::systemFont(14)));
}

TEST(TextMeasure, SizeScalesWithThePointSize) {
    Size small = TextMeasure::sizeOneLine("合计: ¥340", Font::systemFont(12));
    Size big = TextMeasure::sizeOneLine("合计: ¥340", Font::systemFont(24));
    // Doubling from 12 to 24 points doubles both width and height within half a point.
    EXPECT_NEAR(big.width, 2 * small.width, 0.5);
    EXPECT_NEAR(big.height, 2 * small.height, 0.5);
}

TEST(TextMeasure, EmptyTextHasNoSize) {
    EXPECT_EQ(TextMeasure::sizeOneLine("", Font::systemFont(14)), (Size{0, 0}));
    EXPECT_EQ(TextMeasure::boundingSize("", Font::systemFont(14), 100), (Size{0, 0}));
    EXPECT_EQ(TextMeasure::boundingSize(AttributedString(""), Font::systemFont(14), 100), (Size{0, 0}));
}

TEST(TextMeasure, WrappingAtAWidthAddsLines) {
    Font font = Font::systemFont(14);
    const std::string name = "双人套餐 含饮料两杯 小食一份 周末节假日通用 需提前一天预约";
    Size line = TextMeasure::sizeOneLine(name, font);
    Size wrapped = TextMeasure::boundingSize(name, font, 120);
    // At 120 points the text must need at least three lines, measured as three one-line heights
    // less 0.5.
    EXPECT_LE(wrapped.width, 120);
    EXPECT_GE(wrapped.height, 3 * line.height - 0.5);
    // Width to spare: one line, as measured on one line.
    EXPECT_EQ(TextMeasure::boundingSize(name, font, line.width + 10), line);
    // The largest float means unbounded.
    EXPECT_EQ(TextMeasure::boundingSize(name, font, FLT_MAX), line);
    // A word longer than the width breaks between characters instead of overflowing.
    Size word = TextMeasure::boundingSize("ABCDEFGHIJKLMNOPQRSTUVWXYZ", font, 60);
    EXPECT_LE(word.width, 60);
    EXPECT_GT(word.height, line.height * 2);
}

// A run with no place to break (a hostile server's "msg") is cut between characters, which
// keeps its layout linear in its length (bench_hostile_answer) and its size as before; text
// with ordinary words keeps wrapping at words.
TEST(TextMeasure, ALongUnbrokenRunWrapsBetweenCharacters) {
    Font font = Font::systemFont(13);
    const std::string run(3000, 'x');
    // The 3000-character run of "x" has no break point, so word wrap falls back to breaking
    // between characters and matches charWrap exactly; text with spaces must still differ between
    // the two modes.
    Size byWord = TextMeasure::sizeThatFits(run, font, 238, 0, ui::LineBreakMode::wordWrap);
    EXPECT_EQ(byWord, TextMeasure::sizeThatFits(run, font, 238, 0, ui::LineBreakMode::charWrap));
    EXPECT_LE(byWord.width, 238);
    const std::string words = "订单 " + std::string(40, 'y') + " " + std::string(40, 'z');
    EXPECT_NE(TextMeasure::sizeThatFits(words, font, 238, 0, ui::LineBreakMode::wordWrap),
              TextMeasure::sizeThatFits(words, font, 238, 0, ui::LineBreakMode::charWrap));
}

TEST(TextMeasure, LineBreaksCountOnOneLine) {
    Font font = Font::systemFont(14);
    // sizeOneLine still honours newlines: "a\nb" is twice the height of "a".
    EXPECT_NEAR(TextMeasure::sizeOneLine("a\nb", font).height, 2 * TextMeasure::sizeOneLine("a", font).height, 0.5);
}

TEST(TextMeasure, AttributedRunsChangeTheSize) {
    Font base = Font::systemFont(12);
    AttributedString plain("合计: ¥340");
    AttributedString styled("合计: ¥340");
    // addFont takes a location and a length: 5 units from offset 3 are set at 24 points, so the
    // string gets wider and its single line becomes as tall as a 24-point line.
    styled.addFont(Font::systemFont(24), 3, 5);
    Size p = TextMeasure::boundingSize(plain, base, 300), s = TextMeasure::boundingSize(styled, base, 300);
    EXPECT_EQ(p, TextMeasure::boundingSize("合计: ¥340", base, 300));
    EXPECT_GT(s.width, p.width);
    EXPECT_NEAR(s.height, TextMeasure::sizeOneLine("¥", Font::systemFont(24)).height, 0.5);
    // A colour alone changes nothing; a run over an emoji's two units is valid.
    AttributedString coloured("合计: 😀");
    // Offset 4, length 2 covers exactly the emoji's surrogate pair, after four single-unit
    // characters.
    coloured.addColor(ui::Color::redColor(), 4, 2);
    EXPECT_EQ(TextMeasure::boundingSize(coloured, base, 300), TextMeasure::boundingSize("合计: 😀", base, 300));
}

TEST(TextMeasure, InvalidUtf8IsMeasuredNotRejected) {
    // The explicit length 6 keeps the invalid bytes in the string; they must add width, not be
    // dropped.
    Size s = TextMeasure::sizeOneLine(std::string("ab\xFF\xFE" "cd", 6), Font::systemFont(14));
    EXPECT_GT(s.width, TextMeasure::sizeOneLine("abcd", Font::systemFont(14)).width);
    AttributedString bad(std::string("\xE4\xB8" "x", 3));
    // The string starts with an incomplete multibyte sequence, so the font range need not line up
    // with whole characters; the 30-point run must still raise the height above 30.
    bad.addFont(Font::systemFont(30), 1, 2);
    EXPECT_GT(TextMeasure::boundingSize(bad, Font::systemFont(10), 300).height, 30);
}

TEST(TextMeasure, MeasuringFromManyThreadsAgrees) {
    Font font = Font::systemFont(14);
    const std::string text = "订单详情 Order 1234567890";
    Size expected = TextMeasure::boundingSize(text, font, 90);
    std::vector<std::thread> threads;
    std::vector<int> mismatches(4, 0);
    // Four threads each measure 50 times and count mismatches in their own slot, so no counter is
    // shared.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i)
                if (!(TextMeasure::boundingSize(text, font, 90) == expected)) ++mismatches[t];
        });
    for (auto& th : threads) th.join();
    for (int m : mismatches) EXPECT_EQ(m, 0);
}

TEST(TextMeasure, SizeThatFitsHonoursTheLineLimit) {
    Font font = Font::systemFont(14);
    const std::string name = "双人套餐 含饮料两杯 小食一份 周末节假日通用 需提前一天预约";
    double line = TextMeasure::sizeOneLine("订", font).height;
    // A line limit of 0 means no limit, giving the same size as boundingSize.
    EXPECT_EQ(TextMeasure::sizeThatFits(name, font, 120, 0), TextMeasure::boundingSize(name, font, 120));
    for (auto mode : {ui::LineBreakMode::truncateTail, ui::LineBreakMode::truncateMiddle, ui::LineBreakMode::wordWrap,
                      ui::LineBreakMode::charWrap, ui::LineBreakMode::clip}) {
        Size two = TextMeasure::sizeThatFits(name, font, 120, 2, mode);
        EXPECT_NEAR(two.height, 2 * line, 0.5) << int(mode);
        EXPECT_LE(two.width, 120) << int(mode);
        Size one = TextMeasure::sizeThatFits(name, font, 120, 1, mode);
        EXPECT_NEAR(one.height, line, 0.5) << int(mode);
        EXPECT_LE(one.width, 120) << int(mode);
    }
    // The limit counts lines of the whole text, not of each paragraph.
    EXPECT_NEAR(TextMeasure::sizeThatFits("a\nb\nc\nd", font, 120, 2).height, 2 * line, 0.5);
    // A width of -1 means no width limit; with clip and a limit of 3, four newline-separated lines
    // measure as three.
    EXPECT_NEAR(TextMeasure::sizeThatFits("a\nb\nc\nd", font, -1, 3, ui::LineBreakMode::clip).height, 3 * line, 0.5);
    // Without a width one line is as long as the text.
    EXPECT_EQ(TextMeasure::sizeThatFits(name, font, -1, 1), TextMeasure::sizeOneLine(name, font));
}
