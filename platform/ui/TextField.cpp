/*
 * A single-line editable control that keeps its text as UTF-8, edits it by UTF-16 offsets, and
 * draws its own border, text or placeholder, caret and clear button. A tap that ends inside the
 * field makes it first responder, which shows the shared keyboard; losing focus hides it unless
 * another field is taking over. insertText, deleteBackward and replaceRange all go through
 * applyChange, which clamps the range, lets the delegate veto, replaces the text, posts
 * textDidChangeNotification and sends editingChanged. editing_ decides which side views, clear
 * button and caret show: layoutSubviews places the side views, and draw fits the text between
 * them.
 */
#include "platform/ui/TextField.h"

#include "platform/base/NotificationCenter.h"
#include "platform/base/Str.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Painter.h"
#include "platform/ui/TextEngine.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Set while a field takes over from another, so the keyboard stays up.
bool switchingFields = false;
// Side of the square clear button. draw insets the circle by 2, and touches accept 6 more on each
// side.
constexpr double clearButtonSize = 19;

// UTF-16 units of the last character of a UTF-8 string (0 when empty).
size_t lastCharUnits(const std::string& s) {
    if (s.empty()) return 0;
    // Steps back over continuation bytes (10xxxxxx) to the lead byte. A lead byte of 0xF0 or above
    // starts a four-byte sequence, which UTF-16 stores as a surrogate pair; U+1F600 (F0 9F 98 80)
    // gives 2.
    size_t i = s.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    return (static_cast<unsigned char>(s[i]) >= 0xF0) ? 2 : 1;
}

// Counts bytes that are not continuation bytes; "aé" (61 C3 A9) gives 2.
size_t codePoints(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) {
        if ((c & 0xC0) != 0x80) ++n;
    }
    return n;
}

}  // namespace

std::shared_ptr<TextField> TextField::create(Rect frame) { return std::make_shared<TextField>(frame); }

// Not opaque, since draw fills a background only for the rounded-rect border style.
TextField::TextField(Rect frame) : Control(frame) { setOpaque(false); }

// The keyboard is asked to hide for this field when the field is destroyed.
TextField::~TextField() { Keyboard::shared().hide(this); }

// Falls back to the placeholder when empty; secure entry still returns the real text.
std::string TextField::automationText() const { return text_.empty() ? placeholder_ : text_; }

// Sets the text without a delegate check, notification or control event. Layout is also marked,
// because the clear button's visibility depends on whether the text is empty.
void TextField::setText(const std::string& text) {
    text_ = text;
    setNeedsLayout();
    setNeedsDisplay();
}

void TextField::setPlaceholder(const std::string& p) {
    placeholder_ = p;
    setNeedsDisplay();
}

void TextField::setFont(const Font& f) {
    font_ = f;
    setNeedsDisplay();
}

void TextField::setTextColor(const Color& c) {
    textColor_ = c;
    setNeedsDisplay();
}

void TextField::setTextAlignment(TextAlignment a) {
    alignment_ = a;
    setNeedsDisplay();
}

void TextField::setBorderStyle(TextBorderStyle s) {
    borderStyle_ = s;
    setNeedsLayout();
}

void TextField::setClearButtonMode(TextFieldViewMode m) {
    clearButtonMode_ = m;
    setNeedsLayout();
}

void TextField::setSecureTextEntry(bool on) {
    secure_ = on;
    setNeedsDisplay();
}

void TextField::setLeftView(std::shared_ptr<View> v) {
    if (leftView_) leftView_->removeFromSuperview();
    leftView_ = std::move(v);
    if (leftView_) addSubview(leftView_);
    setNeedsLayout();
}

void TextField::setLeftViewMode(TextFieldViewMode m) {
    leftViewMode_ = m;
    setNeedsLayout();
}

void TextField::setRightView(std::shared_ptr<View> v) {
    if (rightView_) rightView_->removeFromSuperview();
    rightView_ = std::move(v);
    if (rightView_) addSubview(rightView_);
    setNeedsLayout();
}

void TextField::setRightViewMode(TextFieldViewMode m) {
    rightViewMode_ = m;
    setNeedsLayout();
}

