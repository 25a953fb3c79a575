#pragma once
#include <memory>
#include <string>

namespace ui {
class View;
}

// The shared message overlays: an icon and the text over `view` (null: the frontmost
// window), shown animated and gone after 0.7 s. Main thread only.
void showError(const std::string& text, const std::shared_ptr<ui::View>& view = nullptr);
void showSuccess(const std::string& text, const std::shared_ptr<ui::View>& view = nullptr);
