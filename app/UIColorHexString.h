#pragma once
#include "platform/ui/Color.h"

#include <string>

// Colours written as hexadecimal text ("eceff0", "#FF553C", "0xff553c").
class UIColorHexString {
public:
    // Never fails: anything that is not six hexadecimal digits gives the clear colour.
    static ui::Color colorwithHexString(const std::string& text);
};
