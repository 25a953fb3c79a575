/*
 * Builds a withdrawal-form row holding a label and a text field, both in a 15-point system font,
 * and keeps both for layout. The label sits 15 from the left and is 50 wide. The field starts at
 * 75 and fills the width minus a 15 inset.
 */
#include "wallet/TiXianTableViewCell.h"

#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

#include <algorithm>

namespace {
constexpr double kInset = 15;
constexpr double kLabelWidth = 50;
}  // namespace

std::shared_ptr<TiXianTableViewCell> TiXianTableViewCell::create() {
    auto cell = std::make_shared<TiXianTableViewCell>();
    auto lab = ui::Label::create();
    lab->setFont(ui::Font::systemFont(15));
    auto field = ui::TextField::create();
    field->setFont(ui::Font::systemFont(15));
    cell->contentView()->addSubview(lab);
    cell->contentView()->addSubview(field);
    cell->lab_ = lab;
    cell->textFiled_ = field;
    cell->awakeFromNib();
    return cell;
}

TiXianTableViewCell::TiXianTableViewCell() : ui::TableViewCell(ui::TableViewCellStyle::defaultStyle, kIdentifier) {}

void TiXianTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    auto b = contentView()->bounds();
    if (auto l = lab()) l->setFrame(ui::Rect(kInset, 0, kLabelWidth, b.height()));
    if (auto f = textFiled()) {
        double x = kInset + kLabelWidth + 10;
        // Width 375 gives 375 − 75 − 15 = 285. Widths under 90 clamp the field to zero instead of
        // going negative.
        f->setFrame(ui::Rect(x, 0, std::max(0.0, b.width() - x - kInset), b.height()));
    }
}
