/*
 * Builds the form row: create puts a text field in the content view and keeps only a weak
 * reference to it, and layoutSubviews stretches the field across the row inside a side inset.
 */
#include "account/PassTableViewCell.h"

#include "platform/ui/TextField.h"

namespace {
constexpr double kInset = 15;
}

std::shared_ptr<PassTableViewCell> PassTableViewCell::create() {
    auto cell = std::make_shared<PassTableViewCell>();
    auto field = ui::TextField::create();
    cell->contentView()->addSubview(field);
    cell->texF_ = field;
    cell->awakeFromNib();
    return cell;
}

PassTableViewCell::PassTableViewCell() : ui::TableViewCell(ui::TableViewCellStyle::defaultStyle, kIdentifier) {}

void PassTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    if (auto field = texF()) {
        auto b = contentView()->bounds();
        // On a 320-point row the field is 290 wide at x 15; std::max stops a row narrower than 30
        // points from giving a negative width.
        field->setFrame(ui::Rect(kInset, 0, std::max(0.0, b.width() - 2 * kInset), b.height()));
    }
}
