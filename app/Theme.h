#pragma once
#include "platform/ui/Color.h"

// The app's shared colours.
class Theme {
public:
    // The accent: every navigation bar's tint, the lines and links of the account screens.
    static ui::Color accentColor() { return ui::Color::rgb255(255, 85, 60); }
};
