/*
 * Builds TableViewCells in each style through laidOut, which sets a 375 by 44 frame, the text, an
 * optional 30 by 30 image and optional detail text, then runs layout. The first tests check label
 * and image frames against a 15-point side margin. Two tests render the cell into a Surface and
 * sample pixels to see that the accessory and the selection highlight are drawn. The last test
 * checks that layout puts a removed text label back into the content view.
 */
#include "platform/ui/TableViewCell.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Surface.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

// Detail text is set only when given, because the default style has no detail label to set it on.
std::shared_ptr<TableViewCell> laidOut(TableViewCellStyle style, bool withImage, const std::string& detail = {}) {
    auto cell = TableViewCell::create(style, "cell");
    cell->setFrame(Rect(0, 0, 375, 44));
    cell->textLabel()->setText("重新定位店铺");
    if (withImage) cell->imageView()->setImage(Image::solid({30, 30}, 0xff3366ff));
    if (!detail.empty()) cell->detailTextLabel()->setText(detail);
    cell->layoutIfNeeded();
    return cell;
}

// The image sits at the 15-point margin and is centred vertically: (44 - 30) / 2 = 7. The text
// starts after it at 15 + 30 + 15 = 60 and stops at the right margin, 375 - 15.
TEST(TableViewCellTest, ImageAtTheLeftMarginAndTextAfterIt) {
    auto plain = laidOut(TableViewCellStyle::defaultStyle, false);
    EXPECT_EQ(plain->textLabel()->frame().x(), 15);
    EXPECT_EQ(plain->detailTextLabel(), nullptr);

    auto withImage = laidOut(TableViewCellStyle::defaultStyle, true);
    EXPECT_EQ(withImage->imageView()->frame(), Rect(15, 7, 30, 30));
    EXPECT_EQ(withImage->textLabel()->frame().x(), 60);
    EXPECT_EQ(withImage->textLabel()->frame().maxX(), 375 - 15);
}

TEST(TableViewCellTest, SubtitleAndValue1PlaceTheDetail) {
    auto subtitle = laidOut(TableViewCellStyle::subtitle, false, "下单时间: 2026-12-12");
    Rect text = subtitle->textLabel()->frame(), detail = subtitle->detailTextLabel()->frame();
    EXPECT_EQ(detail.x(), text.x());
    EXPECT_DOUBLE_EQ(detail.y(), text.maxY());
    // Equal gaps above and below mean the text's top plus the detail's bottom add up to the full
    // 44.
    EXPECT_NEAR(text.y() + detail.maxY(), 44, 1e-9);  // the pair is centred

    auto value1 = laidOut(TableViewCellStyle::value1, false, "100");
    EXPECT_EQ(value1->detailTextLabel()->textAlignment(), TextAlignment::right);
    EXPECT_EQ(value1->detailTextLabel()->frame().maxX(), 375 - 15);
    // In value1 the right-aligned detail ends at the right margin, and the text label must end
    // before the detail starts.
    EXPECT_LE(value1->textLabel()->frame().maxX(), value1->detailTextLabel()->frame().x());
}

// A disclosure indicator takes 33 points off the content view, leaving 342.
TEST(TableViewCellTest, AccessoryNarrowsTheContentViewAndIsDrawn) {
    auto cell = laidOut(TableViewCellStyle::defaultStyle, false);
    cell->setAccessoryType(TableViewCellAccessoryType::disclosureIndicator);
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->contentView()->frame().width(), 375 - 33);
    // Renders at scale 2 and walks half-point steps over the accessory's area. Any sample whose
    // red channel is below 0.95 counts as ink, and more than 10 of them means something was drawn
    // there.
    auto surface = Renderer::render(*cell, 2);
    int ink = 0;
    for (double x = 375 - 30; x < 375 - 10; x += 0.5)
        for (double y = 10; y < 34; y += 0.5) {
            Color c = surface->colorAt({x, y});
            if (c.red < 0.95) ++ink;
        }
    EXPECT_GT(ink, 10);
}

// The point at 300,5 is darker once the cell is selected, turns back to near white with selection
// style none while the cell stays selected, and prepareForReuse clears the selected flag.
TEST(TableViewCellTest, SelectionHighlightsUnlessStyleNone) {
    auto cell = laidOut(TableViewCellStyle::defaultStyle, false);
    cell->setSelected(true);
    Color selected = Renderer::render(*cell, 1)->colorAt({300, 5});
    EXPECT_LT(selected.red, 0.95);
    cell->setSelectionStyle(TableViewCellSelectionStyle::none);
    Color none = Renderer::render(*cell, 1)->colorAt({300, 5});
    EXPECT_GT(none.red, 0.99);
    cell->prepareForReuse();
    EXPECT_FALSE(cell->isSelected());
}

TEST(TableViewCellTest, ALabelTakenOutOfAnEmptiedContentViewComesBackWhenSet) {
    auto cell = laidOut(TableViewCellStyle::subtitle, false, "detail");
    while (!cell->contentView()->subviews().empty()) cell->contentView()->subviews().back()->removeFromSuperview();
    cell->textLabel()->setText("订单号: 1");
    cell->setNeedsLayout();
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->textLabel()->superview(), cell->contentView());
}

}  // namespace
