#pragma once
#include <optional>
#include <string>
#include <string_view>

// Money the back end sends as decimal text, shown with two decimals. Read as the platform reads
// a number from text (blanks, a sign, digits, a fraction, an exponent; anything else ends it;
// none is 0), and rounded at the cent half away from zero from the decimal digits themselves,
// never through a binary double. Zero shows without a minus sign. A value that is not a number
// ("NaN", "inf") or has more than 12 integer digits has no text.
class MoneyText {
public:
    static constexpr int kMaxIntegerDigits = 12;
    // "1234.57" of "1234.565"; nullopt when the value has no text.
    static std::optional<std::string> twoDecimals(std::string_view text);
};
