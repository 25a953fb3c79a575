#include "platform/ui/Label.h"

#include "platform/ui/TextMeasure.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ui;

namespace {

TEST(LabelTest, DefaultsAndFittingSizesFollowTheLineCount) {
    auto label = Label::create(Rect(0, 0, 100, 20));
    EXPECT_EQ(label->font(), Font::systemFont(17));
    EXPECT_EQ(label->textColor(), Color::black());
    EXPECT_EQ(label->numberOfLines(), 1);
    EXPECT_FALSE(label->isUserInteractionEnabled());  // taps fall through to what holds it

    std::string text = "提现需要验证此密码，提现需要验证此密码，提现需要验证此密码";
    label->setText(text);
    Size one = TextMeasure::sizeOneLine(text, label->font());
    Size fit = label->sizeThatFits({100, 1000});
    EXPECT_NEAR(fit.width, std::ceil(one.width), 1e-9);  // one line: as wide as the text
    EXPECT_NEAR(fit.height, std::ceil(one.height), 1e-9);

    label->setNumberOfLines(0);
    Size wrapped = label->sizeThatFits({100, 1000});
    EXPECT_LE(wrapped.width, 100);
    EXPECT_GT(wrapped.height, 3 * one.height);
    label->setNumberOfLines(2);
    Size two = label->sizeThatFits({100, 1000});
    EXPECT_LT(two.height, wrapped.height);
    EXPECT_GT(two.height, one.height);

    label->setText("");
    EXPECT_EQ(label->sizeThatFits({100, 100}), (Size{0, 0}));
    label->setAttributedText(AttributedString("两部分"));
    EXPECT_EQ(label->text(), "两部分");
    label->setText("x");
    EXPECT_FALSE(label->attributedText().has_value());
}

TEST(LabelTest, SizeToFitKeepsTheOrigin) {
    auto label = Label::create(Rect(10, 20, 0, 0));
    label->setText("请输入提现密码");
    label->setFont(Font::systemFont(14));
    label->sizeToFit();
    EXPECT_EQ(label->x(), 10);
    EXPECT_EQ(label->y(), 20);
    EXPECT_GT(label->width(), 14 * 6);
    EXPECT_GT(label->height(), 14);
}

}  // namespace
