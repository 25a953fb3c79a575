/*
 * Walks a parsed page body depth-first and turns its text into paragraphs of attributed text with
 * fonts, link colour and collapsed white space. Builder keeps the paragraph being filled together
 * with a flag saying whether the last output was a space. Block elements flush that paragraph
 * before and after their children, and each flush splits an over-long paragraph into pieces the
 * label can lay out. textSizeAdjust parses a percentage that the web view multiplies into the font
 * scale.
 */
#include "platform/services/WebPageText.h"

#include "platform/base/Str.h"
#include "platform/ui/Color.h"
#include "platform/ui/TextEngine.h"
#include "platform/ui/Utf16Index.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>

namespace services {

namespace {

bool isBlockTag(const std::string& tag) {
    static const std::set<std::string> tags = {
        "address", "article", "aside", "blockquote", "center", "dd",     "div",  "dl",   "dt",   "fieldset",
        "figure",  "footer",  "form",  "h1",         "h2",     "h3",     "h4",   "h5",   "h6",   "header",
        "hr",      "li",      "main",  "nav",        "ol",     "p",      "pre",  "section", "table", "tr",
        "ul",      "body",    "figcaption", "caption", "summary", "details"};
    // Tags not listed here, such as span or a, stay inline inside the current paragraph.
    return tags.count(tag) > 0;
}

bool isSkippedTag(const std::string& tag) {
    static const std::set<std::string> tags = {"script", "style", "head", "noscript", "template", "iframe",
                                               "object", "embed", "title", "meta", "link", "svg", "canvas"};
    // A skipped tag drops its whole subtree, text included.
    return tags.count(tag) > 0;
}

double headingSize(const std::string& tag) {
    if (tag == "h1") return 32;
    if (tag == "h2") return 24;
    if (tag == "h3") return 18.72;
    if (tag == "h4") return 16;
    if (tag == "h5") return 13.28;
    if (tag == "h6") return 10.72;
    // 0 means "not a heading", and walk tests for that.
    return 0;
}

bool isHidden(const HtmlElement& element) {
    std::string display = element.styleProperty("display");
    std::transform(display.begin(), display.end(), display.begin(), [](unsigned char c) { return std::tolower(c); });
    // The display value is compared lower-cased; the hidden attribute hides an element whatever
    // its value.
    return display == "none" || element.attribute("hidden").has_value();
}

// Collects paragraphs for one page. Call walk on the body, then take once; take flushes the last
// paragraph and moves the blocks out.
class Builder {
public:
    explicit Builder(double scale) : scale_(scale) {}

    void walk(const HtmlElement& node, double size, bool bold, const std::string& link, bool pre) {
        if (node.kind() == HtmlElement::Kind::comment) return;
        if (node.kind() == HtmlElement::Kind::text) {
            append(node.data(), size, bold, link, pre);
            return;
        }
        const std::string& tag = node.tag();
        if (isSkippedTag(tag) || isHidden(node)) return;
        if (tag == "br") {
            appendRaw("\n", size, bold, link);
            // After a line break, leading white space in the next text does not add a space.
            lastSpace_ = true;
            return;
        }
        if (tag == "img") {
            if (auto alt = node.attribute("alt"); alt && !alt->empty()) append(*alt, size, bold, link, false);
            return;
        }
        bool block = isBlockTag(tag);
        // Flushing before and after gives the block's content its own paragraphs, apart from the
        // text around it.
        if (block) flush();
        if (double h = headingSize(tag); h > 0) {
            size = h;
            bold = true;
        }
        if (tag == "b" || tag == "strong" || tag == "th") bold = true;
        std::string href = link;
        // An anchor with no href gets "#", so its text is still coloured as a link but is ignored
        // when tapped.
        if (tag == "a") href = node.attribute("href").value_or("#");
        pre = pre || tag == "pre";
        // Puts a collapsible space before each table cell so that neighbouring cells do not run
        // together.
        if (tag == "td" || tag == "th") append(" ", size, bold, link, false);
        for (const auto& child : node.children()) walk(*child, size, bold, href, pre);
        if (block) flush();
    }

    void flush() {
        const std::string& text = current_.text.string();
        // Only trailing spaces and newlines need trimming, because leading white space is already
        // dropped while lastSpace_ is true. A paragraph with nothing else in it is dropped.
        size_t end = text.find_last_not_of(" \n");
        if (end != std::string::npos) pushPieces(trimmed(end + 1));
        current_ = {};
        currentLink_.clear();
        lastSpace_ = true;
    }