// ---------------------------------------------------------------- editing

bool TextField::canBecomeFirstResponder() const { return isEnabled() && window() != nullptr; }

// Checks in order: already focused, able to take focus, owned by a shared_ptr (the keyboard is
// handed one), and the delegate's consent. switchingFields is raised around the base call so that
// a field losing focus to this one leaves the keyboard up.
bool TextField::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    auto self = sharedAs<TextField>();
    if (!self) return false;
    if (auto d = delegate(); d && !d->textFieldShouldBeginEditing(*this)) return false;
    switchingFields = true;
    bool became = Responder::becomeFirstResponder();
    switchingFields = false;
    if (!became) return false;
    editing_ = true;
    // clearsOnBeginEditing empties the text silently, without change notifications or events.
    if (clearsOnBeginEditing_) text_.clear();
    setNeedsLayout();
    if (auto d = delegate()) d->textFieldDidBeginEditing(*this);
    base::NotificationCenter::defaultCenter().post(textDidBeginEditingNotification, this);
    sendActionsForControlEvents(ControlEvent::editingDidBegin);
    Keyboard::shared().show(self);
    return true;
}

bool TextField::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    // A forced resign skips the delegate's veto; otherwise the delegate can keep editing going.
    if (!isForcingResign()) {
        if (auto d = delegate(); d && !d->textFieldShouldEndEditing(*this)) return false;
    }
    if (!Responder::resignFirstResponder()) return false;
    // Holds a strong reference so that delegate or action callbacks that drop the field cannot
    // destroy it mid-method.
    auto keep = weak_from_this().lock();
    editing_ = false;
    setNeedsLayout();
    if (auto d = delegate()) d->textFieldDidEndEditing(*this);
    base::NotificationCenter::defaultCenter().post(textDidEndEditingNotification, this);
    sendActionsForControlEvents(ControlEvent::editingDidEnd);
    // When focus is moving to another field, the keyboard stays up; it hides only on a plain
    // resign.
    if (!switchingFields) Keyboard::shared().hide(this);
    return true;
}

// Clamps the range into the text: with 5 UTF-16 units, location 7 and length 3 become location 5
// and length 0, an insertion at the end. The delegate sees the clamped range, and a disabled field
// rejects every change.
bool TextField::applyChange(size_t location, size_t length, const std::string& replacement) {
    if (!isEnabled()) return false;
    size_t total = base::Str::utf16Length(text_);
    location = std::min(location, total);
    length = std::min(length, total - location);
    if (auto d = delegate(); d && !d->textFieldShouldChangeCharactersInRange(*this, location, length, replacement))
        return false;
    auto keep = weak_from_this().lock();
    text_ = base::Str::replaceUtf16Range(text_, location, length, replacement);
    setNeedsLayout();
    setNeedsDisplay();
    base::NotificationCenter::defaultCenter().post(textDidChangeNotification, this);
    sendActionsForControlEvents(ControlEvent::editingChanged);
    return true;
}

bool TextField::insertText(const std::string& text) {
    if (text.empty()) return false;
    // Always inserts at the end of the text, which is also where draw puts the caret; empty input
    // is refused.
    return applyChange(base::Str::utf16Length(text_), 0, text);
}

// Deletes the whole last character, 2 units for a surrogate pair, so half a pair is never left
// behind.
bool TextField::deleteBackward() {
    size_t units = lastCharUnits(text_);
    if (units == 0) return false;
    size_t total = base::Str::utf16Length(text_);
    return applyChange(total - units, units, "");
}

bool TextField::replaceRange(size_t location, size_t length, const std::string& replacement) {
    return applyChange(location, length, replacement);
}

bool TextField::clearText() {
    if (!isEnabled()) return false;
    // The delegate is asked before the emptiness check, so it can veto clearing an empty field. An
    // empty field then returns true without any events.
    if (auto d = delegate(); d && !d->textFieldShouldClear(*this)) return false;
    if (text_.empty()) return true;
    auto keep = weak_from_this().lock();
    text_.clear();
    setNeedsLayout();
    base::NotificationCenter::defaultCenter().post(textDidChangeNotification, this);
    sendActionsForControlEvents(ControlEvent::editingChanged);
    return true;
}

