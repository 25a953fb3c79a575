/*
 * Provides UTF-8 string helpers that count and cut by characters or by UTF-16 units, plus lenient
 * number and bool parsing and regex matching. All of it rests on decodeAt, which reads one code
 * point and turns any malformed, overlong, surrogate or out-of-range sequence into one byte of
 * U+FFFD. Each walk therefore advances at least one byte, and offsets stay on the original text.
 * Numbers are read from a leading prefix and saturate rather than fail.
 */
#include "platform/base/Str.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <limits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <regex>
#include <vector>

namespace base {

namespace {

struct Char {
    size_t offset;  // byte offset
    size_t bytes;   // UTF-8 length (1 for a stray byte)
    char32_t code;  // U+FFFD for a stray byte
    // Code points above U+FFFF take a surrogate pair in UTF-16, so U+1F600 counts 2 while U+00E9
    // counts 1.
    size_t units() const { return code >= 0x10000 ? 2 : 1; }
};

// Decodes one character at `i`; a malformed sequence counts as one byte of U+FFFD.
Char decodeAt(std::string_view s, size_t i) {
    auto b = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3 and 11110xxx is
    // 4. A continuation byte or 0xF8 and above gives 0, a stray byte.
    size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return {i, 1, 0xFFFD};
    if (n == 1) return {i, 1, b};
    // Keeps the payload bits of the lead byte: 0x7F >> 2 = 0x1F for a two-byte lead, 0x0F for
    // three bytes, 0x07 for four.
    char32_t c = b & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
        auto cb = static_cast<unsigned char>(s[i + k]);
        if ((cb & 0xC0) != 0x80) return {i, 1, 0xFFFD};
        c = (c << 6) | (cb & 0x3F);
    }
    static const char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    // Overlong forms fail the per-length minimum; e.g. C0 80 decodes to 0, which is below 0x80, so
    // it becomes U+FFFD. Values past U+10FFFF and surrogates are rejected the same way.
    if (c < minimum[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {i, 1, 0xFFFD};
    return {i, n, c};
}

std::vector<Char> decode(std::string_view s) {
    std::vector<Char> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        out.push_back(decodeAt(s, i));
        i += out.back().bytes;
    }
    return out;
}

// Byte offsets of a UTF-16 range. `outward`: a split surrogate pair is taken whole;
// otherwise only characters wholly inside the range count.
std::pair<size_t, size_t> byteRange(std::string_view s, size_t location, size_t length, bool outward) {
    // begin and end default to the text's end, so a range starting past the text becomes an empty
    // range there.
    size_t unit = 0, begin = s.size(), end = s.size();
    bool haveBegin = false;
    // A saturating add, so a huge length reaches the end instead of wrapping.
    size_t stop = length > SIZE_MAX - location ? SIZE_MAX : location + length;
    for (size_t i = 0; i < s.size();) {
        Char c = decodeAt(s, i);
        size_t next = unit + c.units();
        // For "a😀b" (units 0, 1-2 and 3) with location 2, outward takes the emoji as begin because
        // its units end at 3 > 2. Inward takes b, because it is the first character whose unit is
        // 3 >= 2.
        if (!haveBegin && (outward ? next > location : unit >= location)) {
            begin = c.offset;
            haveBegin = true;
        }
        // The end works the same way: outward stops at the first character starting at or after
        // stop, inward at the first one reaching past it.
        if (haveBegin && (outward ? unit >= stop : next > stop)) {
            end = c.offset;
            break;
        }
        unit = next;
        i += c.bytes;
    }
    if (!haveBegin) begin = s.size();
    if (end < begin) end = begin;
    return {begin, end};
}

bool isBlank(char32_t c) {
    switch (c) {
        case ' ': case '\t': case '\n': case '\r': case '\v': case '\f':
        case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

bool isAsciiBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The numeric prefix after leading blanks: [sign] digits [. digits] [e [sign] digits].
std::string_view numberPrefix(std::string_view s, bool fraction) {
    size_t i = 0;
    while (i < s.size() && isAsciiBlank(s[i])) ++i;
    size_t start = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    if (fraction) {
        if (i < s.size() && s[i] == '.') {
            size_t j = i + 1, frac = 0;
            while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j, ++frac;
            // A lone "." has no digits and is left unread, while "5." and ".5" both count.
            if (digits + frac > 0) i = j, digits += frac;
        }
        // An exponent is taken only with at least one digit, so "1e" and "1e+" read as "1".
        if (digits > 0 && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
            size_t j = i + 1;
            if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
            size_t exp = 0;
            while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j, ++exp;
            if (exp > 0) i = j;
        }
    }
    // No digits at all, e.g. "-" or " .e5", gives an empty prefix, which callers read as 0.
    if (digits == 0) return {};
    return s.substr(start, i - start);
}

long long integerValue(std::string_view s, long long lo, long long hi) {
    std::string_view p = numberPrefix(s, false);
    if (p.empty()) return 0;
    bool negative = p[0] == '-';
    if (p[0] == '+' || p[0] == '-') p.remove_prefix(1);
    long long v = 0;
    for (char c : p) {
        int d = c - '0';
        if (!negative) {
            // The check runs before multiplying. E.g. with INT_MAX, v 214748364 and digit 8:
            // (2147483647 - 8) / 10 = 214748363 < v, so the result saturates at INT_MAX.
            if (v > (hi - d) / 10) return hi;
            v = v * 10 + d;
        } else {
            // Negatives accumulate downwards so the minimum itself is reachable. Division
            // truncates toward zero, so -2147483648 reads exactly as an int while -2147483649
            // saturates to INT_MIN.
            if (v < (lo + d) / 10) return lo;
            v = v * 10 - d;
        }
    }
    return v;
}

// Roughly floor(log10) of an unsigned decimal text with an optional fraction and exponent.
long long decimalMagnitude(std::string_view p) {
    // Used only to tell overflow from underflow, so a rough exponent is enough: "123.4e5" gives 3
    // - 1 + 5 = 7, and "0.004" gives -3.
    size_t e = p.find_first_of("eE");
    std::string_view mantissa = p.substr(0, e);
    long long exp = 0;
    if (e != std::string_view::npos) {
        std::string_view x = p.substr(e + 1);
        bool neg = !x.empty() && x[0] == '-';
        if (!x.empty() && (x[0] == '-' || x[0] == '+')) x.remove_prefix(1);
        for (char c : x) {
            exp = exp * 10 + (c - '0');
            // Stops growing past 100000 so a long exponent cannot overflow; a value that large
            // already decides the sign.
            if (exp > 100000) break;
        }
        if (neg) exp = -exp;
    }
    size_t dot = mantissa.find('.');
    std::string_view whole = mantissa.substr(0, dot);
    size_t lead = whole.find_first_not_of('0');
    if (lead != std::string_view::npos) return static_cast<long long>(whole.size() - lead) - 1 + exp;
    if (dot == std::string_view::npos) return LLONG_MIN / 2;
    std::string_view frac = mantissa.substr(dot + 1);
    size_t nz = frac.find_first_not_of('0');
    if (nz == std::string_view::npos) return LLONG_MIN / 2;
    return -static_cast<long long>(nz) - 1 + exp;
}

template <class F>
F floating(std::string_view s) {
    std::string_view p = numberPrefix(s, true);
    if (p.empty()) return 0;
    bool negative = p[0] == '-';
    if (p[0] == '+' || p[0] == '-') p.remove_prefix(1);
    F v = 0;
    // The sign was stripped beforehand because from_chars does not take a leading '+'. It is
    // reapplied at the end.
    auto r = std::from_chars(p.data(), p.data() + p.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        // Overflow saturates at the largest finite value; underflow reads as zero.
        v = decimalMagnitude(p) >= 0 ? std::numeric_limits<F>::max() : F(0);
    } else if (r.ec != std::errc()) {
        v = 0;
    }
    return negative ? -v : v;
}

std::wstring toWide(std::string_view s) {
    std::wstring out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        Char c = decodeAt(s, i);
        out.push_back(static_cast<wchar_t>(c.code));
        i += c.bytes;
    }
    return out;
}

template <class F>
std::string shortestText(F v) {
    char buf[64];
    // to_chars without a format gives the shortest text that reads back as the same value, e.g.
    // 0.1 stays "0.1".
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    if (r.ec != std::errc()) return "0";
    return std::string(buf, r.ptr);
}

}  // namespace

std::string Str::clipped(std::string_view s, size_t maxCharacters) {
    if (s.size() <= maxCharacters) return std::string(s);  // never more characters than bytes
    size_t end = 0, count = 0, cut = 0;
    // Walks at most maxCharacters characters. cut remembers where the last one starts, so the
    // ellipsis replaces it and the result stays maxCharacters long.
    while (end < s.size() && count < maxCharacters) {
        if (count + 1 == maxCharacters) cut = end;  // where the ellipsis goes
        end += decodeAt(s, end).bytes;
        ++count;
    }
    if (end >= s.size()) return std::string(s);
    // Zero with a non-empty text gives empty text rather than a lone ellipsis.
    if (maxCharacters == 0) return {};
    // E.g. "héllo!" with 4: cut lands on the second 'l', giving "hél…".
    return std::string(s.substr(0, cut)) + "…";
}

std::string Str::clippedFront(std::string_view s, size_t maxCharacters) {
    if (s.size() <= maxCharacters) return std::string(s);
    if (maxCharacters == 0) return {};
    size_t begin = s.size(), count = 0;
    // Steps back one character at a time, leaving room for the ellipsis, until maxCharacters - 1
    // characters from the end are kept.
    while (begin > 0 && count + 1 < maxCharacters) {
        // Looks back up to four bytes for the lead byte of the character that ends at begin.
        size_t start = begin - 1;
        while (start > 0 && begin - start < 4 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
        // Stray continuation bytes are characters of their own, as decodeAt reads them.
        if (decodeAt(s, start).bytes != begin - start) start = begin - 1;
        begin = start;
        ++count;
    }
    // What is left before is one character: the text has just maxCharacters.
    if (begin == 0 || decodeAt(s, 0).bytes == begin) return std::string(s);
    return "…" + std::string(s.substr(begin));
}

size_t Str::utf16Length(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size();) {
        // Eight ASCII bytes at a time: a server's long text is often plain ASCII.
        if (uint64_t word; i + 8 <= s.size() && (std::memcpy(&word, s.data() + i, 8), (word & 0x8080808080808080u) == 0)) {
            n += 8, i += 8;
            continue;
        }
        Char c = decodeAt(s, i);
        n += c.units();
        i += c.bytes;
    }
    return n;
}

size_t Str::utf8LengthOfUtf16Unit(std::string_view s, size_t index) {
    size_t unit = 0;
    for (size_t i = 0; i < s.size();) {
        Char c = decodeAt(s, i);
        // Both units of a surrogate pair map to the same four-byte character. An index past the
        // end gives 0.
        if (index < unit + c.units()) return c.bytes;
        unit += c.units();
        i += c.bytes;
    }
    return 0;
}

std::string Str::replaceUtf16Range(std::string_view s, size_t location, size_t length, std::string_view replacement) {
    // Outward, so replacing half of a surrogate pair replaces the whole character rather than
    // leaving a broken half.
    auto [begin, end] = byteRange(s, location, length, true);
    std::string out;
    out.reserve(s.size() + replacement.size());
    out.append(s.substr(0, begin)).append(replacement).append(s.substr(end));
    return out;
}

std::string Str::substringUtf16(std::string_view s, size_t location, size_t length) {
    auto [begin, end] = byteRange(s, location, length, false);
    return std::string(s.substr(begin, end - begin));
}

std::string Str::trim(std::string_view s) {
    auto chars = decode(s);
    // Works on decoded characters, so the multi-byte blanks isBlank knows are trimmed as well as
    // ASCII ones.
    size_t first = 0, last = chars.size();
    while (first < last && isBlank(chars[first].code)) ++first;
    while (last > first && isBlank(chars[last - 1].code)) --last;
    if (first == last) return {};
    size_t b = chars[first].offset, e = chars[last - 1].offset + chars[last - 1].bytes;
    return std::string(s.substr(b, e - b));
}

std::string Str::upper(std::string_view s) {
    std::string out(s);
    // ASCII letters only; every other byte, including each byte of a multi-byte character, passes
    // unchanged. lower works the same way.
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string Str::lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// integerValue saturates at INT_MIN and INT_MAX, so the cast never truncates. The leading number
// is read, e.g. " 42abc" gives 42.
int Str::intValue(std::string_view s) { return static_cast<int>(integerValue(s, INT_MIN, INT_MAX)); }

long long Str::longLongValue(std::string_view s) { return integerValue(s, LLONG_MIN, LLONG_MAX); }

float Str::floatValue(std::string_view s) { return floating<float>(s); }

double Str::doubleValue(std::string_view s) { return floating<double>(s); }

bool Str::boolValue(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && isAsciiBlank(s[i])) ++i;
    // Leading zeros are skipped, so "007" is true and "000" or "-0" is false. The first other
    // character decides: Y, y, T, t or 1-9.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    while (i < s.size() && s[i] == '0') ++i;
    if (i >= s.size()) return false;
    char c = s[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

bool Str::matches(std::string_view s, const std::string& pattern) {
    // std::regex recurses per character; very long input could exhaust the stack.
    if (s.size() > kMaxMatchLength) return false;
    try {
        // Matched by code point, so "." is a whole character and "[\\u4e00-\\u9fa5]" works.
        std::wregex re(toWide(pattern), std::regex::ECMAScript);
        // regex_match needs the whole text to match, not just a part of it.
        return std::regex_match(toWide(s), re);
    } catch (...) {
        // An invalid pattern throws, and that failure is reported as no match, as is any other.
        return false;
    }
}

bool Str::startsWith(std::string_view s, std::string_view prefix) { return s.starts_with(prefix); }

bool Str::endsWith(std::string_view s, std::string_view suffix) { return s.ends_with(suffix); }

std::string Str::shortest(double v) { return shortestText(v); }

std::string Str::shortest(float v) { return shortestText(v); }

std::string Str::hex(const unsigned char* bytes, size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    if (!bytes) return out;
    out.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 0xF]);
    }
    return out;
}

}  // namespace base
