/*
 * Parses decimal text into its digits and the position of the decimal point, then counts whole
 * cents from those digits and rounds on the digit after them, formatting the result with snprintf.
 */
#include "app/MoneyText.h"

#include <cstdio>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool startsWithWord(std::string_view s, std::string_view word) {
    if (s.size() < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if ((s[i] | 0x20) != word[i]) return false;
    return true;
}

// The decimal digits of a number and where its point falls: value = 0.d1d2d3... x 10^point.
struct Decimal {
    bool negative = false;
    std::string digits;  // no leading zeros; empty for zero
    long long point = 0;
};

std::optional<Decimal> parse(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && isBlank(s[i])) ++i;
    Decimal d;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) d.negative = s[i++] == '-';
    if (startsWithWord(s.substr(i), "nan") || startsWithWord(s.substr(i), "inf")) return std::nullopt;
    size_t integerDigits = 0, fractionDigits = 0;
    for (; i < s.size() && isDigit(s[i]); ++i, ++integerDigits) d.digits += s[i];
    if (i < s.size() && s[i] == '.')
        for (++i; i < s.size() && isDigit(s[i]); ++i, ++fractionDigits) d.digits += s[i];
    // No digit at all ("", "-", "abc") reads as zero.
    if (integerDigits + fractionDigits == 0) return Decimal{};
    long long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        bool negativeExponent = false;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) negativeExponent = s[j++] == '-';
        // Far past any amount either way; the cap keeps the sum from overflowing.
        for (; j < s.size() && isDigit(s[j]); ++j)
            if (exponent < 1000000) exponent = exponent * 10 + (s[j] - '0');
        if (negativeExponent) exponent = -exponent;
    }
    // For "1234.565": digits "1234565", point 4.
    d.point = static_cast<long long>(integerDigits) + exponent;
    size_t lead = d.digits.find_first_not_of('0');
    if (lead == std::string::npos) return Decimal{d.negative, {}, 0};
    d.digits.erase(0, lead);
    // For "0.05": digits "005", point 1; dropping the two leading zeros gives "5", point -1.
    d.point -= static_cast<long long>(lead);
    return d;
}

}  // namespace

std::optional<std::string> MoneyText::twoDecimals(std::string_view text) {
    auto d = parse(text);
    if (!d) return std::nullopt;
    // With at most 12 integer digits the cents have at most 14 digits and fit the unsigned 64-bit
    // count.
    if (d->point > kMaxIntegerDigits) return std::nullopt;
    // The whole cents are the digits up to the second decimal; the next digit rounds them.
    unsigned long long cents = 0;
    // For "1234.565": 6 cent digits give 123456, digits[6] is '5', so 123457 and "1234.57"; for
    // "0.05" one cent digit gives 5, "0.05".
    long long centDigits = d->point + 2;
    for (long long k = 0; k < centDigits; ++k)
        cents = cents * 10 + (k < static_cast<long long>(d->digits.size()) ? d->digits[k] - '0' : 0);
    // A negative count, as for "0.0009" (point -3), leaves 0 cents and no rounding digit.
    if (centDigits >= 0 && centDigits < static_cast<long long>(d->digits.size()) && d->digits[centDigits] >= '5')
        ++cents;
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%s%llu.%02llu", d->negative && cents > 0 ? "-" : "", cents / 100,
                  cents % 100);
    return std::string(buffer);
}
