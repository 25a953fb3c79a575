#pragma once
#include <memory>

namespace ui {
class Window;
}

// The application's main window: the delegate's window, else the key window.
class AppWindow {
public:
    static std::shared_ptr<ui::Window> current();
};
