#pragma once
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace ui {
class TextField;
}

// A row of the password-reset form: one text field filling the row.
class PassTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "cell";

    // What the table's builder calls: the cell with its field wired, awakeFromNib called.
    static std::shared_ptr<PassTableViewCell> create();
    PassTableViewCell();
    std::string className() const override { return "PassTableViewCell"; }

    std::shared_ptr<ui::TextField> texF() const { return texF_.lock(); }

    void layoutSubviews() override;

private:
    std::weak_ptr<ui::TextField> texF_;
};
