#pragma once
#include "platform/base/Json.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {

class Window;

enum class BackgroundFetchResult { newData, noData, failed };

// What the application tells the app. Every callback does nothing by default.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;

    // The app's main window, once the app has made it.
    virtual std::shared_ptr<Window> window() const { return nullptr; }

    // options: launch options (e.g. "remoteNotification" with the payload that started it).
    virtual bool didFinishLaunching(const base::Json& options) {
        (void)options;
        return true;
    }
    virtual void willEnterForeground() {}
    virtual void didEnterBackground() {}
    virtual void didBecomeActive() {}
    virtual void willResignActive() {}
    virtual void didReceiveMemoryWarning() {}
    // A URL handed to the app by another app (payment returns); answers whether it was handled.
    virtual bool openURL(const std::string& url, const base::Json& options) {
        (void)url;
        (void)options;
        return false;
    }
    virtual void didReceiveRemoteNotification(const base::Json& payload,
                                              std::function<void(BackgroundFetchResult)> completion) {
        (void)payload;
        if (completion) completion(BackgroundFetchResult::noData);
    }
    virtual void didRegisterForRemoteNotifications(const std::string& deviceToken) { (void)deviceToken; }
    virtual void didFailToRegisterForRemoteNotifications(const std::string& error) { (void)error; }
    // notification: {"alertBody": ..., "userInfo": {...}, "fireDate": seconds}.
    virtual void didReceiveLocalNotification(const base::Json& notification) { (void)notification; }
};

}  // namespace ui
