#pragma once
#include "platform/ui/Application.h"

namespace services {

// The photo pickers' bar is light: while a picker shows, the status bar's text is dark, also
// when the app sets its own style meanwhile (a screen that makes it light once the picker is
// up); the app's style shows again when the picker goes.
class DarkStatusBar {
public:
    DarkStatusBar() = default;
    DarkStatusBar(const DarkStatusBar&) = delete;
    DarkStatusBar& operator=(const DarkStatusBar&) = delete;
    ~DarkStatusBar() { restore(); }

    // Darkens the text; nothing more until restore().
    void darken();
    // Lets the app's style show again, if darkened.
    void restore();

private:
    bool held_ = false;
};

}  // namespace services
