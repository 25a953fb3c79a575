#pragma once
#include "platform/services/HtmlDocument.h"
#include "platform/ui/AttributedString.h"

#include <string>
#include <vector>

namespace services {

// One paragraph of a page as the web view draws it.
struct WebTextBlock {
    ui::AttributedString text;
    // The block's first link (followed when the block is tapped); empty when none.
    std::string link;
};

// Turns a page's body into drawable paragraphs: headings bigger and bold, links blue, text
// hidden by "display: none", scripts and styles left out, white space collapsed.
class WebPageText {
public:
    static constexpr double baseFontSize = 16;

    static std::vector<WebTextBlock> blocks(const HtmlDocument& document, double fontScale);
    // The percentage of a text-size-adjust value ("350%" is 3.5); 1 for "auto", "none" or junk.
    static double textSizeAdjust(const std::string& value);
};

}  // namespace services
