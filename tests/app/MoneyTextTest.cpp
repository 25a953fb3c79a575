#include "app/MoneyText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(MoneyText, RoundsTheDecimalTextAtTheCent) {
    struct Case {
        const char* text;
        std::optional<std::string> shown;
    } cases[] = {
        // Halves away from zero from the digits, where a double would round down.
        {"1.005", "1.01"},
        {"2.675", "2.68"},
        {"0.005", "0.01"},
        {"-1.005", "-1.01"},
        {"1.00499999", "1.00"},
        {"1234.567", "1234.57"},
        {"16777217.01", "16777217.01"},
        {"12.5", "12.50"},
        {"88", "88.00"},
        {".5", "0.50"},
        {"5.", "5.00"},
        {"0.999", "1.00"},
        // No minus on zero.
        {"-0.004", "0.00"},
        {"-0", "0.00"},
        {"-0.005", "-0.01"},
        // Read as the platform reads a number from text.
        {"  12.345abc", "12.35"},
        {"+3", "3.00"},
        {"abc", "0.00"},
        {"", "0.00"},
        {"-", "0.00"},
        {"1,234.5", "1.00"},
        {"1.5e2", "150.00"},
        {"2.675E0", "2.68"},
        {"123456e-5", "1.23"},
        {"5e-3", "0.01"},
        {"4e-3", "0.00"},
        {"1e-999999999999", "0.00"},
        {"1e", "1.00"},
        // Twelve integer digits show; more, and what is no number, do not.
        {"999999999999.99", "999999999999.99"},
        {"000000000000001.5", "1.50"},
        {"1000000000000", std::nullopt},
        {"-1000000000000.00", std::nullopt},
        {"1e12", std::nullopt},
        {"1e308", std::nullopt},
        {"1e999999999999", std::nullopt},
        {"NaN", std::nullopt},
        {"-nan", std::nullopt},
        {"inf", std::nullopt},
        {"-Infinity", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MoneyText::twoDecimals(c.text), c.shown);
    }
}

}  // namespace
