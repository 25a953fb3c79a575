#pragma once
#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"
#include "platform/ui/LineBreakMode.h"
#include "platform/ui/TextAlignment.h"
#include "platform/ui/View.h"

#include <optional>
#include <string>

namespace ui {

// Static text: one line by default (numberOfLines 0 is unlimited), vertically centred in the
// bounds, shortened at the end when it does not fit.
class Label : public View {
public:
    static std::shared_ptr<Label> create(Rect frame = {});
    explicit Label(Rect frame = {});
    std::string className() const override { return "Label"; }
    // What the label lays out: at most TextEngine::kMaxLaidOutCharacters of its text.
    std::string automationText() const override;

    // The plain text (the attributed text's string when one is set), whole.
    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    // Setting an attributed text replaces the plain text; setText clears it.
    const std::optional<AttributedString>& attributedText() const { return attributedText_; }
    void setAttributedText(std::optional<AttributedString> text);
    const Font& font() const { return font_; }
    void setFont(const Font& font);
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& c);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment a);
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int n);
    LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(LineBreakMode m);
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
    void setAdjustsFontSizeToFitWidth(bool on) { adjustsFontSize_ = on; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on);  // a disabled label draws greyed
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool on);
    std::optional<Color> highlightedTextColor() const { return highlightedTextColor_; }
    void setHighlightedTextColor(std::optional<Color> c);

    Size intrinsicContentSize() const override;
    Size sizeThatFits(Size size) const override;
    // The rectangle the text occupies in bounds coordinates (vertically centred).
    Rect textRect() const;
    void draw(Painter& painter, const Rect& rect) override;

private:
    Size textSize(double width) const;

    std::string text_;  // also the attributed text's string
    std::optional<AttributedString> attributedText_;
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::natural;
    int numberOfLines_ = 1;
    LineBreakMode lineBreakMode_ = LineBreakMode::truncateTail;
    bool adjustsFontSize_ = false;
    bool enabled_ = true;
    bool highlighted_ = false;
    std::optional<Color> highlightedTextColor_;
};

}  // namespace ui
