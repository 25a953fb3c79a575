/*
 * Builds the alert or action sheet and lays it out. loadView fills panel_, the labels, shown_ (a
 * snapshot of displayOrder), buttons_ and separators_. layoutSheet reads those, so it does nothing
 * until the view has loaded, and the root view calls it on every layout pass. A button tap or an
 * outside tap goes through tapAction, which lets only the first enabled action through: it
 * dismisses the controller and then runs the action's handler.
 */
#include "platform/ui/AlertController.h"

#include "platform/ui/CoverView.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Sheets sit 10 from the screen edges, use 57-high rows and leave an 8 gap above the cancel panel.
// Alerts are at most 270 wide, with 44-high rows.
constexpr double kSheetMargin = 10;
constexpr double kSheetRow = 57;
constexpr double kAlertRow = 44;
constexpr double kAlertWidth = 270;
constexpr double kGap = 8;
constexpr double kSeparator = 0.5;

// The controller's full-screen view: dims what lies under it and reports taps beside the
// panels.
class AlertRootView : public View {
public:
    // The owner is held weakly, so the view never keeps its controller alive; controller() returns
    // null once the controller is gone.
    AlertRootView(Rect frame, std::weak_ptr<Responder> owner) : View(frame), owner_(std::move(owner)) {}
    std::string className() const override { return "AlertControllerView"; }
    void layoutSubviews() override {
        if (auto c = controller()) c->layoutSheet();
    }
    // These do nothing; only the end of a touch is acted on.
    void touchesBegan(const Touches&) override {}
    void touchesMoved(const Touches&) override {}
    void touchesCancelled(const Touches&) override {}
    void touchesEnded(const Touches& touches) override {
        auto c = controller();
        if (!c || touches.empty()) return;
        // A touch ending inside any visible panel is ignored, so only taps on the dimmed area
        // count. A hidden, empty sheet panel does not block them.
        for (auto& v : subviews())
            if (!v->isHidden() && v->frame().contains(touches.front())) return;
        c->tapOutside();
    }

private:
    std::shared_ptr<AlertController> controller() const {
        return std::dynamic_pointer_cast<AlertController>(owner_.lock());
    }
    std::weak_ptr<Responder> owner_;
};

std::shared_ptr<View> makePanel() {
    auto panel = View::create();
    panel->setBackgroundColor(Color::white(0.97));
    panel->layer().setCornerRadius(13);
    // Clipping lets the 13 corner radius also cut the corners of the buttons inside.
    panel->setClipsToBounds(true);
    return panel;
}

}  // namespace

std::shared_ptr<AlertController> AlertController::create(const std::string& title, const std::string& message,
                                                         AlertControllerStyle style) {
    return std::make_shared<AlertController>(title, message, style);
}

AlertController::AlertController(std::string title, std::string message, AlertControllerStyle style)
    : message_(std::move(message)), style_(style) {
    setTitle(title);
    setModalPresentationStyle(ModalPresentationStyle::overFullScreen);
}

void AlertController::addAction(const std::shared_ptr<AlertAction>& action) {
    // Null actions are dropped. Actions added after loadView are not shown, because shown_ is
    // taken once at load.
    if (!action) return;
    actions_.push_back(action);
}

// Keeps insertion order within each group: [Delete, Cancel, Share] becomes [Delete, Share,
// Cancel].
std::vector<std::shared_ptr<AlertAction>> AlertController::displayOrder() const {
    std::vector<std::shared_ptr<AlertAction>> out;
    for (auto& a : actions_)
        if (a->style() != AlertActionStyle::cancel) out.push_back(a);
    for (auto& a : actions_)
        if (a->style() == AlertActionStyle::cancel) out.push_back(a);
    return out;
}

std::shared_ptr<Button> AlertController::buttonForAction(const AlertAction& action) const {
    // Matches by identity against shown_ and returns the button at the same index in buttons_.
    // Before loadView, shown_ is empty, so the result is null.
    for (size_t i = 0; i < shown_.size(); ++i)
        if (shown_[i].get() == &action) return buttons_[i];
    return nullptr;
}

