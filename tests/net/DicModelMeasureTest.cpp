#include "net/DicModel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Measured {
    int calls = 0;
    double width = 0, height = 0;
};

Measured oneLine(const std::string& text, double fontSize) {
    Measured m;
    DicModel::NSString(text, fontSize, [&m](double w, double h) {
        ++m.calls;
        m.width = w;
        m.height = h;
    });
    return m;
}

Measured wrapped(const std::string& text, double fontSize, double width) {
    Measured m;
    DicModel::NSString(text, fontSize, width, [&m](double w, double h) {
        ++m.calls;
        m.width = w;
        m.height = h;
    });
    return m;
}

TEST(DicModelMeasure, OneLineGrowsWithTextAndFont) {
    auto shortText = oneLine("精洗套餐", 14);
    auto longText = oneLine("精洗套餐（含打蜡）限时特惠", 14);
    auto bigger = oneLine("精洗套餐", 20);
    EXPECT_EQ(shortText.calls, 1);
    EXPECT_GT(shortText.width, 0);
    EXPECT_GT(longText.width, shortText.width);
    EXPECT_DOUBLE_EQ(longText.height, shortText.height);  // still one line
    EXPECT_GT(bigger.width, shortText.width);
    EXPECT_GT(bigger.height, shortText.height);
    // Chinese characters are about one em wide each, and a line about 1.2 em high: four of
    // them at 14 points need about 56 x 17 points, whatever measures them.
    EXPECT_NEAR(shortText.width, 4 * 14, 4 * 14 * 0.1);
    EXPECT_GE(shortText.height, 14);
    EXPECT_LE(shortText.height, 14 * 1.6);
    EXPECT_NEAR(oneLine("精精精精精精精精", 14).width, 2 * oneLine("精精精精", 14).width, 1);

    auto empty = oneLine("", 14);
    EXPECT_EQ(empty.calls, 1);
    EXPECT_EQ(empty.width, 0);
}

TEST(DicModelMeasure, WrappingAtAWidthGrowsDownwards) {
    const std::string text = "订单备注：请在到店前一小时联系商家确认预约时间，逾期未到店视为自动取消订单。";
    auto single = oneLine(text, 14);
    auto narrow = wrapped(text, 14, 120);
    auto wide = wrapped(text, 14, 10000);
    EXPECT_EQ(narrow.calls, 1);
    EXPECT_LE(narrow.width, 120);
    EXPECT_GT(narrow.height, 2.5 * single.height);  // several lines
    EXPECT_NEAR(wide.height, single.height, 1);     // room enough: one line
    EXPECT_GT(wrapped(text, 14, 60).height, narrow.height);

    // A missing block is ignored, not a crash.
    DicModel::NSString(text, 14, nullptr);
    DicModel::NSString(text, 14, 100, nullptr);
}

}  // namespace
