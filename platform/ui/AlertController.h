#pragma once
#include "platform/ui/AlertAction.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

enum class AlertControllerStyle { actionSheet, alert };

// An action sheet (from the bottom: the actions in one group, the cancel action apart at the
// bottom) or a centred alert, presented with presentViewController over the presenter. A tap
// dismisses it and then runs the action's handler; a tap outside an action sheet counts as
// its cancel action when it has one.
class AlertController : public ViewController {
public:
    static std::shared_ptr<AlertController> create(const std::string& title, const std::string& message,
                                                   AlertControllerStyle style);
    AlertController(std::string title, std::string message, AlertControllerStyle style);
    std::string className() const override { return "AlertController"; }

    const std::string& message() const { return message_; }
    AlertControllerStyle preferredStyle() const { return style_; }
    void addAction(const std::shared_ptr<AlertAction>& action);
    const std::vector<std::shared_ptr<AlertAction>>& actions() const { return actions_; }

    // The button of an action (after the view loaded); nullptr when unknown.
    std::shared_ptr<Button> buttonForAction(const AlertAction& action) const;
    // What a tap on the action's button does.
    void tapAction(const std::shared_ptr<AlertAction>& action);
    // A tap on the dimmed area.
    void tapOutside();
    // The actions in the order they are shown, top to bottom (cancel last).
    std::vector<std::shared_ptr<AlertAction>> displayOrder() const;

    void loadView() override;
    void layoutSheet();

private:
    std::string message_;
    AlertControllerStyle style_;
    std::vector<std::shared_ptr<AlertAction>> actions_;
    std::vector<std::shared_ptr<Button>> buttons_;  // parallel to displayOrder()
    std::vector<std::shared_ptr<View>> separators_;  // a sheet's line over each row with one above it
    std::vector<std::shared_ptr<AlertAction>> shown_;
    std::shared_ptr<View> panel_;        // header and actions
    std::shared_ptr<View> cancelPanel_;  // the cancel action of a sheet
    std::shared_ptr<Label> titleLabel_, messageLabel_;
    bool acted_ = false;
};

}  // namespace ui
