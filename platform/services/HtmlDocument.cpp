/*
 * Parses HTML with Gumbo, copies Gumbo's tree into HtmlElement nodes, and then frees Gumbo's
 * output, so only the copies remain. Before parsing, nestingCut shortens the text where a rough
 * count of open tags passes maxParseNesting. While copying, convertChildren walks an explicit
 * stack, and past maxDepth it puts a deeper element's content into the element at that depth.
 * parse always ends with an html root, which is an empty html/head/body when Gumbo gives nothing
 * usable. parseFragment parses inside a context element and hands back the children of a temporary
 * div. The document lookups include the root itself.
 */
#include "platform/services/HtmlDocument.h"

#include <gumbo.h>

#include <algorithm>
#include <cctype>

namespace services {

namespace {

// Known tags take Gumbo's normalised name. An unknown tag is read from its original text, which
// gumbo_tag_from_original_text narrows to the bare name before it is lower-cased, so "<My-Box
// id=a>" gives "my-box". An empty result becomes "unknown".
std::string tagName(const GumboElement& element) {
    if (element.tag != GUMBO_TAG_UNKNOWN) return gumbo_normalized_tagname(element.tag);
    GumboStringPiece piece = element.original_tag;
    gumbo_tag_from_original_text(&piece);
    std::string name(piece.data ? piece.data : "", piece.data ? piece.length : 0);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name.empty() ? "unknown" : name;
}

// Text, whitespace and CDATA all become text nodes, and comments become comment nodes. Any other
// kind gives nullptr, which the caller skips. The strings are copied, so the nodes outlive Gumbo's
// output.
std::shared_ptr<HtmlElement> convertLeaf(const GumboNode& node) {
    switch (node.type) {
    case GUMBO_NODE_TEXT:
    case GUMBO_NODE_WHITESPACE:
    case GUMBO_NODE_CDATA: return HtmlElement::makeText(node.v.text.text);
    case GUMBO_NODE_COMMENT: return HtmlElement::makeComment(node.v.text.text);
    default: return nullptr;
    }
}

// Attributes keep Gumbo's order and values, and the tag goes through tagName and then
// makeElement's lower-casing.
std::shared_ptr<HtmlElement> makeElement(const GumboElement& element) {
    HtmlElement::Attributes attributes;
    for (unsigned i = 0; i < element.attributes.length; ++i) {
        auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
        attributes.emplace_back(attribute->name, attribute->value);
    }
    return HtmlElement::makeElement(tagName(element), std::move(attributes));
}

// Copies the Gumbo children of `from` under `to`, without recursion.
void convertChildren(const GumboNode& from, const std::shared_ptr<HtmlElement>& to) {
    // children is the Gumbo vector being walked, index is the next child to take, target is where
    // its nodes are appended, and depth is the HtmlElement nesting below `to`.
    struct Step {
        const GumboVector* children;
        unsigned index;
        std::shared_ptr<HtmlElement> target;
        int depth;
    };
    std::vector<Step> stack{{&from.v.element.children, 0, to, 0}};
    while (!stack.empty()) {
        // The back entry is looked up again on every pass, because push_back below can move the
        // stack's elements.
        Step& step = stack.back();
        if (step.index >= step.children->length) {
            stack.pop_back();
            continue;
        }
        auto* node = static_cast<const GumboNode*>(step.children->data[step.index++]);
        if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE) {
            if (auto leaf = convertLeaf(*node)) step.target->appendChild(leaf);
            continue;
        }
        // Trace with maxDepth 200: a chain of 250 nested divs under the root keeps 200 div nodes.
        // The 50 deeper divs get no node, and their text lands in the 200th div, because their
        // children are walked with that div as target at an unchanged depth.
        if (step.depth >= HtmlDocument::maxDepth) {
            // Too deep: the element's content goes into the current target.
            stack.push_back({&node->v.element.children, 0, step.target, step.depth});
            continue;
        }
        auto element = makeElement(node->v.element);
        step.target->appendChild(element);
        int depth = step.depth + 1;
        stack.push_back({&node->v.element.children, 0, element, depth});
    }
}

// Gumbo's time grows with the square of the nesting depth (20 000 open elements take seconds),
// so the text is cut where a rough count of open elements passes maxParseNesting.
size_t nestingCut(const std::string& html) {
    // Void tags and these tags, whose end tags pages often leave out, are not counted. Without
    // this, 5000 unclosed <li> would look 5000 deep.
    static const char* const leftOpen[] = {"p", "li", "td", "th", "tr", "option", "dt", "dd"};
    long depth = 0;
    for (size_t i = 0; i + 1 < html.size(); ++i) {
        if (html[i] != '<') continue;
        char next = html[i + 1];
        // An end tag lowers the count, never below zero, so stray end tags cannot bank depth for
        // later.
        if (next == '/') {
            if (depth > 0) --depth;
            continue;
        }
        // Markup such as "<!--", "<!DOCTYPE", "<?" or a "<" followed by a digit or space opens
        // nothing and is skipped.
        if (!std::isalpha(static_cast<unsigned char>(next))) continue;
        size_t end = i + 1;
        while (end < html.size() && std::isalnum(static_cast<unsigned char>(html[end]))) ++end;
        std::string name = html.substr(i + 1, end - i - 1);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        if (HtmlElement::isVoidTag(name) ||
            std::find(std::begin(leftOpen), std::end(leftOpen), name) != std::end(leftOpen))
            continue;
        // Returns the position of the "<" of the 3001st open element, so the parsed text stops
        // just before that tag. For 3001 nested divs, only the last one is left out.
        if (++depth > HtmlDocument::maxParseNesting) return i;
    }
    // No cut: the whole text is parsed.
    return html.size();
}

}  // namespace

