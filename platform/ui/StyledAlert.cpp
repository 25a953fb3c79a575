/*
 * Shows a modal alert: a dimming cover over the window's area with a white card holding a filled
 * status icon, a title, a detail text and one or two buttons. show attaches it to the given view
 * or the frontmost window, then sizes and lays it out. layoutSubviews stretches the cover and
 * places the card in the middle of the host, and draw paints the dimming and the card. A button
 * tap removes the alert and then calls the handler once with that button's index; dismiss removes
 * it without calling the handler.
 */
#include "platform/ui/StyledAlert.h"

#include "platform/base/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Painter.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
constexpr double kCardWidth = 270;
constexpr double kIconSide = 56;
constexpr double kInset = 16;
constexpr double kButtonHeight = 40;
constexpr double kSpacing = 10;
}  // namespace

Color StyledAlert::colorFor(StyledAlertStyle style) {
    switch (style) {
        case StyledAlertStyle::success: return Color::rgb255(34, 181, 115);
        case StyledAlertStyle::error: return Color::rgb255(193, 39, 45);
        case StyledAlertStyle::warning: return Color::rgb255(255, 170, 0);
    }
    // Reached only for a value outside the enumerators.
    return Color::gray();
}

std::shared_ptr<StyledAlert> StyledAlert::show(const std::shared_ptr<View>& view, StyledAlertStyle style,
                                               const std::string& title, const std::string& detail,
                                               const std::string& cancelTitle, const std::string& confirmTitle,
                                               Handler handler) {
    std::shared_ptr<View> host = view;
    if (!host) host = Application::shared().frontmostWindow();
    // With no host the alert is logged and nullptr comes back; the handler is never called.
    if (!host) {
        base::Log::write("styled alert without a window: " + title);
        return nullptr;
    }
    auto alert = std::make_shared<StyledAlert>(style, title, detail, cancelTitle, confirmTitle);
    alert->handler_ = std::move(handler);
    // Added first because coverFrame needs the superview to work out the frame.
    host->addSubview(alert);
    alert->setFrame(alert->coverFrame());
    alert->layoutIfNeeded();
    return alert;
}

StyledAlert::StyledAlert(StyledAlertStyle style, const std::string& title, const std::string& detail,
                         const std::string& cancelTitle, const std::string& confirmTitle)
    : CoverView(Rect()), style_(style) {
    setOpaque(false);
    setAutoresizingMask(autoresizingFlexibleWidth | autoresizingFlexibleHeight);
    // Any style other than success or error gets the warning symbol.
    StatusIconKind kind = style == StyledAlertStyle::success ? StatusIconKind::success
                          : style == StyledAlertStyle::error ? StatusIconKind::error
                                                             : StatusIconKind::warning;
    icon_ = StatusIcon::create(kind, Rect(0, 0, kIconSide, kIconSide));
    icon_->setFill(colorFor(style));
    titleLabel_ = Label::create();
    titleLabel_->setText(title);
    titleLabel_->setFont(Font::boldSystemFont(18));
    titleLabel_->setTextColor(Color::rgb255(77, 77, 77));
    titleLabel_->setTextAlignment(TextAlignment::center);
    titleLabel_->setNumberOfLines(0);
    detailLabel_ = Label::create();
    detailLabel_->setText(detail);
    detailLabel_->setFont(Font::systemFont(14));
    detailLabel_->setTextColor(Color::rgb255(77, 77, 77));
    detailLabel_->setTextAlignment(TextAlignment::center);
    detailLabel_->setNumberOfLines(0);
    addSubview(titleLabel_);
    addSubview(detailLabel_);
    addSubview(icon_);
    // An empty cancel title means no cancel button; the confirm button is always made.
    if (!cancelTitle.empty()) {
        cancel_ = makeButton(cancelTitle, cancelIndex);
        cancel_->setBackgroundColor(Color::rgb255(170, 170, 170));
    }
    confirm_ = makeButton(confirmTitle, confirmIndex);
    confirm_->setBackgroundColor(colorFor(style));
}

std::shared_ptr<Button> StyledAlert::makeButton(const std::string& title, int index) {
    auto button = Button::create(ButtonType::custom);
    button->setTitle(title);
    button->setTitleColor(Color::whiteColor());
    button->titleLabel()->setFont(Font::systemFont(15));
    button->layer().setCornerRadius(3);
    button->setClipsToBounds(true);
    // A plain pointer is captured, and the superview check makes the action call tapButton only
    // while the button still stands in this alert.
    View* self = this;
    button->addAction([self, index](Control& control) {
        // The button lives inside the alert, so the alert is alive while its button fires.
        if (control.superview().get() == self) static_cast<StyledAlert*>(self)->tapButton(index);
    },
                      ControlEvent::touchUpInside);
    addSubview(button);
    return button;
}

