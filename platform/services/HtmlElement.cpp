/*
 * Holds the page tree. Each node owns its children through shared_ptr and reaches its parent
 * through a weak_ptr set by appendChild, so parent and child never keep each other alive.
 * Attributes and inline style live in ordered name/value vectors. A style property is read by
 * parsing the style attribute each time and written by rewriting that attribute in full.
 * Serialisation escapes text and attribute values, except text under raw-text parents, and gives
 * void elements no end tag. Searches walk the children depth-first in document order.
 */
#include "platform/services/HtmlElement.h"

#include <algorithm>
#include <cctype>

namespace services {

namespace {

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Strips HTML whitespace (space, tab, CR, LF, form feed) from both ends; all-blank text gives an
// empty string.
std::string trim(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t\r\n\f");
    if (begin == std::string::npos) return {};
    size_t end = text.find_last_not_of(" \t\r\n\f");
    return text.substr(begin, end - begin + 1);
}

// The HTML serialisation's escaping: "&", U+00A0 and "<", ">" in text, "\"" in attributes.
void escape(std::string& out, const std::string& text, bool attribute) {
    // U+00A0 is the two UTF-8 bytes C2 A0, so both bytes are consumed and written as "&nbsp;". A
    // C2 followed by anything else is copied unchanged. In "a<b", the "<" is escaped only in text,
    // and in `say "hi"` the quotes are escaped only in attributes.
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '&') out += "&amp;";
        else if (c == '\xC2' && i + 1 < text.size() && text[i + 1] == '\xA0') out += "&nbsp;", ++i;
        else if (attribute && c == '"') out += "&quot;";
        else if (!attribute && c == '<') out += "&lt;";
        else if (!attribute && c == '>') out += "&gt;";
        else out += c;
    }
}

// Text directly under these tags is written without escaping.
bool isRawTextParent(const std::string& tag) {
    static const char* const tags[] = {"style", "script", "xmp", "iframe", "noembed", "noframes", "plaintext"};
    return std::find(std::begin(tags), std::end(tags), tag) != std::end(tags);
}

}  // namespace

HtmlElement::HtmlElement(Kind kind, std::string tag, std::string data)
    : kind_(kind), tag_(std::move(tag)), data_(std::move(data)) {}

std::shared_ptr<HtmlElement> HtmlElement::makeElement(std::string tag, Attributes attributes) {
    // The constructor is private, so every node comes from these factories inside a shared_ptr,
    // which weak_from_this in appendChild needs.
    auto element = std::shared_ptr<HtmlElement>(new HtmlElement(Kind::element, lower(std::move(tag)), {}));
    element->attributes_ = std::move(attributes);
    return element;
}

std::shared_ptr<HtmlElement> HtmlElement::makeText(std::string text) {
    return std::shared_ptr<HtmlElement>(new HtmlElement(Kind::text, {}, std::move(text)));
}

std::shared_ptr<HtmlElement> HtmlElement::makeComment(std::string text) {
    return std::shared_ptr<HtmlElement>(new HtmlElement(Kind::comment, {}, std::move(text)));
}

// The name is lowered before the compare, so "ID" finds "id". The first match wins, and nullopt
// means the attribute is absent, as opposed to present and empty.
std::optional<std::string> HtmlElement::attribute(const std::string& name) const {
    std::string key = lower(name);
    for (const auto& [n, v] : attributes_)
        if (n == key) return v;
    return std::nullopt;
}

// An existing attribute keeps its position and only its value changes; a new one goes last, so
// serialised order is insertion order.
void HtmlElement::setAttribute(const std::string& name, const std::string& value) {
    std::string key = lower(name);
    for (auto& [n, v] : attributes_) {
        if (n == key) {
            v = value;
            return;
        }
    }
    attributes_.emplace_back(key, value);
}

void HtmlElement::removeAttribute(const std::string& name) {
    std::string key = lower(name);
    // Removes every attribute with the lowered name, not just the first.
    std::erase_if(attributes_, [&](const auto& a) { return a.first == key; });
}

