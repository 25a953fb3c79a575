/*
 * Builds a modal day picker and runs its two exits. instanceDatePickerView creates the dimming
 * button, the white panel with the picker and the two buttons, and wires their presses through
 * weak pointers to the action methods. It then calls awakeFromNib to outline the panel and buttons
 * and to widen the side padding on larger screens. layoutSubviews centers the panel vertically and
 * splits the strip under the picker between the two buttons. Both exits fade the view out over 0.3
 * seconds before it leaves its superview.
 */
#include "orders/BRUDatePickerView.h"

#include "app/Theme.h"
#include "app/UIColorHexString.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"

namespace {

constexpr double kButtonHeight = 36;

void outline(ui::View& view, double radius, const ui::Color& border) {
    view.layer().setCornerRadius(radius);
    view.layer().setBorderWidth(1);
    view.layer().setBorderColor(border);
    view.setClipsToBounds(true);
}

}  // namespace

std::shared_ptr<BRUDatePickerView> BRUDatePickerView::instanceDatePickerView() {
    auto view = std::make_shared<BRUDatePickerView>();
    // Each press handler holds only this weak pointer, so the buttons the view owns do not keep
    // the view alive.
    std::weak_ptr<BRUDatePickerView> weakView = view;

    view->blackBtn_ = ui::Button::create(ui::ButtonType::custom);
    view->blackBtn_->setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.4));
    view->blackBtn_->addTarget(weakView, [weakView](ui::Control&) {
        if (auto v = weakView.lock()) v->blackBtnClick();
    }, ui::ControlEvent::touchUpInside);
    view->addSubview(view->blackBtn_);

    view->backgVIew_ = ui::View::create();
    view->backgVIew_->setBackgroundColor(ui::Color::whiteColor());
    view->addSubview(view->backgVIew_);

    view->datePickerView_ = ui::DatePicker::create();
    view->datePickerView_->setDatePickerMode(ui::DatePickerMode::date);
    view->backgVIew_->addSubview(view->datePickerView_);

    view->cannelBtn_ = ui::Button::create(ui::ButtonType::custom);
    view->cannelBtn_->setTitle(std::string(kCancelTitle));
    view->cannelBtn_->setTitleColor(ui::Color::darkGray());
    view->cannelBtn_->addTarget(weakView, [weakView](ui::Control& sender) {
        if (auto v = weakView.lock()) v->removeBtnClick(sender.shared());
    }, ui::ControlEvent::touchUpInside);
    view->backgVIew_->addSubview(view->cannelBtn_);

    view->sureBtn_ = ui::Button::create(ui::ButtonType::custom);
    view->sureBtn_->setTitle(std::string(kConfirmTitle));
    view->sureBtn_->addTarget(weakView, [weakView](ui::Control& sender) {
        if (auto v = weakView.lock()) v->sureBtnClick(sender.shared());
    }, ui::ControlEvent::touchUpInside);
    view->backgVIew_->addSubview(view->sureBtn_);

    // Must come after every subview exists, since awakeFromNib dereferences the panel and both
    // buttons.
    view->awakeFromNib();
    return view;
}

BRUDatePickerView::BRUDatePickerView() = default;

void BRUDatePickerView::awakeFromNib() {
    outline(*backgVIew_, 5, ui::Color::clear());
    outline(*sureBtn_, 4, Theme::accentColor());
    sureBtn_->setTitleColor(Theme::accentColor());
    outline(*cannelBtn_, 4, UIColorHexString::colorwithHexString("BAB9B9"));

    // Padding grows in steps of 20 per side: a 375-point screen gives 35, a 414-point screen gives
    // 55, and a 320-point screen keeps 15.
    double width = ui::Screen::main().size().width;
    if (width > 320) {
        leftPadding_ += 20;
        rightPadding_ += 20;
        if (width > 400) {
            leftPadding_ += 20;
            rightPadding_ += 20;
        }
    }
}

void BRUDatePickerView::layoutSubviews() {
    ui::View::layoutSubviews();
    auto b = bounds();
    blackBtn_->setFrame(b);
    double panelWidth = b.width() - leftPadding_ - rightPadding_;
    backgVIew_->setFrame(ui::Rect(leftPadding_, (b.height() - kPanelHeight) / 2, panelWidth, kPanelHeight));
    datePickerView_->setFrame(ui::Rect(0, 0, panelWidth, 216));
    // Three 15-point gaps (left, between and right) share the panel with two equal buttons: on a
    // 375-point screen the panel is 305 wide, and each button is (305 - 45) / 2 = 130.
    double buttonWidth = (panelWidth - 45) / 2;
    // Centers the 36-point buttons in the 60 points under the 216-point picker: 216 + (276 - 216 -
    // 36) / 2 = 228.
    double buttonY = 216 + (kPanelHeight - 216 - kButtonHeight) / 2;
    cannelBtn_->setFrame(ui::Rect(15, buttonY, buttonWidth, kButtonHeight));
    sureBtn_->setFrame(ui::Rect(30 + buttonWidth, buttonY, buttonWidth, kButtonHeight));
}

// --- actions

void BRUDatePickerView::sureBtnClick(const std::shared_ptr<ui::View>& sender) {
    // Holds the view while the delegate runs, in case the delegate lets go of it.
    auto keep = sharedAs<BRUDatePickerView>();
    if (sender) animationbegin(*sender);
    selectDate_ = timeFormat();
    if (auto d = delegate()) d->getSelectDate(selectDate_, type_);
    // The null sender means no second pulse, since the confirm button has already pulsed; this
    // call only starts the fade-out.
    removeBtnClick(nullptr);
}

void BRUDatePickerView::removeBtnClick(const std::shared_ptr<ui::View>& sender) {
    if (sender) animationbegin(*sender);
    std::weak_ptr<BRUDatePickerView> weakSelf = sharedAs<BRUDatePickerView>();
    // Weak captures let the view go if its owner drops it during the fade, and removal happens
    // only in the completion.
    ui::View::animate(0.3, [weakSelf] {
        if (auto s = weakSelf.lock()) s->setAlpha(0);
    }, [weakSelf](bool) {
        if (auto s = weakSelf.lock()) s->removeFromSuperview();
    });
}

void BRUDatePickerView::blackBtnClick() {
    // A tap on the dimmed area only closes the keyboard in the superview and leaves the picker up.
    if (auto parent = superview()) parent->endEditing(true);
}

void BRUDatePickerView::animationbegin(ui::View& view) {
    ui::Animation pulse("transform.scale", 1.0, 0.9, 0.1);
    pulse.autoreverses = true;
    pulse.repeatCount = -1;  // as the original: once, not forever
    view.layer().addAnimation(pulse, "scale-layer");
}

std::string BRUDatePickerView::timeFormat() const {
    // selectDate_ and the delegate both receive this zero-padded year-month-day string.
    return ui::DatePicker::formatLocal(datePickerView_->date(), "%Y-%m-%d");  // yyyy-MM-dd
}
