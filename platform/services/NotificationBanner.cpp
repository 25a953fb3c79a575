/*
 * Builds a dark, rounded banner of two white labels and shows it across the top of the frontmost
 * window. show() creates the banner, places it below the status bar, adds it to the window and
 * posts its removal on the main run loop after the given seconds; a tap removes it sooner.
 */
#include "platform/services/NotificationBanner.h"

#include "platform/base/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Window.h"

namespace services {

std::shared_ptr<NotificationBanner> NotificationBanner::create(const std::string& title, const std::string& body) {
    return std::make_shared<NotificationBanner>(title, body);
}

NotificationBanner::NotificationBanner(const std::string& title, const std::string& body) {
    setBackgroundColor(ui::Color::rgba(0.12, 0.12, 0.12, 0.92));
    layer().setCornerRadius(10);
    setClipsToBounds(true);
    title_ = ui::Label::create();
    title_->setFont(ui::Font::boldSystemFont(13));
    title_->setTextColor(ui::Color::whiteColor());
    title_->setText(title);
    body_ = ui::Label::create();
    body_->setFont(ui::Font::systemFont(14));
    body_->setTextColor(ui::Color::whiteColor());
    body_->setNumberOfLines(2);
    body_->setText(body);
    addSubview(title_);
    addSubview(body_);
}

std::shared_ptr<NotificationBanner> NotificationBanner::show(const std::string& title, const std::string& body,
                                                             double seconds) {
    auto window = ui::Application::shared().frontmostWindow();
    if (!window) return nullptr;
    auto banner = create(title, body);
    // Leaves 8 points on each side and 4 below the status bar, so on a 375-wide window the banner
    // is 359 by 64; the flexible width keeps those margins when the window resizes.
    banner->setFrame(ui::Rect(8, ui::Window::statusBarHeight + 4, window->bounds().width() - 16, 64));
    banner->setAutoresizingMask(ui::autoresizingFlexibleWidth);
    window->addSubview(banner);
    // The posted task holds the banner only weakly, so the delay alone does not keep it alive once
    // nothing else holds it, and the task then does nothing.
    std::weak_ptr<NotificationBanner> weak = banner;
    base::RunLoop::main().postDelayed(seconds, [weak] {
        if (auto b = weak.lock()) b->removeFromSuperview();
    });
    return banner;
}

void NotificationBanner::layoutSubviews() {
    ui::Rect b = bounds();
    title_->setFrame(ui::Rect(12, 6, b.width() - 24, 18));
    // The body starts right under the 18-high title and leaves 6 points below, so in a 64-high
    // banner it is 34 high, room for its two lines.
    body_->setFrame(ui::Rect(12, 24, b.width() - 24, b.height() - 30));
}

void NotificationBanner::touchesEnded(const ui::Touches& touches) {
    (void)touches;
    // The copy keeps the banner alive until this method returns, in case the window held its last
    // reference.
    auto keep = shared();
    removeFromSuperview();
}

}  // namespace services
