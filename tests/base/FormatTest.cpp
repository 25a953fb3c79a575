/*
 * Table tests cover the printf-like formatter that takes a vector of FormatArg values. %@ prints
 * any argument as text. Null-like values print as "(null)", and JSON containers print in an
 * indented form with brackets. Numeric conversions accept floats, strings and out-of-range values.
 * A format that is malformed or short of arguments is left as written instead of throwing. A last
 * test checks stringWithFormat with mixed argument types.
 */
#include "platform/base/Format.h"

#include <gtest/gtest.h>

#include <climits>

using base::FormatArg;
using base::Json;

namespace {

// A null expected string means the row checks only that the output length stays bounded.
struct Case {
    const char* fmt;
    std::vector<FormatArg> args;
    const char* expected;
};

TEST(FormatTest, PrintsLikeThePlatform) {
    // %d truncates toward zero and clamps 1e300 to the largest 64-bit value. For -1, %u gives
    // 32-bit all-ones and %lu gives 64-bit all-ones.
    const Case cases[] = {
        {"%@", {std::string("abc")}, "abc"},
        {"%@", {Json()}, "(null)"},
        {"%@", {std::optional<std::string>()}, "(null)"},
        {"%@", {static_cast<const char*>(nullptr)}, "(null)"},
        {"%@", {0.1f}, "0.1"},
        {"%@", {0.1}, "0.1"},
        {"%@", {1.5f}, "1.5"},
        {"%@", {2.0}, "2"},
        {"%@", {9007199254740993LL}, "9007199254740993"},
        {"%@", {ULLONG_MAX}, "18446744073709551615"},
        {"%@", {true}, "1"},
        {"%@", {Json::array()}, "(\n)"},
        {"%@", {Json{{"a", 1}, {"b c", "x y"}}}, "{\n    a = 1;\n    \"b c\" = \"x y\";\n}"},
        {"%@", {Json{{"l", {1, nullptr}}}}, "{\n    l = (\n        1,\n        <null>\n    );\n}"},
        {"%d|%i|%zi|%ld|%lu", {1, -2, 3UL, -4L, 5UL}, "1|-2|3|-4|5"},
        {"%d", {3.9}, "3"},
        {"%d", {-3.9f}, "-3"},
        {"%d", {1e300}, "9223372036854775807"},
        {"%d", {std::string("42abc")}, "42"},
        {"%f", {1.5}, "1.500000"},
        {"%f", {0.1f}, "0.100000"},
        {"%.2f", {3.14159}, "3.14"},
        {"%.2f", {7}, "7.00"},
        {"%.0f", {2.5}, "2"},
        {"%s", {"text"}, "text"},
        {"100%%", {}, "100%"},
        {"¥%d X %d", {12, 3}, "¥12 X 3"},
        {"订单号: %@", {"A1"}, "订单号: A1"},
        {"%5d|%-3d|%03d", {42, 7, 5}, "   42|7  |005"},
        {"%lu", {-1}, "18446744073709551615"},
        {"%u", {-1}, "4294967295"},
        {"%x", {255}, "ff"},
        // Bad or short formats never throw.
        {"%@ %@", {"one"}, "one "},
        {"%d", {}, ""},
        {"50%", {}, "50%"},
        {"%.", {1}, "%."},
        {"%k", {1}, "%k"},
        {"%999999999d", {1}, nullptr},
    };
    for (const auto& c : cases) {
        std::string got = base::formatWithArgs(c.fmt, c.args);
        // The huge-width row needs only an output of at most 1001 characters, so the width is
        // capped, not honoured.
        if (c.expected) EXPECT_EQ(got, c.expected) << c.fmt;
        else EXPECT_LE(got.size(), 1001u) << c.fmt;
    }
}

TEST(FormatTest, StringWithFormatTakesMixedArguments) {
    std::optional<std::string> none;
    EXPECT_EQ(base::stringWithFormat("%@/Image/shoppic/%@", std::string("http://h"), "p.jpg"), "http://h/Image/shoppic/p.jpg");
    // %.1f turns 2.25 into 2.2 because printf rounds an exact half to even, and %@ prints 3.0f as
    // "3".
    EXPECT_EQ(base::stringWithFormat("%@-%d-%.1f-%@", none, 5, 2.25, 3.0f), "(null)-5-2.2-3");
}

}  // namespace
