#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Amounts of money as whole cents, so no sum is ever off by a binary fraction.
class Money {
public:
    // "12", "12.5", "012.50" → cents; nothing for a sign, blanks, a third decimal, no digits
    // or an amount past a trillion yuan.
    static std::optional<int64_t> parseCents(std::string_view text);
    // Cents as yuan with two decimals: 1250 → "12.50", -5 → "-0.05".
    static std::string text(int64_t cents);
};
