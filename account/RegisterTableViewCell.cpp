/*
 * Builds a form row in code: a label on the left and a text field beside it. Both views are made
 * lazily by their getters and added to the content view. The field's delegate is the cell itself,
 * and it passes the field's tag and text to the stored block when editing ends.
 */
#include "account/RegisterTableViewCell.h"

#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"

// The views are added only after make_shared, because textFiled asks for a shared handle to this
// cell to use as the field's delegate.
std::shared_ptr<RegisterTableViewCell> RegisterTableViewCell::create(const std::string& reuseIdentifier) {
    auto cell = std::make_shared<RegisterTableViewCell>(reuseIdentifier);
    cell->contentView()->addSubview(cell->lab());
    cell->contentView()->addSubview(cell->textFiled());
    return cell;
}

RegisterTableViewCell::RegisterTableViewCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::defaultStyle, reuseIdentifier) {}

std::shared_ptr<ui::Label> RegisterTableViewCell::lab() {
    if (!lab_) {
        lab_ = ui::Label::create(ui::Rect(10, 0, 100, 50));
        lab_->setTextAlignment(ui::TextAlignment::left);
    }
    return lab_;
}

std::shared_ptr<ui::TextField> RegisterTableViewCell::textFiled() {
    if (!textFiled_) {
        // The field starts at x 110, just past the 100-wide label at x 10, and ends 10 points
        // short of the screen's right edge: 110 + (width − 120) = width − 10.
        textFiled_ = ui::TextField::create(ui::Rect(110, 0, ui::Screen::main().bounds().width() - 120, 50));
        textFiled_->setTextAlignment(ui::TextAlignment::left);
        textFiled_->setDelegate(std::weak_ptr<ui::TextFieldDelegate>(sharedAs<RegisterTableViewCell>()));
    }
    return textFiled_;
}

void RegisterTableViewCell::textFieldDidEndEditing(ui::TextField& field) {
    // With no block set, the end of editing is dropped.
    if (starTextFiled_) starTextFiled_(field.tag(), field.text());
}
