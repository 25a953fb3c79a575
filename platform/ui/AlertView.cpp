/*
 * Builds a modal alert and carries it from creation to dismissal. create and addButtonWithTitle
 * fill the labels and buttons_, and show sizes the alert to the frontmost window's bounds and adds
 * it there. A button's touchUpInside action goes through tapButton to
 * dismissWithClickedButtonIndex, which removes the alert and then reports the index to the
 * delegate. layoutSubviews stores the card rectangle in card_, and draw paints from card_ and the
 * button frames, so layout has to run before drawing. Buttons keep the order they were added in,
 * and index 0 is the cancel button only when hasCancel_ is set.
 */
#include "platform/ui/AlertView.h"

#include "platform/base/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/Painter.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
// Upper limit on the card's width in points; on a screen narrower than 310 points the card shrinks
// to keep a 20-point margin on each side.
constexpr double kCardWidth = 270;
constexpr double kButtonHeight = 44;
constexpr double kInset = 16;
constexpr double kTop = 20;
}  // namespace

std::shared_ptr<AlertView> AlertView::create(const std::string& title, const std::string& message,
                                             std::weak_ptr<AlertViewDelegate> delegate,
                                             const std::string& cancelButtonTitle,
                                             const std::vector<std::string>& otherButtonTitles) {
    auto alert = std::make_shared<AlertView>();
    alert->setTitle(title);
    alert->setMessage(message);
    alert->delegate_ = std::move(delegate);
    // The cancel button is added first so it takes index 0 and the other titles follow at 1, 2 and
    // so on; with an empty cancel title the others start at 0.
    if (!cancelButtonTitle.empty()) {
        alert->addButtonWithTitle(cancelButtonTitle);
        alert->hasCancel_ = true;
        // The bold font replaces the regular 17-point font that addButtonWithTitle just set.
        alert->buttons_[0]->titleLabel()->setFont(Font::boldSystemFont(17));
    }
    for (auto& t : otherButtonTitles) alert->addButtonWithTitle(t);
    return alert;
}

// Starts with an empty frame. show gives it the window's bounds, and the flexible masks keep it
// covering the window when the window resizes.
AlertView::AlertView() : CoverView(Rect()) {
    setOpaque(false);
    setAutoresizingMask(autoresizingFlexibleWidth | autoresizingFlexibleHeight);
    titleLabel_ = Label::create();
    titleLabel_->setFont(Font::boldSystemFont(17));
    titleLabel_->setTextAlignment(TextAlignment::center);
    // Zero lines lets the text wrap freely; layoutSubviews measures the height it needs.
    titleLabel_->setNumberOfLines(0);
    messageLabel_ = Label::create();
    messageLabel_->setFont(Font::systemFont(13));
    messageLabel_->setTextAlignment(TextAlignment::center);
    messageLabel_->setNumberOfLines(0);
    addSubview(titleLabel_);
    addSubview(messageLabel_);
}

void AlertView::setTitle(const std::string& t) {
    titleLabel_->setText(t);
    setNeedsLayout();
}

void AlertView::setMessage(const std::string& m) {
    messageLabel_->setText(m);
    setNeedsLayout();
}

int AlertView::addButtonWithTitle(const std::string& title) {
    auto button = Button::create(ButtonType::system);
    button->setTitle(title);
    button->setTitleColor(Color::systemBlue());
    button->titleLabel()->setFont(Font::systemFont(17));
    // The index is the button's position when it is added, which is the number the delegate
    // receives.
    int index = static_cast<int>(buttons_.size());
    View* self = this;
    // The action calls tapButton only while the tapped control's superview is still this alert.
    button->addAction(
        [self, index](Control& control) {
            // The button lives inside the alert, so the alert is alive while its button fires.
            if (control.superview().get() == self) static_cast<AlertView*>(self)->tapButton(index);
        },
        ControlEvent::touchUpInside);
    buttons_.push_back(button);
    addSubview(button);
    setNeedsLayout();
    return index;
}

std::string AlertView::buttonTitleAtIndex(int index) const {
    // An out-of-range index gives an empty string.
    if (index < 0 || index >= numberOfButtons()) return {};
    return buttons_[index]->currentTitle();
}

void AlertView::show() {
    auto window = Application::shared().frontmostWindow();
    if (!window) {
        base::Log::write("alert without a window: " + title());
        return;
    }
    auto self = sharedAs<AlertView>();
    // When sharedAs yields nothing, the alert is not added to the window.
    if (!self) return;
    setFrame(window->bounds());
    window->addSubview(self);
    // Lays out at once so the card and button frames are set before the first draw.
    layoutIfNeeded();
}

void AlertView::tapButton(int index) {
    if (index < 0 || index >= numberOfButtons()) return;
    dismissWithClickedButtonIndex(index, true);
}