void TextField::returnKey() {
    auto keep = weak_from_this().lock();
    // The delegate's answer is ignored, editingDidEndOnExit is sent either way, and focus is not
    // resigned here.
    if (auto d = delegate()) d->textFieldShouldReturn(*this);
    sendActionsForControlEvents(ControlEvent::editingDidEndOnExit);
}

// ---------------------------------------------------------------- layout

std::string TextField::displayText() const {
    // Secure entry shows one bullet per code point, so a character built from several code points
    // shows several bullets.
    if (!secure_) return text_;
    std::string out;
    size_t n = codePoints(text_);
    for (size_t i = 0; i < n; ++i) out += "\u2022";
    return out;
}

bool TextField::sideViewVisible(TextFieldViewMode mode) const {
    switch (mode) {
        case TextFieldViewMode::never: return false;
        case TextFieldViewMode::always: return true;
        case TextFieldViewMode::whileEditing: return editing_;
        case TextFieldViewMode::unlessEditing: return !editing_;
    }
    return false;
}

bool TextField::isClearButtonVisible() const {
    // The button needs text and an enabled field, and gives way to a visible right view.
    if (text_.empty() || !isEnabled()) return false;
    if (rightView_ && sideViewVisible(rightViewMode_)) return false;
    return sideViewVisible(clearButtonMode_);
}

Rect TextField::clearButtonRect() const {
    Rect b = bounds();
    // A rounded-rect border keeps the button 5 in from the right edge, centred vertically.
    double inset = borderStyle_ == TextBorderStyle::roundedRect ? 5 : 0;
    return Rect(b.maxX() - clearButtonSize - inset, b.y() + (b.height() - clearButtonSize) / 2, clearButtonSize,
                clearButtonSize);
}

// Insets are 0 for none, 2 for line and bezel, and 7 for rounded; visible side views and the clear
// button (with a gap of 2) narrow the rect further. A 200-wide rounded field at x 0 with the clear
// button gives a button x of 176, a right edge of 174, and a text rect from 7 that is 167 wide.
Rect TextField::textRectForBounds(const Rect& b) const {
    double inset = 0;
    switch (borderStyle_) {
        case TextBorderStyle::none: inset = 0; break;
        case TextBorderStyle::line:
        case TextBorderStyle::bezel: inset = 2; break;
        case TextBorderStyle::roundedRect: inset = 7; break;
    }
    double left = b.x() + inset, right = b.maxX() - inset;
    if (leftView_ && sideViewVisible(leftViewMode_)) left = std::max(left, b.x() + leftView_->width());
    if (rightView_ && sideViewVisible(rightViewMode_)) right = std::min(right, b.maxX() - rightView_->width());
    if (isClearButtonVisible()) right = std::min(right, clearButtonRect().x() - 2);
    return Rect(left, b.y(), std::max(0.0, right - left), b.height());
}

// Side views keep their own size, are pinned to the left or right edge, are centred vertically,
// and are hidden when their mode says so.
void TextField::layoutSubviews() {
    Rect b = bounds();
    if (leftView_) {
        leftView_->setHidden(!sideViewVisible(leftViewMode_));
        leftView_->setFrame(Rect(b.x(), b.y() + (b.height() - leftView_->height()) / 2, leftView_->width(),
                                 leftView_->height()));
    }
    if (rightView_) {
        rightView_->setHidden(!sideViewVisible(rightViewMode_));
        rightView_->setFrame(Rect(b.maxX() - rightView_->width(), b.y() + (b.height() - rightView_->height()) / 2,
                                  rightView_->width(), rightView_->height()));
    }
}

Size TextField::intrinsicContentSize() const {
    // Height is that of "Ag" in the field's font, rounded up, plus 13 for a rounded border or 4
    // otherwise, with a width of -1.
    double line = std::ceil(TextMeasure::sizeOneLine("Ag", font_).height);
    return {-1, line + (borderStyle_ == TextBorderStyle::roundedRect ? 13 : 4)};
}

