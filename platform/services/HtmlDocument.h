#pragma once
#include "platform/services/HtmlElement.h"

#include <memory>
#include <string>

namespace services {

// A page parsed by Gumbo into HtmlElement nodes. Nesting deeper than maxDepth is flattened
// into the element at that depth, so no page can make the tree's walks run out of stack.
class HtmlDocument {
public:
    static constexpr int maxDepth = 200;
    // Text past the point where more elements than this are open is left out (see parse).
    static constexpr long maxParseNesting = 3000;

    static std::shared_ptr<HtmlDocument> parse(const std::string& html);
    // The nodes the HTML stands for when it is the content of a `contextTag` element.
    static HtmlElement::Children parseFragment(const std::string& html, const std::string& contextTag);

    // The <html> element; the parser always makes <head> and <body>.
    const std::shared_ptr<HtmlElement>& documentElement() const { return root_; }
    std::shared_ptr<HtmlElement> head() const;
    std::shared_ptr<HtmlElement> body() const;
    std::string title() const;

    std::shared_ptr<HtmlElement> getElementById(const std::string& id) const;
    HtmlElement::Children getElementsByTagName(const std::string& tag) const;

private:
    std::shared_ptr<HtmlElement> root_;
};

}  // namespace services
