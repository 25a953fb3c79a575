#pragma once
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextFieldDelegate.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {
class TextField;
}

// A profile row: the label on the left, the editable value on the right half. When the value's
// field ends editing, the row hands its tag and text to its block.
class ZiLiaoTableViewCell : public ui::TableViewCell, public ui::TextFieldDelegate {
public:
    using StarTextFildeBlock = std::function<void(int tag, const std::string& text)>;

    static std::shared_ptr<ZiLiaoTableViewCell> create(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
    ZiLiaoTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
    std::string className() const override { return "ZiLiaoTableViewCell"; }

    // Made on first use: right half of the row, no border, 12-point text, the cell as delegate.
    const std::shared_ptr<ui::TextField>& inputTextField();
    const StarTextFildeBlock& starTextFildeBlock() const { return starTextFildeBlock_; }
    void setStarTextFildeBlock(StarTextFildeBlock block) { starTextFildeBlock_ = std::move(block); }

    // --- ui::TextFieldDelegate
    void textFieldDidEndEditing(ui::TextField& textField) override;

private:
    std::shared_ptr<ui::TextField> inputTextField_;
    StarTextFildeBlock starTextFildeBlock_;
};