void HtmlElement::appendChild(const std::shared_ptr<HtmlElement>& child) {
    // A null child or the node itself is ignored. The child's parent link is pointed here, and no
    // previous parent's list is touched.
    if (!child || child.get() == this) return;
    child->parent_ = weak_from_this();
    children_.push_back(child);
}

void HtmlElement::setChildren(Children children) {
    // The old children's parent links are cleared first; appendChild then sets the links for the
    // new list.
    for (auto& child : children_) child->parent_.reset();
    children_.clear();
    for (auto& child : children) appendChild(child);
}

std::string HtmlElement::innerHTML() const {
    std::string out;
    serializeChildren(out);
    return out;
}

std::string HtmlElement::outerHTML() const {
    std::string out;
    serialize(out);
    return out;
}

void HtmlElement::serializeChildren(std::string& out) const {
    for (const auto& child : children_) {
        // Only text directly under a raw-text parent is written as is: "a<b" stays "a<b" inside a
        // script but becomes "a&lt;b" inside a p.
        if (child->kind_ == Kind::text && isRawTextParent(tag_)) out += child->data_;
        else child->serialize(out);
    }
}

void HtmlElement::serialize(std::string& out) const {
    switch (kind_) {
    case Kind::text: escape(out, data_, false); return;
    // Comment data is written without escaping.
    case Kind::comment: out += "<!--" + data_ + "-->"; return;
    case Kind::element: break;
    }
    out += "<" + tag_;
    for (const auto& [name, value] : attributes_) {
        out += " " + name + "=\"";
        escape(out, value, true);
        out += "\"";
    }
    out += ">";
    // A void element ends after its start tag, so any children appended to it are not written.
    if (isVoidTag(tag_)) return;
    serializeChildren(out);
    out += "</" + tag_ + ">";
}

std::string HtmlElement::textContent() const {
    std::string out;
    collectText(out);
    return out;
}

void HtmlElement::collectText(std::string& out) const {
    // Text adds its data, comments add nothing, and elements recurse into their children in order.
    if (kind_ == Kind::text) out += data_;
    if (kind_ != Kind::element) return;
    for (const auto& child : children_) child->collectText(out);
}

// Splits on ";" and then at the first ":", so values such as "url(a:b)" survive. Trace for "color:
// red; COLOR : blue;;-webkit-text-size-adjust:none": first [("color","red")]. The second "color"
// erases it and appends "blue". The empty piece is skipped, and the last piece adds
// ("webkitTextSizeAdjust","none"). A later duplicate therefore wins and moves to the end.
HtmlElement::Attributes HtmlElement::styleDeclarations() const {
    Attributes out;
    std::string style = attribute("style").value_or("");
    size_t start = 0;
    // The <= lets the text after the last ";" be read. When the text ends in ";", that final piece
    // is empty and is skipped.
    while (start <= style.size()) {
        size_t end = style.find(';', start);
        if (end == std::string::npos) end = style.size();
        std::string declaration = style.substr(start, end - start);
        size_t colon = declaration.find(':');
        if (colon != std::string::npos) {
            std::string name = lower(trim(declaration.substr(0, colon)));
            std::string value = trim(declaration.substr(colon + 1));
            if (!name.empty() && !value.empty()) {
                std::string scriptName = cssToScriptName(name);
                std::erase_if(out, [&](const auto& d) { return d.first == scriptName; });
                out.emplace_back(scriptName, value);
            }
        }
        start = end + 1;
    }
    return out;
}

// The name goes to CSS form and back, so "fontSize" and "font-size" both look up "fontSize", and
// "webkitTextSizeAdjust" stays itself. The result is empty when the property is not set.
std::string HtmlElement::styleProperty(const std::string& scriptName) const {
    std::string key = cssToScriptName(scriptToCssName(scriptName));
    for (const auto& [name, value] : styleDeclarations())
        if (name == key) return value;
    return {};
}

