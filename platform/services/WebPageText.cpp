#include "platform/services/WebPageText.h"

#include "platform/ui/Color.h"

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
    return tags.count(tag) > 0;
}

bool isSkippedTag(const std::string& tag) {
    static const std::set<std::string> tags = {"script", "style", "head", "noscript", "template", "iframe",
                                               "object", "embed", "title", "meta", "link", "svg", "canvas"};
    return tags.count(tag) > 0;
}

double headingSize(const std::string& tag) {
    if (tag == "h1") return 32;
    if (tag == "h2") return 24;
    if (tag == "h3") return 18.72;
    if (tag == "h4") return 16;
    if (tag == "h5") return 13.28;
    if (tag == "h6") return 10.72;
    return 0;
}

bool isHidden(const HtmlElement& element) {
    std::string display = element.styleProperty("display");
    std::transform(display.begin(), display.end(), display.begin(), [](unsigned char c) { return std::tolower(c); });
    return display == "none" || element.attribute("hidden").has_value();
}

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
            lastSpace_ = true;
            return;
        }
        if (tag == "img") {
            if (auto alt = node.attribute("alt"); alt && !alt->empty()) append(*alt, size, bold, link, false);
            return;
        }
        bool block = isBlockTag(tag);
        if (block) flush();
        if (double h = headingSize(tag); h > 0) {
            size = h;
            bold = true;
        }
        if (tag == "b" || tag == "strong" || tag == "th") bold = true;
        std::string href = link;
        if (tag == "a") href = node.attribute("href").value_or("#");
        pre = pre || tag == "pre";
        if (tag == "td" || tag == "th") append(" ", size, bold, link, false);
        for (const auto& child : node.children()) walk(*child, size, bold, href, pre);
        if (block) flush();
    }

    void flush() {
        const std::string& text = current_.text.string();
        size_t end = text.find_last_not_of(" \n");
        if (end != std::string::npos) {
            WebTextBlock block;
            block.text = trimmed(end + 1);
            block.link = currentLink_;
            blocks_.push_back(std::move(block));
        }
        current_ = {};
        currentLink_.clear();
        lastSpace_ = true;
    }

    std::vector<WebTextBlock> take() {
        flush();
        return std::move(blocks_);
    }

private:
    // The current text cut at `bytes` with its runs clipped.
    ui::AttributedString trimmed(size_t bytes) const {
        ui::AttributedString out(current_.text.string().substr(0, bytes));
        size_t length = out.length();
        for (const auto& run : current_.text.runs()) {
            if (run.location >= length) continue;
            size_t runLength = std::min(run.length, length - run.location);
            if (run.color) out.addColor(*run.color, run.location, runLength);
            if (run.font) out.addFont(*run.font, run.location, runLength);
        }
        return out;
    }

    void append(const std::string& text, double size, bool bold, const std::string& link, bool pre) {
        std::string piece;
        for (char c : text) {
            bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
            if (pre) {
                piece += c == '\r' ? '\n' : c;
                continue;
            }
            if (space) {
                if (!lastSpace_) piece += ' ';
                lastSpace_ = true;
            } else {
                piece += c;
                lastSpace_ = false;
            }
        }
        if (pre && !text.empty()) lastSpace_ = false;
        appendRaw(piece, size, bold, link);
    }

    void appendRaw(const std::string& piece, double size, bool bold, const std::string& link) {
        if (piece.empty()) return;
        ui::AttributedString part(piece);
        part.addFont(ui::Font{"System", size * scale_, bold}, 0, part.length());
        if (!link.empty()) {
            part.addColor(ui::Color::rgb255(0, 0, 238), 0, part.length());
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
    Builder builder(fontScale > 0 ? fontScale : 1);
    if (auto body = document.body()) builder.walk(*body, baseFontSize, false, {}, false);
    return builder.take();
}

double WebPageText::textSizeAdjust(const std::string& value) {
    std::string text = value;
    text.erase(std::remove_if(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); }), text.end());
    if (text.size() < 2 || text.back() != '%') return 1;
    char* end = nullptr;
    double percent = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() - 1 || !(percent > 0) || percent > 1000) return 1;
    return percent / 100;
}

}  // namespace services
