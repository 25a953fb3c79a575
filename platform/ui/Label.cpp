/*
 * Draws a string, plain or attributed, in one font, colour, alignment, line count and break mode,
 * and measures the space it needs. Each setter that changes drawing stores the value and asks for
 * a redraw. textSize is the shared measure behind intrinsicContentSize, sizeThatFits and textRect.
 * One-line labels are measured unwrapped, while others wrap to a width and are capped at
 * numberOfLines lines. text_ mirrors the attributed string whenever one is set, so the empty
 * checks and plain-text measures read one field.
 */
#include "platform/ui/Label.h"

#include "platform/ui/Painter.h"
#include "platform/ui/TextEngine.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ui {

namespace {
// Used as a width with no wrapping limit.
constexpr double unlimited = 1e7;
}

std::shared_ptr<Label> Label::create(Rect frame) { return std::make_shared<Label>(frame); }

Label::Label(Rect frame) : View(frame) {
    // A label takes no touches by default, so taps reach the views behind it.
    setUserInteractionEnabled(false);
    setOpaque(false);
}

std::string Label::automationText() const { return TextEngine::laidOutText(text_); }

void Label::setText(const std::string& text) {
    // Clearing the attributed text sends measuring and drawing down the plain-text path.
    attributedText_.reset();
    text_ = text;
    setNeedsDisplay();
}

void Label::setAttributedText(std::optional<AttributedString> text) {
    attributedText_ = std::move(text);
    // Passing nothing clears both, leaving the label empty.
    text_ = attributedText_ ? attributedText_->string() : std::string();
    setNeedsDisplay();
}

void Label::setFont(const Font& font) {
    font_ = font;
    setNeedsDisplay();
}

void Label::setTextColor(const Color& c) {
    textColor_ = c;
    setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment a) {
    alignment_ = a;
    setNeedsDisplay();
}

void Label::setNumberOfLines(int n) {
    // Negative counts become 0, the unlimited case.
    numberOfLines_ = n < 0 ? 0 : n;
    setNeedsDisplay();
}

void Label::setLineBreakMode(LineBreakMode m) {
    lineBreakMode_ = m;
    setNeedsDisplay();
}

void Label::setEnabled(bool on) {
    enabled_ = on;
    setNeedsDisplay();
}

void Label::setHighlighted(bool on) {
    highlighted_ = on;
    setNeedsDisplay();
}

void Label::setHighlightedTextColor(std::optional<Color> c) {
    highlightedTextColor_ = c;
    setNeedsDisplay();
}

Size Label::textSize(double width) const {
    const std::string& t = text_;
    if (t.empty()) return {0, 0};
    // The height of one line of this font caps multi-line text: with numberOfLines 3 and a
    // 20-point line, the result is at most 60 points tall.
    double lineHeight = TextMeasure::sizeOneLine("Ag", font_).height;
    Size s;
    if (numberOfLines_ == 1) {
        // Single-line attributed text is measured at the unlimited width, so it never wraps.
        s = attributedText_ ? TextMeasure::boundingSize(*attributedText_, font_, unlimited)
                            : TextMeasure::sizeOneLine(t, font_);
    } else {
        s = attributedText_ ? TextMeasure::boundingSize(*attributedText_, font_, width)
                            : TextMeasure::boundingSize(t, font_, width);
        // numberOfLines 0 leaves the wrapped height uncapped.
        if (numberOfLines_ > 1) s.height = std::min(s.height, lineHeight * numberOfLines_);
    }
    // Rounded up to whole points, for example 10.2 by 20.4 becomes 11 by 21.
    return {std::ceil(s.width), std::ceil(s.height)};
}

Size Label::intrinsicContentSize() const { return textSize(unlimited); }

Size Label::sizeThatFits(Size size) const {
    // A zero or negative width means no limit.
    double w = size.width > 0 ? size.width : unlimited;
    Size s = textSize(w);
    // Only wrapping labels are clamped to the offered width; a one-line label reports its full
    // width, even when wider.
    if (numberOfLines_ != 1) s.width = std::min(s.width, w);
    return s;
}

Rect Label::textRect() const {
    Rect b = bounds();
    // Vertically centred: in bounds 44 tall with text 20 tall, the rectangle starts 12 points
    // down. Text taller than the bounds is cut to the bounds height.
    Size s = textSize(b.width() > 0 ? b.width() : unlimited);
    double h = std::min(s.height, b.height());
    return Rect(b.x(), b.y() + (b.height() - h) / 2, b.width(), h);
}

void Label::draw(Painter& painter, const Rect& rect) {
    const std::string& t = text_;
    if (t.empty()) return;
    Painter::TextStyle style;
    style.font = font_;
    style.color = textColor_;
    // The highlighted colour applies only when one is set; otherwise the normal colour stays.
    if (highlighted_ && highlightedTextColor_) style.color = *highlightedTextColor_;
    // Disabled keeps the colour but scales its alpha by 0.45.
    if (!enabled_) style.color = style.color.withAlpha(style.color.alpha * 0.45);
    style.alignment = alignment_;
    style.numberOfLines = numberOfLines_;
    style.lineBreakMode = lineBreakMode_;
    if (adjustsFontSize_ && numberOfLines_ == 1 && !attributedText_) {
        double width = TextMeasure::sizeOneLine(t, font_).width;
        // Shrinks the font in proportion to the overflow, but never below half size. At 17 points,
        // 200 wide text in a 150 wide rect gets 12.75; in a 50 wide rect it gets 8.5. This applies
        // only to plain one-line text.
        if (width > rect.width() && width > 0) style.font.pointSize = std::max(font_.pointSize * rect.width() / width, font_.pointSize / 2);
    }
    if (attributedText_) {
        painter.drawAttributedText(*attributedText_, rect, style);
    } else {
        painter.drawText(t, rect, style);
    }
}

}  // namespace ui