void HtmlElement::setStyleProperty(const std::string& scriptName, const std::string& value) {
    std::string key = cssToScriptName(scriptToCssName(scriptName));
    auto declarations = styleDeclarations();
    std::string cleaned = trim(value);
    // A value that would break out of its declaration is refused, as a browser ignores it.
    if (cleaned.find_first_of(";{}") != std::string::npos) return;
    auto it = std::find_if(declarations.begin(), declarations.end(), [&](const auto& d) { return d.first == key; });
    // A blank value removes the declaration. Otherwise the value replaces the existing one in
    // place or is appended last.
    if (cleaned.empty()) {
        if (it != declarations.end()) declarations.erase(it);
    } else if (it != declarations.end()) {
        it->second = cleaned;
    } else {
        declarations.emplace_back(key, cleaned);
    }
    writeStyle(declarations);
}

// Writes "name: value;" pairs joined by a space, so
// [("fontSize","12px"),("webkitTextSizeAdjust","none")] becomes "font-size: 12px;
// -webkit-text-size-adjust: none;". No declarations removes the attribute instead of leaving it
// empty.
void HtmlElement::writeStyle(const Attributes& declarations) {
    if (declarations.empty()) {
        removeAttribute("style");
        return;
    }
    std::string text;
    for (const auto& [name, value] : declarations) {
        if (!text.empty()) text += " ";
        text += scriptToCssName(name) + ": " + value + ";";
    }
    setAttribute("style", text);
}

// A recursive preorder walk: each child is tested before its descendants and before later
// siblings, so the first match in document order is returned.
std::shared_ptr<HtmlElement> HtmlElement::getElementById(const std::string& id) const {
    if (id.empty()) return nullptr;
    for (const auto& child : children_) {
        if (!child->isElement()) continue;
        if (child->attribute("id") == id) return child;
        if (auto found = child->getElementById(id)) return found;
    }
    return nullptr;
}

HtmlElement::Children HtmlElement::getElementsByTagName(const std::string& tag) const {
    Children out;
    std::string key = lower(tag);
    // Iterative, in document order.
    std::vector<std::pair<const HtmlElement*, size_t>> walk{{this, 0}};
    while (!walk.empty()) {
        auto& [node, index] = walk.back();
        if (index >= node->children_.size()) {
            walk.pop_back();
            continue;
        }
        const auto& child = node->children_[index++];
        if (!child->isElement()) continue;
        if (key == "*" || child->tag_ == key) out.push_back(child);
        // A matched element is pushed as well, so its descendants are visited before its later
        // siblings.
        walk.emplace_back(child.get(), 0);
    }
    return out;
}

// Elements that never have content, so serialize writes no end tag for them.
bool HtmlElement::isVoidTag(const std::string& tag) {
    static const char* const tags[] = {"area",  "base", "br",   "col",   "embed", "hr",    "img",
                                       "input", "link", "meta", "param", "source", "track", "wbr"};
    return std::find(std::begin(tags), std::end(tags), tag) != std::end(tags);
}

// Each "-" is dropped and upper-cases the next character: "background-color" gives
// "backgroundColor", and "-webkit-text-size-adjust" drops its leading "-" to give
// "webkitTextSizeAdjust".
std::string HtmlElement::cssToScriptName(const std::string& cssName) {
    std::string out;
    bool upper = false;
    std::string name = cssName;
    if (!name.empty() && name[0] == '-') name.erase(0, 1);  // "-webkit-x" is "webkitX"
    for (char c : name) {
        if (c == '-') {
            upper = true;
            continue;
        }
        out += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        upper = false;
    }
    return out;
}

// Each upper-case letter becomes "-" plus its lower-case form, so "fontSize" gives "font-size".
std::string HtmlElement::scriptToCssName(const std::string& scriptName) {
    std::string out;
    for (char c : scriptName) {
        if (std::isupper(static_cast<unsigned char>(c))) {
            out += '-';
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else {
            out += c;
        }
    }
    // A vendor name such as "webkit-text-size-adjust" gets its leading "-" back, giving
    // "-webkit-text-size-adjust".
    for (const char* prefix : {"webkit-", "moz-", "ms-"})
        if (out.rfind(prefix, 0) == 0) return "-" + out;
    return lower(out);
}

}  // namespace services
