#pragma once
#include "platform/base/Json.h"
#include "platform/ui/Automation.h"

#include <string>

namespace services {

// The phone-level commands on top of ui::Automation: the network switch, the location fix,
// the camera image and the photo library, push deliveries, the app's life cycle and outside
// URLs. Constructing one registers them on the automation (HTTP requests in flight hold
// settling and `idle` through the run loop's outside work). The commands act on process-wide
// services only, so the registered commands keep working after this object is gone.
class PhoneAutomation {
public:
    explicit PhoneAutomation(ui::Automation& automation);

    static ui::CommandResult network(bool on);
    static ui::CommandResult location(double latitude, double longitude);
    static ui::CommandResult camera(const std::string& file);
    static ui::CommandResult photos(const std::string& dir);
    // An object payload, as the push service hands it to the app.
    static ui::CommandResult push(const base::Json& payload);
    // The custom message's content goes to the app as it is (the app decodes it).
    static ui::CommandResult message(const std::string& content);
    static ui::CommandResult background();
    static ui::CommandResult foreground();
    static ui::CommandResult openURL(const std::string& url);
    static ui::CommandResult memoryWarning();
};

}  // namespace services
