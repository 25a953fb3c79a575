#pragma once
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace ui {
class Label;
class TextField;
}  // namespace ui

// A row of the withdrawal form: its label on the left, a text field filling the rest.
class TiXianTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kNibName = "TiXianTableViewCell";
    static constexpr const char* kIdentifier = "cellOne";

    // What registering the interface file gives: the cell with its outlets wired.
    static std::shared_ptr<TiXianTableViewCell> create();
    TiXianTableViewCell();
    std::string className() const override { return "TiXianTableViewCell"; }

    std::shared_ptr<ui::Label> lab() const { return lab_.lock(); }
    std::shared_ptr<ui::TextField> textFiled() const { return textFiled_.lock(); }

    void layoutSubviews() override;

private:
    std::weak_ptr<ui::Label> lab_;
    std::weak_ptr<ui::TextField> textFiled_;
};
