/*
 * Joins the two parts and styles the first occurrence of the second part. Its byte offset and
 * length are converted to UTF-16 units, which are the units passed to the colour and font calls.
 */
#include "app/AttributString.h"

#include "platform/base/Str.h"

void AttributString::NSString(const std::string& first, const std::string& second, double fontSize,
                              const ui::Color& color, const std::function<void(ui::AttributedString&)>& completionBlock) {
    std::string joined = first + second;
    ui::AttributedString text(joined);
    // The first occurrence may lie inside the first part; that is how the platform searches.
    size_t byteAt = second.empty() ? std::string::npos : joined.find(second);
    if (byteAt != std::string::npos) {
        size_t location = base::Str::utf16Length(std::string_view(joined).substr(0, byteAt));
        size_t length = base::Str::utf16Length(second);
        text.addColor(color, location, length);
        text.addFont(ui::Font::systemFont(fontSize), location, length);
    }
    // The text goes to the block only when a block is given.
    if (completionBlock) completionBlock(text);
}
