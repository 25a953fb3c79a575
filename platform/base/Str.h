#pragma once
#include <string>
#include <string_view>

namespace base {

// String helpers with the platform's semantics. Strings are UTF-8; lengths and ranges the
// platform counts in UTF-16 units are counted so here.
class Str {
public:
    static size_t utf16Length(std::string_view s);
    // UTF-8 byte length of the character holding UTF-16 unit `index` (0 when out of range).
    static size_t utf8LengthOfUtf16Unit(std::string_view s, size_t index);
    // Replaces the UTF-16 range [location, location+length) with `replacement`. The range is
    // clamped to the string; a half surrogate pair at either end is replaced whole.
    static std::string replaceUtf16Range(std::string_view s, size_t location, size_t length, std::string_view replacement);
    // The characters wholly inside the UTF-16 range (clamped; a split pair is left out, so a
    // cut to a maximum length never exceeds it).
    static std::string substringUtf16(std::string_view s, size_t location, size_t length);
    // At most `maxCharacters` characters: when longer, the first maxCharacters - 1 and "…".
    // Reads no further than it keeps, so it is cheap on text of any size.
    static std::string clipped(std::string_view s, size_t maxCharacters);
    // The same from the end: "…" and the last maxCharacters - 1 characters.
    static std::string clippedFront(std::string_view s, size_t maxCharacters);
    static std::string trim(std::string_view s);  // blanks and line breaks (incl. U+3000), both ends
    static std::string upper(std::string_view s);
    static std::string lower(std::string_view s);
    // Leading blanks skipped, optional sign, leading digits; 0 when none (saturates).
    static int intValue(std::string_view s);
    static long long longLongValue(std::string_view s);
    static float floatValue(std::string_view s);
    static double doubleValue(std::string_view s);  // overflow gives the largest finite value
    // After blanks, a sign and zeros: "Y", "y", "T", "t" or a digit 1-9 ("true", "yes", "1").
    static bool boolValue(std::string_view s);
    // Whole-string regular-expression match (ECMAScript syntax, by code point: "\\u4e00"
    // escapes work); false on a bad pattern and on text longer than kMaxMatchLength bytes.
    static bool matches(std::string_view s, const std::string& pattern);
    static constexpr size_t kMaxMatchLength = 4096;
    static bool startsWith(std::string_view s, std::string_view prefix);
    static bool endsWith(std::string_view s, std::string_view suffix);
    // Shortest text that round-trips the value ("%@" of a number).
    static std::string shortest(double v);
    static std::string shortest(float v);
    static std::string hex(const unsigned char* bytes, size_t n);  // lower-case
};

}  // namespace base