void StyledAlert::tapButton(int index) {
    // A cancel index with no cancel button is ignored and leaves the handler in place.
    if (index == cancelIndex && !cancel_) return;
    // Keeps the alert alive through removeFromSuperview and the handler call.
    auto keep = sharedAs<StyledAlert>();
    // Taking the handler out before removal means it runs at most once, and only after the alert
    // has left the screen.
    auto handler = std::move(handler_);
    handler_ = nullptr;
    removeFromSuperview();
    if (!handler) return;
    // An exception from the handler is logged instead of passed on.
    try {
        handler(index);
    } catch (const std::exception& e) {
        base::Log::write(std::string("styled alert handler failed: ") + e.what());
    }
}

void StyledAlert::dismiss() {
    auto keep = sharedAs<StyledAlert>();
    // Dismissing drops the handler without calling it.
    handler_ = nullptr;
    removeFromSuperview();
}

std::vector<std::shared_ptr<StyledAlert>> StyledAlert::alertsOn(const View& view) {
    std::vector<std::shared_ptr<StyledAlert>> out;
    // Only direct subviews are checked, not deeper descendants.
    for (auto& v : view.subviews())
        if (auto a = std::dynamic_pointer_cast<StyledAlert>(v)) out.push_back(a);
    return out;
}

Rect StyledAlert::coverFrame() const {
    auto host = superview();
    // Without a superview the alert keeps its current frame.
    if (!host) return frame();
    auto win = host->window();
    // The window's bounds, converted into the host's coordinates, make the cover span the whole
    // window; without a window the host's bounds are used.
    return win ? host->convertRectFrom(win->bounds(), win.get()) : host->bounds();
}

// Moving into a window can change the cover frame, so a layout pass is requested.
void StyledAlert::didMoveToWindow() { setNeedsLayout(); }

void StyledAlert::layoutSubviews() {
    // The dimming covers the whole screen whatever the view it stands in: one that does not
    // reach the screen's bottom (or was made shorter for the alert) leaves no band undimmed.
    if (Rect cover = coverFrame(); cover != frame()) setFrame(cover);
    // The card stands in the middle of that view, where the view's content is.
    auto host = superview();
    // The host's bounds in the alert's own coordinates, so the card centres on the host even when
    // the cover reaches past it.
    const Rect area = host ? convertRectFrom(host->bounds(), host.get()) : bounds();
    // Example: a host 320 wide gives a 270 card; one 280 wide gives 240, with 208 inside the
    // insets.
    const double w = std::min(kCardWidth, std::max(0.0, area.width() - 40));
    const double inner = std::max(0.0, w - 2 * kInset);
    auto fit = [&](const std::shared_ptr<Label>& l) {
        if (l->text().empty()) return 0.0;
        // Heights are measured at the inner width and rounded up; an empty label gets 0 and no
        // spacing below it.
        return std::ceil(l->sizeThatFits(Size{inner, 10000}).height);
    };
    double titleH = fit(titleLabel_), detailH = fit(detailLabel_);
    // Example: title 22 and detail 17 give 28 + 10 + 22 + 10 + 17 + 10 + 40 + 16 = 153.
    double h = kIconSide / 2 + kSpacing + titleH + (titleH > 0 ? kSpacing : 0) + detailH +
               (detailH > 0 ? kSpacing : 0) + kButtonHeight + kInset;
    // Rounded to whole points so the card edges fall on pixel boundaries.
    card_ = Rect(std::round(area.x() + (area.width() - w) / 2), std::round(area.y() + (area.height() - h) / 2), w, h);
    // The icon is centred on the card's top edge, half above it.
    icon_->setFrame(Rect(card_.midX() - kIconSide / 2, card_.y() - kIconSide / 2, kIconSide, kIconSide));
    double y = card_.y() + kIconSide / 2 + kSpacing;
    titleLabel_->setFrame(Rect(card_.x() + kInset, y, inner, titleH));
    y += titleH + (titleH > 0 ? kSpacing : 0);
    detailLabel_->setFrame(Rect(card_.x() + kInset, y, inner, detailH));
    y += detailH + (detailH > 0 ? kSpacing : 0);
    if (cancel_) {
        // Two buttons split the inner width less one gap; inner 238 gives 114 each.
        double bw = (inner - kSpacing) / 2;
        cancel_->setFrame(Rect(card_.x() + kInset, y, bw, kButtonHeight));
        confirm_->setFrame(Rect(card_.x() + kInset + bw + kSpacing, y, bw, kButtonHeight));
    } else {
        confirm_->setFrame(Rect(card_.x() + kInset, y, inner, kButtonHeight));
    }
}

void StyledAlert::draw(Painter& painter, const Rect& rect) {
    (void)rect;
    // 40% black over the full cover, then the card painted on top of it.
    painter.fillRect(bounds(), Color::black().withAlpha(0.4));
    painter.fillRoundedRect(card_, 5, Color::whiteColor());
}

}  // namespace ui