void AlertController::loadView() {
    auto root = std::make_shared<AlertRootView>(Screen::main().bounds(), weak_from_this());
    root->setBackgroundColor(Color::black().withAlpha(0.4));
    root->setOpaque(false);
    panel_ = makePanel();
    root->addSubview(panel_);
    titleLabel_ = Label::create();
    titleLabel_->setText(title());
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setTextAlignment(TextAlignment::center);
    messageLabel_ = Label::create();
    messageLabel_->setText(message_);
    messageLabel_->setNumberOfLines(0);
    messageLabel_->setTextAlignment(TextAlignment::center);
    bool sheet = style_ == AlertControllerStyle::actionSheet;
    titleLabel_->setFont(sheet ? Font::boldSystemFont(13) : Font::boldSystemFont(17));
    titleLabel_->setTextColor(sheet ? Color::white(0.56) : Color::black());
    messageLabel_->setFont(Font::systemFont(13));
    messageLabel_->setTextColor(sheet ? Color::white(0.56) : Color::black());
    panel_->addSubview(titleLabel_);
    panel_->addSubview(messageLabel_);

    shown_ = displayOrder();
    // Cleared before rebuilding so that buttons_ and separators_ stay parallel to the new shown_.
    buttons_.clear();
    separators_.clear();
    for (auto& action : shown_) {
        auto button = Button::create(ButtonType::system);
        button->setTitle(action->title());
        bool cancel = action->style() == AlertActionStyle::cancel;
        button->setTitleColor(action->style() == AlertActionStyle::destructive ? Color::rgb255(255, 59, 48) : Color::systemBlue());
        button->titleLabel()->setFont(cancel ? Font::boldSystemFont(sheet ? 20 : 17)
                                             : Font::systemFont(sheet ? 20 : 17));
        button->setEnabled(action->isEnabled());
        // Weak captures keep the button's closure, which the controller owns through buttons_,
        // from keeping the controller or the action alive.
        std::weak_ptr<Responder> weakSelf = weak_from_this();
        std::weak_ptr<AlertAction> weakAction = action;
        button->addAction(
            [weakSelf, weakAction](Control&) {
                auto self = std::dynamic_pointer_cast<AlertController>(weakSelf.lock());
                auto a = weakAction.lock();
                if (self && a) self->tapAction(a);
            },
            ControlEvent::touchUpInside);
        // In a sheet, each cancel button goes into cancelPanel_, created for the first one,
        // instead of the main panel.
        if (sheet && cancel) {
            if (!cancelPanel_) {
                cancelPanel_ = makePanel();
                cancelPanel_->setBackgroundColor(Color::whiteColor());
                root->addSubview(cancelPanel_);
            }
            cancelPanel_->addSubview(button);
        } else {
            panel_->addSubview(button);
        }
        buttons_.push_back(button);
        // Each non-cancel sheet row gets one separator; layoutSheet takes them in order with its
        // row counter.
        if (sheet && !cancel) {
            auto line = View::create();
            line->setBackgroundColor(Color::white(0.8));
            panel_->addSubview(line);
            separators_.push_back(line);
        }
    }
    setView(root);
}

