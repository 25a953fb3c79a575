/*
 * Forwards the app delegate's push events to the shared push client, one static call each, with no
 * state of its own.
 */
#include "shell/QELJPushHelper.h"

#include "platform/base/Bundle.h"
#include "platform/services/PushClient.h"
#include "platform/ui/Device.h"

namespace {
constexpr int kBadgeSoundAlert = 1 | 2 | 4;
}

void QELJPushHelper::setupWithOptions(const base::Json& launchOptions) {
    auto& client = services::PushClient::shared();
    // Below 8.0 nothing is registered here and setup still runs.
    if (ui::Device::current().systemVersionFloat() >= 8.0f) client.registerForRemoteNotificationTypes(kBadgeSoundAlert);
    client.setup(launchOptions, base::Bundle::main().stringForKey("PushAppKey"));
}

void QELJPushHelper::registerDeviceToken(const std::string& deviceToken) {
    // The token goes to the client as given.
    services::PushClient::shared().registerDeviceToken(deviceToken);
}

void QELJPushHelper::handleRemoteNotification(const base::Json& payload,
                                              const std::function<void(ui::BackgroundFetchResult)>& completion) {
    services::PushClient::shared().handleRemoteNotification(payload);
    // The system is always told newData, whatever the payload held; a null completion is skipped.
    if (completion) completion(ui::BackgroundFetchResult::newData);
}

void QELJPushHelper::showLocalNotificationAtFront(const base::Json& notification) {
    services::PushClient::shared().showLocalNotificationAtFront(notification);
}
