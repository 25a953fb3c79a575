#pragma once
#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/LineBreakMode.h"

#include <string>

namespace ui {

// Text measuring with the same Pango engine the renderer draws with.
class TextMeasure {
public:
    // The size of the text on one line.
    static Size sizeOneLine(const std::string& text, const Font& font);
    // The bounding rectangle of the text wrapped at `width`, unlimited height.
    static Size boundingSize(const std::string& text, const Font& font, double width);
    static Size boundingSize(const AttributedString& text, const Font& baseFont, double width);
    // What a label of `numberOfLines` (0 = unlimited) shows within `width` (< 0 or huge: no wrapping),
    // as its sizeThatFits reports it.
    static Size sizeThatFits(const std::string& text, const Font& font, double width, int numberOfLines,
                             LineBreakMode mode = LineBreakMode::truncateTail);
    static Size sizeThatFits(const AttributedString& text, const Font& baseFont, double width, int numberOfLines,
                             LineBreakMode mode = LineBreakMode::truncateTail);
};

}  // namespace ui