void AlertController::layoutSheet() {
    auto root = viewIfLoaded();
    if (!root) return;
    const Rect b = root->bounds();
    const bool sheet = style_ == AlertControllerStyle::actionSheet;
    // On a 375-wide screen a sheet is 355 wide and an alert 270; on a 300-wide screen the alert
    // shrinks to 260.
    const double width = sheet ? b.width() - 2 * kSheetMargin : std::min(kAlertWidth, b.width() - 40);
    const double pad = sheet ? 14 : 20;
    const double inner = std::max(0.0, width - 2 * pad);
    auto fit = [&](const std::shared_ptr<Label>& l) {
        // An empty label takes no height; 10000 leaves the height effectively unbounded.
        if (l->text().empty()) return 0.0;
        return std::ceil(l->sizeThatFits(Size{inner, 10000}).height);
    };
    double titleH = fit(titleLabel_), messageH = fit(messageLabel_);
    // For a sheet with a title 20 high and a message 16 high: 14 + 20 + 4 + 16 + 14 = 68. With
    // both empty the header is 0, including its padding.
    double headerH = (titleH + messageH > 0) ? pad + titleH + (titleH > 0 && messageH > 0 ? 4 : 0) + messageH + pad : 0;
    titleLabel_->setFrame(Rect(pad, pad, inner, titleH));
    messageLabel_->setFrame(Rect(pad, pad + titleH + (titleH > 0 && messageH > 0 ? 4 : 0), inner, messageH));

    if (sheet) {
        size_t inPanel = 0;
        for (auto& a : shown_)
            if (a->style() != AlertActionStyle::cancel) ++inPanel;
        double y = headerH;
        size_t row = 0;
        for (size_t i = 0; i < shown_.size(); ++i) {
            if (shown_[i]->style() == AlertActionStyle::cancel) {
                // Placed at the top of cancelPanel_, in that panel's own coordinates.
                buttons_[i]->setFrame(Rect(0, 0, width, kSheetRow));
            } else {
                buttons_[i]->setFrame(Rect(0, y, width, kSheetRow));
                // A hairline between rows, and under the title when there is one.
                auto& line = separators_[row++];
                // The first row's line is hidden when there is no header above it.
                line->setHidden(y <= 0);
                line->setFrame(Rect(0, y, width, kSeparator));
                y += kSheetRow;
            }
        }
        // Panels are stacked from the bottom. On a 667-high screen, the cancel panel sits at y 600
        // and bottom falls to 592; a 68 header with two rows (182 high) then places the main panel
        // at y 410.
        double bottom = b.height() - kSheetMargin;
        if (cancelPanel_) {
            cancelPanel_->setFrame(Rect(kSheetMargin, bottom - kSheetRow, width, kSheetRow));
            bottom -= kSheetRow + kGap;
        }
        double panelH = headerH + inPanel * kSheetRow;
        // Hidden when there is neither a header nor a non-cancel action, so it neither draws nor
        // blocks outside taps.
        panel_->setHidden(panelH <= 0);
        panel_->setFrame(Rect(kSheetMargin, bottom - panelH, width, panelH));
        return;
    }
    // Centred alert: two actions side by side (cancel on the left), otherwise stacked.
    double rowsH = shown_.size() == 2 ? kAlertRow : kAlertRow * shown_.size();
    double h = headerH + rowsH;
    // Rounded so the centred panel lands on whole points.
    panel_->setFrame(Rect(std::round((b.width() - width) / 2), std::round((b.height() - h) / 2), width, h));
    if (shown_.size() == 2) {
        // displayOrder puts cancel last, so [OK, Cancel] draws Cancel at x 0 and OK at x 135 in a
        // 270-wide alert.
        bool cancelLast = shown_[1]->style() == AlertActionStyle::cancel;
        buttons_[cancelLast ? 1 : 0]->setFrame(Rect(0, headerH, width / 2, kAlertRow));
        buttons_[cancelLast ? 0 : 1]->setFrame(Rect(width / 2, headerH, width / 2, kAlertRow));
        return;
    }
    double y = headerH;
    for (auto& button : buttons_) {
        button->setFrame(Rect(0, y, width, kAlertRow));
        y += kAlertRow;
    }
}

void AlertController::tapAction(const std::shared_ptr<AlertAction>& action) {
    // acted_ lets only the first accepted tap through; later taps during dismissal are ignored.
    // Being enabled is checked at tap time.
    if (acted_ || !action || !action->isEnabled()) return;
    acted_ = true;
    // The completion captures this reference, so the controller stays alive until the handler has
    // run.
    auto keep = sharedAs<AlertController>();
    // The handler runs after the sheet has gone, so it may present something itself.
    dismissViewController(true, [action, keep] { action->perform(); });
}

void AlertController::tapOutside() {
    // Alerts ignore outside taps. A sheet uses the first cancel action in the order the actions
    // were added, and does nothing if it has no cancel action.
    if (style_ != AlertControllerStyle::actionSheet) return;
    for (auto& a : actions_)
        if (a->style() == AlertActionStyle::cancel) {
            tapAction(a);
            return;
        }
}

}  // namespace ui
