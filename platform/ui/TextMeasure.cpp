#include "platform/ui/TextMeasure.h"

#include "platform/ui/TextEngine.h"

#include <algorithm>

namespace ui {

Size TextMeasure::sizeOneLine(const std::string& text, const Font& font) {
    TextEngine::Spec spec;
    spec.text = text;
    spec.font = font;
    return TextEngine::shared().measure(spec);
}

Size TextMeasure::boundingSize(const std::string& text, const Font& font, double width) {
    TextEngine::Spec spec;
    spec.text = text;
    spec.font = font;
    spec.width = std::max(width, 0.0);
    return TextEngine::shared().measure(spec);
}

Size TextMeasure::boundingSize(const AttributedString& text, const Font& baseFont, double width) {
    TextEngine::Spec spec;
    spec.attributed = &text;
    spec.font = baseFont;
    spec.width = std::max(width, 0.0);
    return TextEngine::shared().measure(spec);
}

Size TextMeasure::sizeThatFits(const std::string& text, const Font& font, double width, int numberOfLines, LineBreakMode mode) {
    TextEngine::Spec spec;
    spec.text = text;
    spec.font = font;
    spec.width = width;
    spec.numberOfLines = std::max(numberOfLines, 0);
    spec.lineBreakMode = mode;
    return TextEngine::shared().measure(spec);
}

Size TextMeasure::sizeThatFits(const AttributedString& text, const Font& baseFont, double width, int numberOfLines,
                               LineBreakMode mode) {
    TextEngine::Spec spec;
    spec.attributed = &text;
    spec.font = baseFont;
    spec.width = width;
    spec.numberOfLines = std::max(numberOfLines, 0);
    spec.lineBreakMode = mode;
    return TextEngine::shared().measure(spec);
}

}  // namespace ui
