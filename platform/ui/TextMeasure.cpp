#include "platform/ui/TextMeasure.h"

#include "platform/ui/TextEngine.h"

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

}  // namespace ui
