#pragma once
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextFieldDelegate.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {
class Label;
class TextField;
}  // namespace ui

// A form row built in code: a label and a field; reports the field's text when editing ends.
class RegisterTableViewCell : public ui::TableViewCell, public ui::TextFieldDelegate {
public:
    using TextBlock = std::function<void(int tag, const std::string& text)>;

    static std::shared_ptr<RegisterTableViewCell> create(const std::string& reuseIdentifier = {});
    explicit RegisterTableViewCell(const std::string& reuseIdentifier);
    std::string className() const override { return "RegisterTableViewCell"; }

    std::shared_ptr<ui::Label> lab();
    std::shared_ptr<ui::TextField> textFiled();
    void starTextFiled(TextBlock block) { starTextFiled_ = std::move(block); }

    void textFieldDidEndEditing(ui::TextField& field) override;

private:
    std::shared_ptr<ui::Label> lab_;
    std::shared_ptr<ui::TextField> textFiled_;
    TextBlock starTextFiled_;
};
