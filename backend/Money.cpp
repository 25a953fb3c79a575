/*
 * Parses and formats amounts of money held as int64 cents.
 */
#include "backend/Money.h"

#include <cstdlib>

namespace {
constexpr int64_t kMaxYuan = 1'000'000'000'000;
}

std::optional<int64_t> Money::parseCents(std::string_view text) {
    auto dot = text.find('.');
    std::string_view whole = text.substr(0, dot);
    // Splits at the first dot. "12." and ".5" are accepted (1200 and 50) but a lone "." is not,
    // and a second dot fails as a third decimal or a non-digit.
    std::string_view fraction = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    if (whole.empty() && fraction.empty()) return std::nullopt;
    if (fraction.size() > 2) return std::nullopt;
    if (dot != std::string_view::npos && fraction.empty() && whole.empty()) return std::nullopt;
    int64_t yuan = 0;
    for (char c : whole) {
        if (c < '0' || c > '9') return std::nullopt;
        yuan = yuan * 10 + (c - '0');
        // Checked after each digit, so yuan stays below 10^13 and yuan * 100 cannot overflow.
        if (yuan > kMaxYuan) return std::nullopt;
    }
    int64_t cents = 0;
    for (size_t i = 0; i < 2; ++i) {
        // A short fraction is padded with '0': "12.5" gives 12 * 100 + 50 = 1250.
        char c = i < fraction.size() ? fraction[i] : '0';
        if (c < '0' || c > '9') return std::nullopt;
        cents = cents * 10 + (c - '0');
    }
    return yuan * 100 + cents;
}

std::string Money::text(int64_t cents) {
    std::string sign = cents < 0 ? "-" : "";
    // Negating INT64_MIN overflows, so the magnitude is taken as -(cents + 1) + 1 in unsigned
    // arithmetic: -5 gives 4 + 1 = 5.
    uint64_t magnitude = cents < 0 ? static_cast<uint64_t>(-(cents + 1)) + 1 : static_cast<uint64_t>(cents);
    std::string fraction = std::to_string(magnitude % 100);
    if (fraction.size() < 2) fraction.insert(0, "0");
    return sign + std::to_string(magnitude / 100) + "." + fraction;
}
