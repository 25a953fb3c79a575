/*
 * Both overlays go through the same progress-overlay message call and differ only in the icon.
 */
#include "net/Overlay.h"

#include "platform/ui/ProgressOverlay.h"

void showError(const std::string& text, const std::shared_ptr<ui::View>& view) {
    ui::ProgressOverlay::showMessage(text, ui::MessageIcon::error, view);
}

void showSuccess(const std::string& text, const std::shared_ptr<ui::View>& view) {
    ui::ProgressOverlay::showMessage(text, ui::MessageIcon::success, view);
}
