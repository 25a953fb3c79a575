/*
 * Tests the string helpers on UTF-8 text: lengths and ranges counted in UTF-16 units, clipping at
 * whole characters, trimming, case, lenient number parsing with clamping, whole-string regex
 * matching by character, shortest float text and hex. Most checks are tables that print the input
 * when a case fails.
 */
#include "platform/base/Str.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>

using base::Str;

namespace {

const std::string kEmoji = "\xF0\x9F\x98\x80";  // U+1F600, a surrogate pair in UTF-16

TEST(StrTest, Utf16LengthsAndUnits) {
    EXPECT_EQ(Str::utf16Length(""), 0u);
    EXPECT_EQ(Str::utf16Length("abc"), 3u);
    EXPECT_EQ(Str::utf16Length("中文"), 2u);
    EXPECT_EQ(Str::utf16Length("a" + kEmoji), 3u);
    EXPECT_EQ(Str::utf16Length("\xFF\xFE"), 2u);  // stray bytes count one each

    std::string s = "a中" + kEmoji;
    // The UTF-8 byte length of the character holding each UTF-16 unit: 'a' is 1, 中 is 3, both
    // halves of the emoji give the emoji's 4, and past the end gives 0.
    EXPECT_EQ(Str::utf8LengthOfUtf16Unit(s, 0), 1u);
    EXPECT_EQ(Str::utf8LengthOfUtf16Unit(s, 1), 3u);
    EXPECT_EQ(Str::utf8LengthOfUtf16Unit(s, 2), 4u);
    EXPECT_EQ(Str::utf8LengthOfUtf16Unit(s, 3), 4u);
    EXPECT_EQ(Str::utf8LengthOfUtf16Unit(s, 4), 0u);
}

TEST(StrTest, RangesByUtf16Units) {
    std::string s = "ab" + kEmoji + "c";  // units: a b hi lo c
    // Positions and lengths count UTF-16 units. A replaced range touching either half of the pair
    // widens to the whole pair, while a substring drops a pair it cuts. Ranges past the end are
    // clamped: loc 5 or 99 appends, and a SIZE_MAX length runs to the end.
    struct { size_t loc, len; const char* repl; std::string replaced, sub; } cases[] = {
        {0, 1, "X", "Xb" + kEmoji + "c", "a"},
        {1, 0, "X", "aXb" + kEmoji + "c", ""},
        {2, 2, "", "abc", kEmoji},
        {3, 1, "X", "abXc", ""},             // second half of the pair: the whole pair goes
        {2, 1, "X", "abXc", ""},             // first half alone
        {1, 2, "", "ac", "b"},               // ends inside the pair
        {5, 3, "!", "ab" + kEmoji + "c!", ""},
        {99, 1, "!", "ab" + kEmoji + "c!", ""},
        {0, SIZE_MAX, "", "", s},
        {SIZE_MAX, SIZE_MAX, "", s, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Str::replaceUtf16Range(s, c.loc, c.len, c.repl), c.replaced) << c.loc << "," << c.len;
        EXPECT_EQ(Str::substringUtf16(s, c.loc, c.len), c.sub) << c.loc << "," << c.len;
    }
    EXPECT_EQ(Str::substringUtf16("13800138000999", 0, 11), "13800138000");
    EXPECT_EQ(Str::substringUtf16("中文字", 1, 1), "文");
}

// max counts characters, and the ellipsis is one of them: "abcd" with max 3 keeps two letters plus
// "…". Max 0 gives empty text and max 1 gives the ellipsis alone.
TEST(StrTest, ClippedKeepsWholeCharactersThenAnEllipsis) {
    struct Case {
        std::string text;
        size_t max;
        std::string expected;
    } cases[] = {
        {"abc", 3, "abc"},
        {"abcd", 3, "ab…"},
        {"商户名称", 4, "商户名称"},  // 12 bytes, 4 characters: not cut
        {"商户名称很长", 4, "商户名…"},
        {"a😀b😀c", 4, "a😀b…"},
        {"ab\xFF\xFE" "cd", 4, "ab\xFF…"},  // a stray byte is one character
        {"abc", 0, ""},
        {"abc", 1, "…"},
        {"", 5, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Str::clipped(c.text, c.max), c.expected) << c.text << " " << c.max;
}

// The mirror image of clipped: the start is dropped and the ellipsis goes in front, still within
// max characters.
TEST(StrTest, ClippedFrontKeepsTheEndAtWholeCharacters) {
    struct Case {
        std::string text;
        size_t max;
        std::string expected;
    } cases[] = {
        {"abc", 3, "abc"},
        {"abcd", 3, "…cd"},
        {"商户名称", 4, "商户名称"},
        {"很长商户名称", 4, "…户名称"},
        {"a😀b😀c", 4, "…b😀c"},
        {"ab\xFF\x80" "cd", 4, "…\x80" "cd"},  // a stray byte is one character
        {"\x80\x80\x80\x80\x80", 3, "…\x80\x80"},
        {"abc", 0, ""},
        {"abc", 1, "…"},
        {"", 5, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Str::clippedFront(c.text, c.max), c.expected) << c.text << " " << c.max;
}

// Trim also removes the Unicode spaces shown, while upper and lower change ASCII letters and leave
// Chinese text as it is.
TEST(StrTest, TrimAndCase) {
    EXPECT_EQ(Str::trim("  a b \n\t"), "a b");
    EXPECT_EQ(Str::trim("\xE3\x80\x80中\xC2\xA0"), "中");  // U+3000 and U+00A0
    EXPECT_EQ(Str::trim(" \r\n "), "");
    EXPECT_EQ(Str::upper("abZ中"), "ABZ中");
    EXPECT_EQ(Str::lower("AbZ中"), "abz中");
}

// Parsing skips leading whitespace, reads the longest numeric prefix and ignores the rest.
// Out-of-range values clamp to the type's limits: ints to INT_MAX or INT_MIN, double overflow to
// ±DBL_MAX and underflow to 0. The integer parsers stop at "." or "e", so "1e999" gives 1.
TEST(StrTest, NumericValues) {
    struct { const char* text; int i; long long ll; double d; } cases[] = {
        {"42", 42, 42, 42},
        {"  -17abc", -17, -17, -17},
        {"+8", 8, 8, 8},
        {"3.99", 3, 3, 3.99},
        {".5", 0, 0, 0.5},
        {"1e3", 1, 1, 1000},
        {"abc", 0, 0, 0},
        {"", 0, 0, 0},
        {"-", 0, 0, 0},
        {"\n 12", 12, 12, 12},
        {"99999999999", INT_MAX, 99999999999LL, 99999999999.0},
        {"-99999999999", INT_MIN, -99999999999LL, -99999999999.0},
        {"99999999999999999999999", INT_MAX, LLONG_MAX, 1e23},
        {"-99999999999999999999999", INT_MIN, LLONG_MIN, -1e23},
        {"1e999", 1, 1, DBL_MAX},
        {"-1e999", -1, -1, -DBL_MAX},
        {"1e-999", 1, 1, 0},
        {"0.000", 0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Str::intValue(c.text), c.i) << c.text;
        EXPECT_EQ(Str::longLongValue(c.text), c.ll) << c.text;
        EXPECT_DOUBLE_EQ(Str::doubleValue(c.text), c.d) << c.text;
    }
    EXPECT_FLOAT_EQ(Str::floatValue("12.5元"), 12.5f);
    // Float overflow clamps as well, to FLT_MAX rather than infinity.
    EXPECT_EQ(Str::floatValue("1e50"), FLT_MAX);

    // True for the words true and YES, or for text whose leading integer is nonzero; " 000" parses
    // to 0 and so is false.
    for (const char* yes : {"true", "YES", "1", " 7", "-1", "0001"}) EXPECT_TRUE(Str::boolValue(yes)) << yes;
    for (const char* no : {"false", "NO", "0", "", "abc", " 000"}) EXPECT_FALSE(Str::boolValue(no)) << no;
}

TEST(StrTest, MatchesWholeStringAndNeverThrows) {
    EXPECT_TRUE(Str::matches("13800138000", "^1[0-9]{10}$"));
    EXPECT_FALSE(Str::matches("138001380001", "1[0-9]{10}"));  // whole string only
    EXPECT_FALSE(Str::matches("abc", "(unclosed"));
    EXPECT_FALSE(Str::matches("abc", "[z-a]"));
    EXPECT_FALSE(Str::matches(std::string(100000, 'a'), "a*"));
    EXPECT_TRUE(Str::matches("张三", "^[\\u4e00-\\u9fa5]{2,8}$"));
    EXPECT_FALSE(Str::matches("张3", "^[\\u4e00-\\u9fa5]{2,8}$"));
    EXPECT_TRUE(Str::matches("中", "."));  // one character, not three bytes
}

// The shortest text that reads back to the same value in its own type: 0.1f prints as 0.1 as a
// float, but widened to double it shows its full value. At 1e21 the output switches to exponent
// form.
TEST(StrTest, ShortestTextAndHex) {
    EXPECT_EQ(Str::shortest(0.1), "0.1");
    EXPECT_EQ(Str::shortest(0.1f), "0.1");
    EXPECT_EQ(Str::shortest(static_cast<double>(0.1f)), "0.10000000149011612");
    EXPECT_EQ(Str::shortest(100.0), "100");
    EXPECT_EQ(Str::shortest(-2.5), "-2.5");
    EXPECT_EQ(Str::shortest(1e21), "1e+21");
    const unsigned char bytes[] = {0x00, 0x0f, 0xa0, 0xff};
    EXPECT_EQ(Str::hex(bytes, 4), "000fa0ff");
    // A null buffer gives empty text, whatever the length.
    EXPECT_EQ(Str::hex(nullptr, 3), "");
    EXPECT_TRUE(Str::startsWith("http://a", "http"));
    EXPECT_TRUE(Str::endsWith("a.png", ".png"));
}

}  // namespace
