#pragma once
#include <memory>

namespace ui {
class View;
class ViewController;
}  // namespace ui

// Where a request's answer shows. The merchant may leave a screen while its request is out; a
// message or alert put in that screen's view then reaches nobody, so it goes to the screen in
// front instead.
class AnswerScreen {
public:
    // `screen` while its view is in a window; else the front screen of the app's window (the
    // top of what it presents, or of that navigation stack); null when there is none.
    static std::shared_ptr<ui::ViewController> of(const std::shared_ptr<ui::ViewController>& screen);
    // The view of that screen; null, which the overlays and alerts take for the frontmost
    // window, when there is none.
    static std::shared_ptr<ui::View> viewOf(const std::shared_ptr<ui::ViewController>& screen);
};
