/*
 * Lazily makes the row's text field with the cell as its delegate; when editing ends, the cell
 * forwards the field's tag and text to a block set from outside.
 */
#include "shop/ZiLiaoTableViewCell.h"

#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"

std::shared_ptr<ZiLiaoTableViewCell> ZiLiaoTableViewCell::create(ui::TableViewCellStyle style,
                                                                 const std::string& reuseIdentifier) {
    auto cell = std::make_shared<ZiLiaoTableViewCell>(style, reuseIdentifier);
    // The field is attached here, not in the constructor, because inputTextField() calls sharedAs,
    // which needs the cell already held by a shared pointer.
    cell->addSubview(cell->inputTextField());
    return cell;
}

ZiLiaoTableViewCell::ZiLiaoTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

const std::shared_ptr<ui::TextField>& ZiLiaoTableViewCell::inputTextField() {
    if (!inputTextField_) {
        auto [w, h] = ui::Screen::main().size();
        // On a 667-point-high screen the field is about 41.3 high at y 5, centred in a 51.3-point
        // row (667/13).
        inputTextField_ = ui::TextField::create(ui::Rect(w / 2, 5, w / 2 - 30, h / 13 - 10));
        inputTextField_->setBorderStyle(ui::TextBorderStyle::none);
        inputTextField_->setFont(ui::Font::systemFont(12));
        inputTextField_->setDelegate(std::weak_ptr<ui::TextFieldDelegate>(sharedAs<ZiLiaoTableViewCell>()));
    }
    return inputTextField_;
}

void ZiLiaoTableViewCell::textFieldDidEndEditing(ui::TextField& textField) {
    if (!starTextFildeBlock_) return;
    // The block may reload the table and so release this cell; keep both until it returns.
    auto keep = sharedAs<ZiLiaoTableViewCell>();
    auto block = starTextFildeBlock_;
    block(textField.tag(), textField.text());
}
