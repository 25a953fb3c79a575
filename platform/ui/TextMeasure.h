#pragma once
#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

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
};

}  // namespace ui
