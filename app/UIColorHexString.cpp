/*
 * Turns six hexadecimal digits, optionally after "0x" or "#", into an opaque colour, dividing each
 * byte channel by 255.
 */
#include "app/UIColorHexString.h"

#include "platform/base/Str.h"

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads two upper-case hexadecimal digits; a non-digit ends the number early, as scanning does.
int hexPair(const std::string& s, size_t at) {
    int value = 0;
    for (size_t i = at; i < at + 2; ++i) {
        int d = hexDigit(s[i]);
        if (d < 0) break;
        value = value * 16 + d;
    }
    return value;
}

}  // namespace

ui::Color UIColorHexString::colorwithHexString(const std::string& text) {
    std::string s = base::Str::upper(base::Str::trim(text));
    // The first length check runs before the prefixes are cut and the second after. For example,
    // "#ff553c" is upper-cased, passes both checks, and gives channels 255, 85 and 60 over 255,
    // about 1.0, 0.333 and 0.235.
    if (s.size() < 6) return ui::Color::clear();
    if (base::Str::startsWith(s, "0X")) s = s.substr(2);
    if (base::Str::startsWith(s, "#")) s = s.substr(1);
    if (s.size() != 6) return ui::Color::clear();
    auto channel = [&](size_t at) { return static_cast<double>(static_cast<float>(hexPair(s, at)) / 255.0f); };
    return ui::Color::rgba(channel(0), channel(2), channel(4), 1.0);
}
