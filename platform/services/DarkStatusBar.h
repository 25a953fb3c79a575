#pragma once
#include "platform/ui/Application.h"

#include <optional>

namespace services {

// The photo pickers' bar is light: while a picker shows, the status bar's text is dark (whatever
// the app chose), and the app's style comes back when it goes.
class DarkStatusBar {
public:
    // Darkens the text, keeping the app's style to give back; nothing more until restore().
    void darken();
    // Gives back the app's style, if darkened.
    void restore();

private:
    std::optional<ui::StatusBarStyle> saved_;
};

}  // namespace services
