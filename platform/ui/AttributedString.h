#pragma once
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"

#include <optional>
#include <string>
#include <vector>

namespace ui {

// Text with colour and font over ranges. Ranges count UTF-16 units, as the platform does.
class AttributedString {
public:
    struct Run {
        size_t location = 0, length = 0;
        std::optional<Color> color;
        std::optional<Font> font;
    };

    AttributedString() = default;
    explicit AttributedString(std::string text) : text_(std::move(text)) {}

    const std::string& string() const { return text_; }
    size_t length() const;  // UTF-16 units
    void addColor(const Color& color, size_t location, size_t length);
    void addFont(const Font& font, size_t location, size_t length);
    void append(const AttributedString& other);
    const std::vector<Run>& runs() const { return runs_; }
    // The attributes in force at a UTF-16 offset (later runs win).
    std::optional<Color> colorAt(size_t offset) const;
    std::optional<Font> fontAt(size_t offset) const;
    bool operator==(const AttributedString&) const = default;

private:
    std::string text_;
    std::vector<Run> runs_;
};

}  // namespace ui
