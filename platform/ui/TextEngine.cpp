/*
 * Lays text out with Pango on one font map and two contexts, one for measuring and one for
 * drawing, both configured the same way so that sizes agree. measure and drawInRect each take the
 * mutex and build a layout through createLayout: the text is cut to the character limit, made
 * valid UTF-8, styled from attribute runs, then given width, wrapping and ellipsis. Both then read
 * the visible lines through shownExtents. drawInRect first turns the rectangle into the width and,
 * when none is set, the height limit, then clips or ellipsizes, centres the block vertically and
 * paints it.
 */
#include "platform/ui/TextEngine.h"

#include "platform/base/Str.h"
#include "platform/ui/Utf16Index.h"

#include <algorithm>
#include <set>
#include <string_view>

namespace ui {

namespace {

// Turns a 0 to 1 colour component into Pango's 16-bit channel, clamping first and rounding to
// nearest. For example, 0.5 gives 0.5*65535+0.5 = 32768.
guint16 channel(double v) { return static_cast<guint16>(std::clamp(v, 0.0, 1.0) * 65535.0 + 0.5); }

// Converts Pango units to device units; there are PANGO_SCALE units per device unit.
double fromPango(int v) { return static_cast<double>(v) / PANGO_SCALE; }

// Adds half a unit before truncating, so non-negative values round to nearest.
int toPango(double v) { return static_cast<int>(v * PANGO_SCALE + 0.5); }

}  // namespace

TextEngine& TextEngine::shared() {
    // Allocated on the first call and never freed, so the engine is never destroyed, not even at
    // exit. The local static is initialised once even when several threads call together.
    static TextEngine* engine = new TextEngine();
    return *engine;
}

TextEngine::TextEngine() {
    // A font map of our own: the default one is per thread, and measuring runs on any thread.
    fontMap_ = pango_cairo_font_map_new();
    // Unhinted metrics keep the layout the same at every scale, so measured sizes hold when drawn at 2x.
    fontOptions_ = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(fontOptions_, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(fontOptions_, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(fontOptions_, CAIRO_ANTIALIAS_GRAY);
    // Measuring and drawing use separate contexts on the same map, so drawInRect can retarget
    // drawContext_ to each cairo surface without disturbing measureContext_.
    measureContext_ = pango_font_map_create_context(fontMap_);
    configure(measureContext_);
    drawContext_ = pango_font_map_create_context(fontMap_);
    configure(drawContext_);
}

// Both contexts get this same call, so their metrics agree.
void TextEngine::configure(PangoContext* context) const {
    pango_cairo_context_set_font_options(context, fontOptions_);
    // Glyph positions stay fractional rather than being rounded to whole units, in both contexts
    // alike.
    pango_context_set_round_glyph_positions(context, FALSE);
    // The base direction is fixed to left-to-right instead of being taken from the text.
    pango_context_set_base_dir(context, PANGO_DIRECTION_LTR);
}

PangoFontDescription* TextEngine::createDescription(const Font& font) {
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, faceFamily);
    // Negative sizes become 0. An absolute size is given in device units rather than scaled by a
    // resolution.
    pango_font_description_set_absolute_size(desc, std::max(font.pointSize, 0.0) * PANGO_SCALE);
    pango_font_description_set_weight(desc, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    return desc;
}

std::string TextEngine::resolvedFamily(const Font& font) {
    std::lock_guard lock(mutex_);
    PangoFontDescription* desc = createDescription(font);
    // Loads through measureContext_, which is why the lock is taken here as well.
    PangoFont* loaded = pango_font_map_load_font(fontMap_, measureContext_, desc);
    pango_font_description_free(desc);
    // Returns an empty string when no font could be loaded.
    if (!loaded) return {};
    PangoFontDescription* actual = pango_font_describe(loaded);
    const char* family = pango_font_description_get_family(actual);
    // The family name is copied before the description that owns it is freed.
    std::string result = family ? family : "";
    pango_font_description_free(actual);
    g_object_unref(loaded);
    return result;
}

std::string TextEngine::laidOutText(std::string_view text) { return base::Str::clipped(text, kMaxLaidOutCharacters); }

std::string TextEngine::laidOutTail(std::string_view text) { return base::Str::clippedFront(text, kMaxLaidOutCharacters); }

std::string TextEngine::validText(const std::string& text) {
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return text;
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    // The GLib buffer is copied into the string and then freed.
    std::string out(valid);
    g_free(valid);
    return out;
}

// Builds Pango attributes from an attributed string's runs. Its UTF-16 offsets are mapped to byte
// offsets in `valid`, the same cut and validated text the layout holds. The caller owns the
// returned list.
PangoAttrList* TextEngine::attributes(const AttributedString& text, const std::string& valid) {
    PangoAttrList* list = pango_attr_list_new();
    // Runs may overlap and the later one wins; Pango resolves overlaps differently, so the runs are
    // flattened into disjoint segments first.
    std::set<size_t> cuts;
    // Every run's start and end becomes a cut, and the set sorts and deduplicates them. Runs [0,5)
    // and [3,8) give cuts 0, 3, 5 and 8, which make the segments [0,3), [3,5) and [5,8).
    for (const auto& run : text.runs()) {
        cuts.insert(run.location);
        cuts.insert(run.location + run.length);
    }
    // Walks adjacent pairs of cuts; the last cut has no successor, so it only closes the final
    // segment.
    for (auto it = cuts.begin(); it != cuts.end() && std::next(it) != cuts.end(); ++it) {
        size_t from = *it, to = *std::next(it);
        guint start = static_cast<guint>(Utf16Index::byteOffset(valid, from));
        guint end = static_cast<guint>(Utf16Index::byteOffset(valid, to, true));
        // Segments that map to no bytes are skipped.
        if (end <= start) continue;
        // Each segment takes the colour and font found at its first offset. A gap between runs
        // where none is found gets no attribute and keeps the layout's base font and drawing
        // colour.
        if (auto color = text.colorAt(from)) {
            // Colour is split into an RGB attribute and a separate alpha attribute, both covering
            // the same byte range.
            PangoAttribute* fg = pango_attr_foreground_new(channel(color->red), channel(color->green), channel(color->blue));
            fg->start_index = start, fg->end_index = end;
            pango_attr_list_insert(list, fg);
            PangoAttribute* alpha = pango_attr_foreground_alpha_new(channel(color->alpha));
            alpha->start_index = start, alpha->end_index = end;
            pango_attr_list_insert(list, alpha);
        }
        if (auto font = text.fontAt(from)) {
            PangoFontDescription* desc = createDescription(*font);
            PangoAttribute* attr = pango_attr_font_desc_new(desc);
            // pango_attr_font_desc_new copies the description, so it can be freed at once.
            pango_font_description_free(desc);
            attr->start_index = start, attr->end_index = end;
            pango_attr_list_insert(list, attr);
        }
    }
    return list;
}

namespace {

// Only the three truncating modes ellipsize; every other mode cuts whole lines.
bool truncates(LineBreakMode mode) {
    return mode == LineBreakMode::truncateTail || mode == LineBreakMode::truncateHead || mode == LineBreakMode::truncateMiddle;
}

// Any mode other than head or middle maps to the end position, which covers tail truncation.
PangoEllipsizeMode ellipsizeMode(LineBreakMode mode) {
    switch (mode) {
        case LineBreakMode::truncateHead: return PANGO_ELLIPSIZE_START;
        case LineBreakMode::truncateMiddle: return PANGO_ELLIPSIZE_MIDDLE;
        default: return PANGO_ELLIPSIZE_END;
    }
}

// Pango's word wrapping looks for a word break across the rest of a run with none for every
// line it cuts from it, so a long unbroken run costs the square of its length (200,000
// characters: minutes). Text holding such a run is cut between any two characters instead,
// which is linear and draws that run the same; no ordinary word is this long.
constexpr size_t kLongRun = 256;

// Counts consecutive characters, not bytes, that are none of space, tab, CR or LF. 257 such
// characters in a row make a long run.
bool hasLongRun(std::string_view text) {
    size_t run = 0;
    for (size_t i = 0; i < text.size(); i += Utf16Index::step(text, i).bytes) {
        char c = text[i];
        // Only these ASCII blanks reset the count. A multi-byte character never does, because its
        // first byte is 0x80 or above.
        bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        run = blank ? 0 : run + 1;
        if (run > kLongRun) return true;
    }
    return false;
}

// Widths past any screen (callers pass the largest float for "unbounded") mean no wrapping.
bool wraps(const TextEngine::TextRequest& request) { return request.width >= 0 && request.width < 1e6; }

// One clipped line is laid out unbounded and aligned by hand, since a Pango width would wrap it.
bool clipsOneLine(const TextEngine::TextRequest& request) {
    return request.numberOfLines == 1 && !truncates(request.lineBreakMode);
}

// Empty text skips layout entirely, so measure returns (0, 0) and drawInRect draws nothing.
bool isEmpty(const TextEngine::TextRequest& request) {
    return request.attributed ? request.attributed->string().empty() : request.text.empty();
}

// The share of spare width placed to the left of a hand-aligned line: 0.5 for centre, 1 for right,
// 0 for everything else.
double alignmentFactor(TextAlignment alignment) {
    switch (alignment) {
        case TextAlignment::center: return 0.5;
        case TextAlignment::right: return 1;
        default: return 0;
    }
}

}  // namespace

// The caller owns the returned layout and must unref it. `storage` receives the cut and validated
// text, which is the text that attribute offsets are mapped against.
PangoLayout* TextEngine::createLayout(PangoContext* context, const TextRequest& request, std::string& storage) const {
    PangoLayout* layout = pango_layout_new(context);
    // Cut before anything reads it whole.
    storage = validText(laidOutText(request.attributed ? std::string_view(request.attributed->string()) : request.text));
    pango_layout_set_text(layout, storage.data(), static_cast<int>(storage.size()));
    PangoFontDescription* desc = createDescription(request.font);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    // Attributes are set only when an attributed request has runs; the base font covers every
    // other case.
    if (request.attributed && !request.attributed->runs().empty()) {
        PangoAttrList* attrs = attributes(*request.attributed, storage);
        pango_layout_set_attributes(layout, attrs);
        // The layout keeps its own reference to the list, so this one is dropped.
        pango_attr_list_unref(attrs);
    }
    bool ellipsizes = truncates(request.lineBreakMode);
    // Width, wrapping and ellipsis are set only for a bounded width that is not a clipped single
    // line. The other layouts keep no width, so Pango never wraps them.
    if (wraps(request) && !clipsOneLine(request)) {
        pango_layout_set_width(layout, toPango(request.width));
        // Character wrapping is used for charWrap and for text with a long unbroken run. Otherwise
        // words wrap, and a word wider than the line falls back to character breaks.
        bool byCharacter = request.lineBreakMode == LineBreakMode::charWrap || hasLongRun(storage);
        pango_layout_set_wrap(layout, byCharacter ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
        // One truncating line still gets a width, so that Pango knows where to put the ellipsis.
        if (ellipsizes && request.numberOfLines == 1) {
            pango_layout_set_height(layout, 0);  // exactly one line for the whole text
            pango_layout_set_ellipsize(layout, ellipsizeMode(request.lineBreakMode));
        } else if (ellipsizes && request.numberOfLines > 1 && pango_layout_get_line_count(layout) > request.numberOfLines) {
            // A negative height would count lines per paragraph; the limit is for the whole text.
            PangoLayoutLine* last = pango_layout_get_line_readonly(layout, request.numberOfLines - 1);
            // Walks the lines until it reaches the last allowed one and reads its bottom in layout
            // coordinates. With numberOfLines 3, the bottom of the line at index 2 becomes the
            // height limit.
            PangoLayoutIter* iter = pango_layout_get_iter(layout);
            int bottom = 0;
            do {
                if (pango_layout_iter_get_line_readonly(iter) == last) {
                    PangoRectangle line;
                    pango_layout_iter_get_line_extents(iter, nullptr, &line);
                    bottom = line.y + line.height;
                    break;
                }
            } while (pango_layout_iter_next_line(iter));
            pango_layout_iter_free(iter);
            // A positive height caps the whole layout in Pango units, so Pango ellipsizes at the
            // last line that fits under it.
            pango_layout_set_height(layout, bottom);
            pango_layout_set_ellipsize(layout, ellipsizeMode(request.lineBreakMode));
        }
        // The pixel height limit also applies when several lines are allowed. It is checked after
        // any line-count cap, so the stricter of the two wins.
        if (ellipsizes && request.maxHeight >= 0 && request.numberOfLines != 1) {
            PangoRectangle logical;
            pango_layout_get_extents(layout, nullptr, &logical);
            // A single line is never capped, and the 0.01 tolerance stops a layout that matches
            // maxHeight up to rounding from being cut.
            if (pango_layout_get_line_count(layout) > 1 && fromPango(logical.height) > request.maxHeight + 0.01) {
                pango_layout_set_height(layout, toPango(request.maxHeight));
                pango_layout_set_ellipsize(layout, ellipsizeMode(request.lineBreakMode));
            }
        }
    }
    // Justified keeps Pango's default alignment and turns on justification; left and natural both
    // align left.
    switch (request.alignment) {
        case TextAlignment::center: pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER); break;
        case TextAlignment::right: pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT); break;
        case TextAlignment::justified: pango_layout_set_justify(layout, TRUE); break;
        default: pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT); break;
    }
    return layout;
}

// Returns, in Pango units, the logical rectangle of the lines that will show. The first line
// always counts, and later lines are added while they stay within numberOfLines and their bottom
// stays within maxHeight.
PangoRectangle TextEngine::shownExtents(PangoLayout* layout, const TextRequest& request) {
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    // Lines past the limit (count or height) are cut whole; a truncated layout is already within it.
    int limit = request.numberOfLines > 0 ? request.numberOfLines : pango_layout_get_line_count(layout);
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    // left and right start inverted, so the first line sets them. Lines spanning x 0 to 5000 and
    // 1000 to 8000 give left 0 and width 8000.
    int index = 0, bottom = logical.y, right = logical.x, left = logical.x + logical.width;
    do {
        PangoRectangle line;
        pango_layout_iter_get_line_extents(iter, nullptr, &line);
        // Each line's bottom is measured from the layout's top and compared in device units.
        bool fits = request.maxHeight < 0 || fromPango(line.y + line.height - logical.y) <= request.maxHeight + 0.01;
        // The first line shows even when it is taller than maxHeight.
        if (index > 0 && (index >= limit || !fits)) break;
        bottom = line.y + line.height;
        left = std::min(left, line.x), right = std::max(right, line.x + line.width);
        ++index;
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    // Width is clamped at 0, and the top stays the layout's logical top.
    return {std::min(left, right), logical.y, std::max(right - left, 0), bottom - logical.y};
}

// Measures on measureContext_ under the lock, using the request's own width for wrapping.
Size TextEngine::measure(const TextRequest& request) {
    if (isEmpty(request)) return {0, 0};
    std::lock_guard lock(mutex_);
    std::string storage;
    PangoLayout* layout = createLayout(measureContext_, request, storage);
    PangoRectangle shown = shownExtents(layout, request);
    g_object_unref(layout);
    double width = fromPango(shown.width);
    // A clipped single line is laid out with no width, so its natural width is capped here. Text
    // 300 wide in a request of width 200 measures 200.
    if (clipsOneLine(request) && wraps(request)) width = std::min(width, request.width);
    return {width, fromPango(shown.height)};
}

// Draws on drawContext_ after updating it for cr's target and transform.
void TextEngine::drawInRect(cairo_t* cr, const TextRequest& request, const Rect& rect, const Color& color) {
    if (isEmpty(request) || !cr) return;
    TextRequest laid = request;
    // The rectangle's width becomes the wrapping width; a negative width counts as 0.
    laid.width = std::max(rect.width(), 0.0);
    // With no height limit set, the rectangle's height serves as one, so lines that don't fit are
    // dropped, or the last one is ellipsized.
    if (laid.maxHeight < 0) laid.maxHeight = std::max(rect.height(), 0.0);
    std::lock_guard lock(mutex_);
    pango_cairo_update_context(cr, drawContext_);
    std::string storage;
    PangoLayout* layout = createLayout(drawContext_, laid, storage);
    PangoRectangle shown = shownExtents(layout, laid);
    double height = fromPango(shown.height);
    // The shown block is centred vertically. A 40-high rect at y 10 holding 20 of text gives a top
    // of 20.
    double x = rect.x(), top = rect.y() + (rect.height() - height) / 2;
    // Truncating modes draw without a clip.
    bool clips = !truncates(laid.lineBreakMode);
    // A clipped single line has no Pango width, so its alignment is applied by shifting x.
    // Right-aligned text 120 wide in a rect 100 wide shifts x by -20, and the clip then cuts its
    // left end.
    if (clipsOneLine(laid)) x += (rect.width() - fromPango(shown.width)) * alignmentFactor(laid.alignment);
    cairo_save(cr);
    if (clips) {
        // Cut lines past the limit, and a clipped line at the rectangle's sides.
        cairo_new_path(cr);
        cairo_rectangle(cr, rect.x(), top, rect.width(), height);
        cairo_clip(cr);
    }
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
    // Offsets by shown.y so that the layout's logical top lands on `top`.
    cairo_move_to(cr, x, top - fromPango(shown.y));
    pango_cairo_show_layout(cr, layout);
    // Restoring removes this call's clip and source colour from cr.
    cairo_restore(cr);
    g_object_unref(layout);
}

}  // namespace ui