    std::vector<WebTextBlock> take() {
        flush();
        return std::move(blocks_);
    }

private:
    // A label lays out no more than ui::TextEngine::kMaxLaidOutCharacters, so a longer paragraph
    // goes on in further blocks, each ended after a blank where one is near: none of a page's
    // text is left out.
    void pushPieces(const ui::AttributedString& text) {
        constexpr size_t max = ui::TextEngine::kMaxLaidOutCharacters;
        const std::string& s = text.string();
        size_t startByte = 0, startUnit = 0;
        while (startByte < s.size()) {
            size_t byte = startByte, unit = startUnit, count = 0, blankByte = 0, blankUnit = 0;
            // Count steps one code point at a time, while byte and unit track the UTF-8 and UTF-16
            // positions; runs are indexed in UTF-16 units.
            for (; byte < s.size() && count < max; ++count) {
                auto step = ui::Utf16Index::step(s, byte);
                bool blank = s[byte] == ' ' || s[byte] == '\n';
                byte += step.bytes, unit += step.units;
                if (blank) blankByte = byte, blankUnit = unit;
            }
            // The cut moves back to just after the last blank when that blank lies past half the
            // limit. Example with a limit of 1000: a blank at unit 700 ends the piece there; with
            // the last blank at 300 the piece is cut hard at 1000.
            if (byte < s.size() && blankUnit > startUnit + max / 2) byte = blankByte, unit = blankUnit;
            blocks_.push_back(WebTextBlock{slice(text, startUnit, unit), currentLink_});
            startByte = byte, startUnit = unit;
        }
    }

    // The UTF-16 range [from, to) of `text` with its runs clipped to it.
    static ui::AttributedString slice(const ui::AttributedString& text, size_t from, size_t to) {
        ui::AttributedString out(base::Str::substringUtf16(text.string(), from, to - from));
        for (const auto& run : text.runs()) {
            // Each run is clipped to the range and shifted so that it starts at 0 in the slice.
            size_t begin = std::max(run.location, from), end = std::min(run.location + run.length, to);
            if (begin >= end) continue;
            if (run.color) out.addColor(*run.color, begin - from, end - begin);
            if (run.font) out.addFont(*run.font, begin - from, end - begin);
        }
        return out;
    }

    // The current text cut at `bytes`, with its runs.
    ui::AttributedString trimmed(size_t bytes) const {
        const std::string& text = current_.text.string();
        // Converts the byte cut to a UTF-16 length, the unit slice expects.
        return slice(current_.text, 0, base::Str::utf16Length(std::string_view(text).substr(0, bytes)));
    }

    void append(const std::string& text, double size, bool bold, const std::string& link, bool pre) {
        std::string piece;
        for (char c : text) {
            bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
            // Inside pre, white space is kept and '\r' becomes '\n'.
            if (pre) {
                piece += c == '\r' ? '\n' : c;
                continue;
            }
            // Elsewhere, each run of white space becomes one space, and none is added at a
            // paragraph start. Example: "  a \n b" at a start gives "a b".
            if (space) {
                if (!lastSpace_) piece += ' ';
                lastSpace_ = true;
            } else {
                piece += c;
                lastSpace_ = false;
            }
        }
        // After pre text the next collapsed white space may again produce a space.
        if (pre && !text.empty()) lastSpace_ = false;
        appendRaw(piece, size, bold, link);
    }

    void appendRaw(const std::string& piece, double size, bool bold, const std::string& link) {
        if (piece.empty()) return;
        ui::AttributedString part(piece);
        // The font size is multiplied by the page scale, so a 16-point body at scale 1.5 is drawn
        // at 24.
        part.addFont(ui::Font{"System", size * scale_, bold}, 0, part.length());
        if (!link.empty()) {
            part.addColor(ui::Color::rgb255(0, 0, 238), 0, part.length());
            // Only the first link in a paragraph is kept; later links are coloured but a tap
            // follows the first.
            if (currentLink_.empty()) currentLink_ = link;
        }
        current_.text.append(part);
    }

    double scale_;
    WebTextBlock current_;
    std::string currentLink_;
    bool lastSpace_ = true;
    std::vector<WebTextBlock> blocks_;
};

}  // namespace

std::vector<WebTextBlock> WebPageText::blocks(const HtmlDocument& document, double fontScale) {
    // A scale of zero or below, or NaN, falls back to 1; a page without a body gives no blocks.
    Builder builder(fontScale > 0 ? fontScale : 1);
    if (auto body = document.body()) builder.walk(*body, baseFontSize, false, {}, false);
    return builder.take();
}

double WebPageText::textSizeAdjust(const std::string& value) {
    std::string text = value;
    // All white space is stripped first, so " 150 % " is read as "150%".
    text.erase(std::remove_if(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); }), text.end());
    if (text.size() < 2 || text.back() != '%') return 1;
    char* end = nullptr;
    double percent = std::strtod(text.c_str(), &end);
    // The whole text before '%' must parse, and the value must lie in (0, 1000]. Example: "150%"
    // gives 1.5, while "0%", "abc%" and "2000%" all give 1.
    if (end != text.c_str() + text.size() - 1 || !(percent > 0) || percent > 1000) return 1;
    return percent / 100;
}

}  // namespace services