void AlertView::dismissWithClickedButtonIndex(int index, bool animated) {
    (void)animated;
    // The local strong reference keeps the alert alive after removeFromSuperview drops the
    // window's reference, while the delegate still uses *this.
    auto keep = sharedAs<AlertView>();
    removeFromSuperview();
    // The alert is already out of its window when the delegate runs, so isVisible is false inside
    // the callback. An exception from the delegate is logged and goes no further.
    auto d = delegate_.lock();
    if (!d) return;
    try {
        d->alertView(*this, index);
    } catch (const std::exception& e) {
        base::Log::write(std::string("alert delegate failed: ") + e.what());
    }
}

std::vector<std::shared_ptr<AlertView>> AlertView::visibleAlerts() {
    std::vector<std::shared_ptr<AlertView>> out;
    // Looks only at the direct subviews of each window, in window order and then subview order.
    for (auto& w : Application::shared().windows())
        for (auto& v : w->subviews())
            if (auto a = std::dynamic_pointer_cast<AlertView>(v)) out.push_back(a);
    return out;
}

void AlertView::layoutSubviews() {
    // Example: a 320-point-wide screen gives min(270, 280) = 270, and inner = 270 - 32 = 238 for
    // the labels.
    const double w = std::min(kCardWidth, std::max(0.0, bounds().width() - 40));
    const double inner = std::max(0.0, w - 2 * kInset);
    auto fit = [&](const std::shared_ptr<Label>& l) {
        // An empty label takes no height, which also drops the 4-point gap between title and
        // message.
        if (l->text().empty()) return 0.0;
        return std::ceil(l->sizeThatFits(Size{inner, 10000}).height);
    };
    double titleH = fit(titleLabel_), messageH = fit(messageLabel_);
    // Example: a 21-point title and a 32-point message give 20 + 21 + 4 + 32 + 20 = 97.
    double textH = kTop + titleH + (titleH > 0 && messageH > 0 ? 4 : 0) + messageH + kTop;
    bool sideBySide = buttons_.size() == 2;
    // Exactly two buttons share one row; any other count stacks one 44-point row per button, so
    // three buttons need 132 points.
    double buttonsH = buttons_.empty() ? 0 : (sideBySide ? kButtonHeight : kButtonHeight * buttons_.size());
    double maxH = std::max(0.0, bounds().height() - 40);
    // The card never exceeds the view's height less 40 points; when it is capped, the buttons keep
    // their full height at the bottom and the text area is what shrinks.
    double h = std::min(maxH, textH + buttonsH);
    // Example: on 320×480 with h = 141, the card is placed at x = round(25) = 25 and y =
    // round(169.5) = 170.
    card_ = Rect(std::round((bounds().width() - w) / 2), std::round((bounds().height() - h) / 2), w, h);
    titleLabel_->setFrame(Rect(card_.x() + kInset, card_.y() + kTop, inner, titleH));
    messageLabel_->setFrame(Rect(card_.x() + kInset, titleLabel_->frame().maxY() + (titleH > 0 ? 4 : 0), inner, messageH));
    double y = card_.maxY() - buttonsH;
    if (sideBySide) {
        // Cancel on the left, the other on the right.
        buttons_[0]->setFrame(Rect(card_.x(), y, w / 2, kButtonHeight));
        buttons_[1]->setFrame(Rect(card_.x() + w / 2, y, w / 2, kButtonHeight));
        return;
    }
    // Stacked: the others first, the cancel button at the bottom.
    std::vector<std::shared_ptr<Button>> order;
    // Skips index 0 when it is the cancel button, so the cancel button can be appended last and
    // sit at the bottom.
    for (size_t i = hasCancel_ ? 1 : 0; i < buttons_.size(); ++i) order.push_back(buttons_[i]);
    if (hasCancel_) order.push_back(buttons_[0]);
    for (auto& b : order) {
        b->setFrame(Rect(card_.x(), y, w, kButtonHeight));
        y += kButtonHeight;
    }
}

void AlertView::draw(Painter& painter, const Rect& rect) {
    (void)rect;
    // Dims the whole window behind the card at 40% black.
    painter.fillRect(bounds(), Color::black().withAlpha(0.4));
    painter.fillRoundedRect(card_, 12, Color::white(0.97));
    Color line = Color::white(0.8);
    for (auto& b : buttons_) {
        Rect f = b->frame();
        painter.fillRect(Rect(f.x(), f.y(), f.width(), 0.5), line);
        // The vertical hairline appears only for a button that does not start at the card's left
        // edge, which is the right-hand button of a side-by-side pair.
        if (f.x() > card_.x()) painter.fillRect(Rect(f.x(), f.y(), 0.5, f.height()), line);
    }
}

}  // namespace ui
