#pragma once
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace services {

// The banner a notification shows while the app is in front: the app's name over the alert
// text, across the top of the window; it goes away by itself or when tapped.
class NotificationBanner : public ui::View {
public:
    static std::shared_ptr<NotificationBanner> create(const std::string& title, const std::string& body);
    NotificationBanner(const std::string& title, const std::string& body);
    std::string className() const override { return "NotificationBanner"; }

    // Adds the banner to the frontmost window (nothing when there is none) and removes it
    // after `seconds` on the main run loop. Answers the banner shown, or nullptr.
    static std::shared_ptr<NotificationBanner> show(const std::string& title, const std::string& body, double seconds);

    void layoutSubviews() override;
    void touchesEnded(const ui::Touches& touches) override;

private:
    std::shared_ptr<ui::Label> title_;
    std::shared_ptr<ui::Label> body_;
};

}  // namespace services