std::shared_ptr<HtmlDocument> HtmlDocument::parse(const std::string& html) {
    auto document = std::make_shared<HtmlDocument>();
    size_t length = nestingCut(html);
    // Gumbo reads only the first `length` bytes of the buffer.
    GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), length);
    // Gumbo's root is expected to be the html element; anything else leaves root_ empty for the
    // fallback below.
    if (output && output->root && output->root->type == GUMBO_NODE_ELEMENT) {
        document->root_ = makeElement(output->root->v.element);
        convertChildren(*output->root, document->root_);
    }
    // The output is freed only after the copy, because the conversion reads Gumbo's strings and
    // vectors directly.
    if (output) gumbo_destroy_output(&kGumboDefaultOptions, output);
    // When nothing was copied, a bare html element with empty head and body stands in, so head(),
    // body() and the lookups always have a root.
    if (!document->root_) {
        document->root_ = HtmlElement::makeElement("html");
        document->root_->appendChild(HtmlElement::makeElement("head"));
        document->root_->appendChild(HtmlElement::makeElement("body"));
    }
    return document;
}

HtmlElement::Children HtmlDocument::parseFragment(const std::string& html, const std::string& contextTag) {
    GumboOptions options = kGumboDefaultOptions;
    // A name that gumbo_tag_enum does not know, such as "my-box", comes back as GUMBO_TAG_UNKNOWN
    // and is then read as a div.
    GumboTag context = gumbo_tag_enum(contextTag.c_str());
    // Raw-text and table contexts change how the parser reads; a div reads like any body content.
    if (context == GUMBO_TAG_UNKNOWN || context == GUMBO_TAG_HTML) context = GUMBO_TAG_DIV;
    options.fragment_context = context;
    options.fragment_namespace = GUMBO_NAMESPACE_HTML;
    GumboOutput* output = gumbo_parse_with_options(&options, html.data(), nestingCut(html));
    // The fragment's nodes are built under this throwaway div, which gives convertChildren a
    // parent to append to.
    auto holder = HtmlElement::makeElement("div");
    if (output && output->root && output->root->type == GUMBO_NODE_ELEMENT) convertChildren(*output->root, holder);
    if (output) gumbo_destroy_output(&options, output);
    // Clearing the div afterwards resets the returned nodes' parent links, so they come back
    // parentless.
    HtmlElement::Children children = holder->children();
    holder->setChildren({});
    return children;
}

// Only the root's direct element children are searched, and the first match wins. The result is
// nullptr when the root has no such child.
std::shared_ptr<HtmlElement> HtmlDocument::head() const {
    for (const auto& child : root_->children())
        if (child->isElement() && child->tag() == "head") return child;
    return nullptr;
}

std::shared_ptr<HtmlElement> HtmlDocument::body() const {
    for (const auto& child : root_->children())
        if (child->isElement() && child->tag() == "body") return child;
    return nullptr;
}

// Takes the first title in document order anywhere under the root, with all of its descendant text
// joined. The result is empty when there is none.
std::string HtmlDocument::title() const {
    auto titles = root_->getElementsByTagName("title");
    return titles.empty() ? std::string() : titles.front()->textContent();
}

// The root is tested here because HtmlElement::getElementById skips the element it is called on.
// An empty id matches nothing.
std::shared_ptr<HtmlElement> HtmlDocument::getElementById(const std::string& id) const {
    if (root_->attribute("id") == id && !id.empty()) return root_;
    return root_->getElementById(id);
}

// The tag is lowered here too, because the root test compares with root_->tag() directly. For "*"
// or "html" the root comes first, then the descendants in document order.
HtmlElement::Children HtmlDocument::getElementsByTagName(const std::string& tag) const {
    HtmlElement::Children out;
    std::string key = tag;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    if (key == "*" || key == root_->tag()) out.push_back(root_);
    auto rest = root_->getElementsByTagName(key);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

}  // namespace services
