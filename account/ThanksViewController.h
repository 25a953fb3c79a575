#pragma once
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace ui {
class Button;
class Label;
}  // namespace ui

// The page shown over the registration screen after a shop has registered.
class ThanksViewController : public ui::ViewController {
public:
    static std::shared_ptr<ThanksViewController> create();
    std::string className() const override { return "ThanksViewController"; }

    void viewDidLoad() override;
    void didReceiveMemoryWarning() override;

    // Back to the filled-in registration screen.
    void goBackClick();

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }

private:
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Button> backButton_;
};
