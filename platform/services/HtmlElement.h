#pragma once
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace services {

// A node of the web view's page tree: an element (tag, attributes, children), a text or a
// comment. Tags and attribute names are lower case, as the HTML parser gives them.
class HtmlElement : public std::enable_shared_from_this<HtmlElement> {
public:
    enum class Kind { element, text, comment };
    using Attributes = std::vector<std::pair<std::string, std::string>>;
    using Children = std::vector<std::shared_ptr<HtmlElement>>;

    static std::shared_ptr<HtmlElement> makeElement(std::string tag, Attributes attributes = {});
    static std::shared_ptr<HtmlElement> makeText(std::string text);
    static std::shared_ptr<HtmlElement> makeComment(std::string text);

    Kind kind() const { return kind_; }
    bool isElement() const { return kind_ == Kind::element; }
    const std::string& tag() const { return tag_; }
    // A text's or a comment's own characters.
    const std::string& data() const { return data_; }

    const Attributes& attributes() const { return attributes_; }
    std::optional<std::string> attribute(const std::string& name) const;
    void setAttribute(const std::string& name, const std::string& value);
    void removeAttribute(const std::string& name);
    std::string id() const { return attribute("id").value_or(""); }

    const Children& children() const { return children_; }
    std::shared_ptr<HtmlElement> parent() const { return parent_.lock(); }
    void appendChild(const std::shared_ptr<HtmlElement>& child);
    // Replaces the children (innerHTML set).
    void setChildren(Children children);

    // The children serialised as HTML.
    std::string innerHTML() const;
    std::string outerHTML() const;
    // Every descendant text, in order.
    std::string textContent() const;

    // Inline style declarations, kept in the "style" attribute; names in script form
    // ("webkitTextSizeAdjust" for "-webkit-text-size-adjust"). An empty value removes one.
    std::string styleProperty(const std::string& scriptName) const;
    void setStyleProperty(const std::string& scriptName, const std::string& value);
    Attributes styleDeclarations() const;  // script names, in order

    // Depth-first, this element excluded.
    std::shared_ptr<HtmlElement> getElementById(const std::string& id) const;
    // "*" matches every element; case-insensitive.
    Children getElementsByTagName(const std::string& tag) const;

    static bool isVoidTag(const std::string& tag);
    static std::string cssToScriptName(const std::string& cssName);
    static std::string scriptToCssName(const std::string& scriptName);

private:
    HtmlElement(Kind kind, std::string tag, std::string data);
    void serialize(std::string& out) const;
    void serializeChildren(std::string& out) const;
    void collectText(std::string& out) const;
    void writeStyle(const Attributes& declarations);

    Kind kind_;
    std::string tag_;
    std::string data_;
    Attributes attributes_;
    Children children_;
    std::weak_ptr<HtmlElement> parent_;
};

}  // namespace services
