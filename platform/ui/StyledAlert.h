#pragma once
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/StatusIcon.h"
#include "platform/ui/CoverView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

enum class StyledAlertStyle { success, error, warning };

// The styled alert: in a view, a card with a round style icon, a title, a detail text, an
// optional cancel button and the confirm button, in the middle of the view, over a dimming
// that covers the whole screen (what lies above the view, a navigation bar, stays above it).
// A tap closes it and tells the handler which button it was: 0 cancel, 1 confirm.
class StyledAlert : public CoverView {
public:
    using Handler = std::function<void(int buttonIndex)>;
    static constexpr int cancelIndex = 0;
    static constexpr int confirmIndex = 1;

    // cancelTitle empty: no cancel button. view nullptr: the frontmost window (nullptr is
    // answered when there is none).
    static std::shared_ptr<StyledAlert> show(const std::shared_ptr<View>& view, StyledAlertStyle style,
                                             const std::string& title, const std::string& detail,
                                             const std::string& cancelTitle, const std::string& confirmTitle,
                                             Handler handler = nullptr);
    StyledAlert(StyledAlertStyle style, const std::string& title, const std::string& detail,
                const std::string& cancelTitle, const std::string& confirmTitle);
    std::string className() const override { return "StyledAlert"; }

    StyledAlertStyle style() const { return style_; }
    std::string title() const { return titleLabel_->text(); }
    std::string detail() const { return detailLabel_->text(); }
    // nullptr when there is no cancel button.
    const std::shared_ptr<Button>& cancelButton() const { return cancel_; }
    const std::shared_ptr<Button>& confirmButton() const { return confirm_; }
    void setHandler(Handler handler) { handler_ = std::move(handler); }
    // What a tap on a button does: close, then tell the handler.
    void tapButton(int index);
    // Closes without telling the handler.
    void dismiss();

    static std::vector<std::shared_ptr<StyledAlert>> alertsOn(const View& view);
    // The colour of a style (icon and confirm button).
    static Color colorFor(StyledAlertStyle style);

    Rect cardFrame() const { return card_; }
    void didMoveToWindow() override;
    void layoutSubviews() override;
    void draw(Painter& painter, const Rect& rect) override;

private:
    // The window's bounds in the view's coordinates (the view's bounds outside a window).
    Rect coverFrame() const;
    std::shared_ptr<Button> makeButton(const std::string& title, int index);

    StyledAlertStyle style_;
    std::shared_ptr<StatusIcon> icon_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> detailLabel_;
    std::shared_ptr<Button> cancel_;
    std::shared_ptr<Button> confirm_;
    Handler handler_;
    Rect card_;
};

}  // namespace ui
