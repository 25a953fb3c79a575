#pragma once
#include "platform/ui/AttributedString.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/LineBreakMode.h"
#include "platform/ui/TextAlignment.h"

#include <pango/pangocairo.h>

#include <mutex>
#include <string>
#include <string_view>

namespace ui {

// The one Pango font map that measuring and drawing share, so text measures exactly as it draws.
// Pango objects are not thread-safe and measuring may run off the main thread, so every use of
// the engine holds its lock.
class TextEngine {
public:
    static constexpr const char* faceFamily = "WenQuanYi Micro Hei";

    // Texts may come from a server at any length, and laying one out costs its whole length in
    // time and memory. No screen shows more than this many characters of one text (a screenful
    // more than fits), so every text is measured and drawn as its first characters, cut at a
    // code point and ended with "…" when longer.
    static constexpr size_t kMaxLaidOutCharacters = 2000;
    static std::string laidOutText(std::string_view text);
    // The end of a text instead, begun with "…" when longer (a field being typed into shows its end).
    static std::string laidOutTail(std::string_view text);

    // What to lay out. `attributed`, when set, replaces `text` and styles its runs over `font`.
    struct TextRequest {
        std::string_view text;  // not owned: the caller's text outlives the call
        const AttributedString* attributed = nullptr;
        Font font;
        double width = -1;       // < 0: no wrapping
        int numberOfLines = 0;   // 0 = unlimited; 1 = one line, tail truncated
        double maxHeight = -1;   // < 0: unlimited; else extra lines are cut and the last one truncated
        TextAlignment alignment = TextAlignment::left;
        // Truncating modes put "..." where text is cut; the others cut whole lines (and clip one line).
        LineBreakMode lineBreakMode = LineBreakMode::truncateTail;
    };

    static TextEngine& shared();
    TextEngine(const TextEngine&) = delete;
    TextEngine& operator=(const TextEngine&) = delete;

    // The logical size of the laid-out text; (0, 0) for empty text.
    Size measure(const TextRequest& request);
    // Draws the text into `rect` on `cr` as a label does: lines aligned in the rect's width,
    // the block centred vertically. `color` is the colour of the text outside coloured runs.
    void drawInRect(cairo_t* cr, const TextRequest& request, const Rect& rect, const Color& color);

    // Every family maps to the configured face; the size is absolute, so a point is one unit at scale 1.
    // Free with pango_font_description_free.
    static PangoFontDescription* createDescription(const Font& font);
    // The family of the face Pango actually loads for `font` (a check that the face is installed).
    std::string resolvedFamily(const Font& font);
    // Text Pango accepts: invalid bytes become U+FFFD, one for each, keeping UTF-16 offsets.
    static std::string validText(const std::string& text);

private:
    TextEngine();
    ~TextEngine() = default;  // lives for the process
    void configure(PangoContext* context) const;
    PangoLayout* createLayout(PangoContext* context, const TextRequest& request, std::string& storage) const;
    // The logical extents of the lines that show (all, or the first ones under a line limit).
    static PangoRectangle shownExtents(PangoLayout* layout, const TextRequest& request);
    static PangoAttrList* attributes(const AttributedString& text, const std::string& valid);

    std::mutex mutex_;
    PangoFontMap* fontMap_ = nullptr;
    PangoContext* measureContext_ = nullptr;
    PangoContext* drawContext_ = nullptr;
    cairo_font_options_t* fontOptions_ = nullptr;
};

}  // namespace ui
