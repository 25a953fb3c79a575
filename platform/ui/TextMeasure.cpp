/*
 * Each function packs the text or attributed string, the font and any width or line limits into a
 * TextEngine::TextRequest and passes it to the shared TextEngine's measure, so every size comes
 * from the one engine that also draws. The boundingSize pair and the sizeThatFits pair differ in
 * how they guard their inputs.
 */
#include "platform/ui/TextMeasure.h"

#include "platform/ui/TextEngine.h"

#include <algorithm>

namespace ui {

Size TextMeasure::sizeOneLine(const std::string& text, const Font& font) {
    TextEngine::TextRequest request;
    request.text = text;
    request.font = font;
    return TextEngine::shared().measure(request);
}

Size TextMeasure::boundingSize(const std::string& text, const Font& font, double width) {
    TextEngine::TextRequest request;
    request.text = text;
    request.font = font;
    // A negative width becomes 0 here, whereas sizeThatFits passes its width as given, because
    // there a negative width means no wrapping.
    request.width = std::max(width, 0.0);
    return TextEngine::shared().measure(request);
}

Size TextMeasure::boundingSize(const AttributedString& text, const Font& baseFont, double width) {
    TextEngine::TextRequest request;
    // Only the address of the caller's string is stored, which works because measure finishes
    // before this function returns.
    request.attributed = &text;
    request.font = baseFont;
    request.width = std::max(width, 0.0);
    return TextEngine::shared().measure(request);
}

Size TextMeasure::sizeThatFits(const std::string& text, const Font& font, double width, int numberOfLines, LineBreakMode mode) {
    TextEngine::TextRequest request;
    request.text = text;
    request.font = font;
    request.width = width;
    // A negative line count becomes 0, which means unlimited lines.
    request.numberOfLines = std::max(numberOfLines, 0);
    request.lineBreakMode = mode;
    return TextEngine::shared().measure(request);
}

Size TextMeasure::sizeThatFits(const AttributedString& text, const Font& baseFont, double width, int numberOfLines,
                               LineBreakMode mode) {
    TextEngine::TextRequest request;
    request.attributed = &text;
    request.font = baseFont;
    request.width = width;
    request.numberOfLines = std::max(numberOfLines, 0);
    request.lineBreakMode = mode;
    return TextEngine::shared().measure(request);
}

}  // namespace ui
