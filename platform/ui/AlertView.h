#pragma once
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/CoverView.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

// The system alert: a title, a message and buttons, shown over the frontmost window. A tap
// closes it and tells the delegate the button's index (cancel 0, then the others in order;
// without a cancel button the others start at 0). Apps tell alerts apart by their tag.
class AlertView : public CoverView {
public:
    static std::shared_ptr<AlertView> create(const std::string& title, const std::string& message,
                                             std::weak_ptr<AlertViewDelegate> delegate,
                                             const std::string& cancelButtonTitle,
                                             const std::vector<std::string>& otherButtonTitles = {});
    AlertView();
    std::string className() const override { return "AlertView"; }

    std::string title() const { return titleLabel_->text(); }
    void setTitle(const std::string& t);
    std::string message() const { return messageLabel_->text(); }
    void setMessage(const std::string& m);
    std::shared_ptr<AlertViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AlertViewDelegate> d) { delegate_ = std::move(d); }

    int addButtonWithTitle(const std::string& title);
    int numberOfButtons() const { return static_cast<int>(buttons_.size()); }
    std::string buttonTitleAtIndex(int index) const;
    int cancelButtonIndex() const { return hasCancel_ ? 0 : -1; }
    const std::vector<std::shared_ptr<Button>>& buttons() const { return buttons_; }

    // Over the frontmost window; logged and not shown when there is none.
    void show();
    bool isVisible() const { return superview() != nullptr; }
    // What a tap on the button does: close, then tell the delegate.
    void tapButton(int index);
    void dismissWithClickedButtonIndex(int index, bool animated);

    // Alerts standing in the window (front last).
    static std::vector<std::shared_ptr<AlertView>> visibleAlerts();

    Rect cardFrame() const { return card_; }
    void layoutSubviews() override;
    void draw(Painter& painter, const Rect& rect) override;

private:
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> messageLabel_;
    std::vector<std::shared_ptr<Button>> buttons_;
    bool hasCancel_ = false;
    std::weak_ptr<AlertViewDelegate> delegate_;
    Rect card_;
};

}  // namespace ui