void TextField::touchesEnded(const Touches& touches) {
    auto keep = weak_from_this().lock();
    // tracking is read before the base call, which may end it. Only a touch that was tracked and
    // lifts inside the bounds acts.
    bool tracking = isTracking();
    Control::touchesEnded(touches);
    if (!tracking || !isEnabled() || touches.empty() || !bounds().contains(touches.front())) return;
    if (isClearButtonVisible() && clearButtonRect().insetBy(-6, -6).contains(touches.front())) {
        clearText();
        return;
    }
    becomeFirstResponder();
}

void TextField::draw(Painter& painter, const Rect& rect) {
    switch (borderStyle_) {
        case TextBorderStyle::none: break;
        case TextBorderStyle::line: painter.strokeRoundedRect(rect, 0, 1, Color::black()); break;
        case TextBorderStyle::bezel:
            painter.strokeRoundedRect(rect, 0, 1, Color::gray());
            painter.strokeRoundedRect(rect.insetBy(1, 1), 0, 1, Color::white(0.85));
            break;
        case TextBorderStyle::roundedRect:
            painter.fillRoundedRect(rect, 5, Color::whiteColor());
            painter.strokeRoundedRect(rect, 5, 0.5, Color::white(0.8));
            break;
    }
    Rect textRect = textRectForBounds(rect);
    Painter::TextStyle style;
    style.font = font_;
    style.alignment = alignment_;
    // Text clips by default; the placeholder truncates with an ellipsis instead.
    style.lineBreakMode = LineBreakMode::clip;
    std::string shown = displayText();
    if (shown.empty()) {
        if (!placeholder_.empty()) {
            style.color = Color::white(0.7);
            style.lineBreakMode = LineBreakMode::truncateTail;
            painter.drawText(placeholder_, textRect, style);
        }
    } else {
        // Disabled text keeps 45% of its colour's alpha.
        style.color = isEnabled() ? textColor_ : textColor_.withAlpha(textColor_.alpha * 0.45);
        // While typing past the right edge, the end of the text (where the caret is) stays in view.
        if (editing_ && TextMeasure::sizeOneLine(shown, font_).width > textRect.width()) {
            style.alignment = TextAlignment::right;
            painter.save();
            painter.clipRect(textRect);
            // Right-aligned in a 100000-wide rect that ends at the text rect's right edge, the
            // text is never wrapped or truncated, and the clip cuts the overflow on the left.
            // laidOutTail keeps the end of very long text.
            painter.drawText(TextEngine::laidOutTail(shown), Rect(textRect.maxX() - 1e5, textRect.y(), 1e5, textRect.height()),
                             style);
            painter.restore();
        } else {
            // At rest an overflowing text shows its beginning, shortened with "…", whatever
            // its alignment (right-aligned and clipped it would lose its start mid-glyph).
            if (!editing_) style.lineBreakMode = LineBreakMode::truncateTail;
            painter.drawText(shown, textRect, style);
        }
    }
    // The caret is drawn only for left and natural alignment. It is 2 wide and as tall as "Ag",
    // sits 1 past the end of the text, and stays 1 inside the right edge when the text overflows.
    if (editing_ && (alignment_ == TextAlignment::left || alignment_ == TextAlignment::natural)) {
        double w = shown.empty() ? 0 : TextMeasure::sizeOneLine(shown, font_).width;
        double x = std::min(textRect.x() + w + 1, textRect.maxX() - 1);
        double h = std::ceil(TextMeasure::sizeOneLine("Ag", font_).height);
        painter.fillRect(Rect(x, textRect.midY() - h / 2, 2, h), tintColor());
    }
    if (isClearButtonVisible()) {
        Rect c = clearButtonRect();
        // A circle inset by 2 inside the button rect, with an X of two strokes spanning 6 by 6
        // through its centre.
        painter.fillEllipse(c.insetBy(2, 2), Color::white(0.7));
        Point m{c.midX(), c.midY()};
        painter.strokeLine({m.x - 3, m.y - 3}, {m.x + 3, m.y + 3}, 1.5, Color::whiteColor());
        painter.strokeLine({m.x - 3, m.y + 3}, {m.x + 3, m.y - 3}, 1.5, Color::whiteColor());
    }
}

}  // namespace ui
