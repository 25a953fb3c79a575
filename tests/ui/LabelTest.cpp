/*
 * Tests Label defaults and how its fitting size follows the line limit, that sizeToFit keeps the
 * origin, and how a very long text is handled. Such a text is measured, exposed to automation and
 * drawn exactly as its first kMaxLaidOutCharacters - 1 characters plus "…", while text() still
 * returns all of it. Drawing is compared through pixel snapshots of two labels.
 */
#include "platform/ui/Label.h"

#include "platform/ui/Image.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TextEngine.h"
#include "platform/ui/TextMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

using namespace ui;

namespace {

TEST(LabelTest, DefaultsAndFittingSizesFollowTheLineCount) {
    auto label = Label::create(Rect(0, 0, 100, 20));
    EXPECT_EQ(label->font(), Font::systemFont(17));
    EXPECT_EQ(label->textColor(), Color::black());
    EXPECT_EQ(label->numberOfLines(), 1);
    // Interaction is off by default, so the label never claims a touch for itself.
    EXPECT_FALSE(label->isUserInteractionEnabled());  // taps fall through to what holds it

    std::string text = "提现需要验证此密码，提现需要验证此密码，提现需要验证此密码";
    label->setText(text);
    Size one = TextMeasure::sizeOneLine(text, label->font());
    Size fit = label->sizeThatFits({100, 1000});
    // With one line the fit is the whole text's width rounded up to a whole point, not wrapped to
    // the 100 offered.
    EXPECT_NEAR(fit.width, std::ceil(one.width), 1e-9);  // one line: as wide as the text
    EXPECT_NEAR(fit.height, std::ceil(one.height), 1e-9);

    // Zero lifts the line limit: the text wraps within 100 and takes more than three lines. Two
    // lines then lands between one line and that.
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
    // Setting plain text drops any attributed text set earlier.
    label->setText("x");
    EXPECT_FALSE(label->attributedText().has_value());
}

TEST(LabelTest, SizeToFitKeepsTheOrigin) {
    auto label = Label::create(Rect(10, 20, 0, 0));
    label->setText("请输入提现密码");
    label->setFont(Font::systemFont(14));
    // Only the size changes; seven 14-point characters need more than 84 points.
    label->sizeToFit();
    EXPECT_EQ(label->x(), 10);
    EXPECT_EQ(label->y(), 20);
    EXPECT_GT(label->width(), 14 * 6);
    EXPECT_GT(label->height(), 14);
}

// The snapshot is flattened row by row so that two labels' drawings compare as vectors.
std::vector<uint32_t> pixelsOf(View& view) {
    auto picture = Renderer::snapshotContent(view);
    if (!picture) return {};
    return std::vector<uint32_t>(picture->pixels(), picture->pixels() + picture->pixelWidth() * picture->pixelHeight());
}

// A text far longer than any screen shows (a server's field) is measured and drawn as its
// first characters and "…", cut between characters: as if it had been given that text.
TEST(LabelTest, AHugeTextIsLaidOutAsItsBoundedStart) {
    const size_t max = TextEngine::kMaxLaidOutCharacters;
    struct Case {
        std::vector<std::string> characters;  // repeated
        int lines;
        bool attributed;
    } cases[] = {{{"x"}, 1, false}, {{"x"}, 0, false}, {{"商"}, 0, false}, {{"😀"}, 3, false}, {{"名", " "}, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.characters[0] + " lines " + std::to_string(c.lines));
        std::string huge, cut;
        for (size_t i = 0; i < 200000; ++i) {
            const std::string& character = c.characters[i % c.characters.size()];
            huge += character;
            // Whole characters are counted, never bytes, so a multibyte character such as the
            // emoji is never split. With "…" appended, `cut` holds exactly max characters.
            if (i < max - 1) cut += character;
        }
        cut += "…";
        auto given = Label::create(Rect(0, 0, 200, 60)), expected = Label::create(Rect(0, 0, 200, 60));
        for (auto& label : {given, expected}) label->setNumberOfLines(c.lines);
        // Both strings colour the same first three characters, so attributed layout is compared
        // like for like.
        if (c.attributed) {
            AttributedString text(huge);
            text.addColor(Color::redColor(), 0, 3);
            given->setAttributedText(text);
            AttributedString shown(cut);
            shown.addColor(Color::redColor(), 0, 3);
            expected->setAttributedText(shown);
        } else {
            given->setText(huge);
            expected->setText(cut);
        }
        EXPECT_EQ(given->text(), huge);  // kept whole
        EXPECT_EQ(given->automationText(), cut);
        // Size, intrinsic size, free measurement and pixels must all match the shorter text, not
        // just the stored string.
        EXPECT_EQ(given->sizeThatFits({200, 1e7}), expected->sizeThatFits({200, 1e7}));
        EXPECT_EQ(given->intrinsicContentSize(), expected->intrinsicContentSize());
        EXPECT_EQ(TextMeasure::boundingSize(huge, given->font(), 200), TextMeasure::boundingSize(cut, given->font(), 200));
        EXPECT_EQ(pixelsOf(*given), pixelsOf(*expected));
    }
}

}  // namespace
