#pragma once
#include "platform/base/Json.h"
#include "platform/ui/ApplicationDelegate.h"

#include <functional>
#include <string>

// The app's glue to the push-notification client.
class QELJPushHelper {
public:
    // Asks for badge, sound and alert (on systems 8.0 and later), then sets the client up
    // with the launch options and the bundle's "PushAppKey".
    static void setupWithOptions(const base::Json& launchOptions);
    static void registerDeviceToken(const std::string& deviceToken);
    // Hands the payload to the client, then tells the system new data arrived (when asked).
    static void handleRemoteNotification(const base::Json& payload,
                                         const std::function<void(ui::BackgroundFetchResult)>& completion);
    static void showLocalNotificationAtFront(const base::Json& notification);
};
