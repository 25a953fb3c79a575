#pragma once
#include "platform/ui/AttributedString.h"
#include "platform/ui/Color.h"

#include <functional>
#include <string>

// Two-part label text whose second part has its own colour and size.
class AttributString {
public:
    static void NSString(const std::string& first, const std::string& second, double fontSize, const ui::Color& color,
                         const std::function<void(ui::AttributedString&)>& completionBlock);
};
