#pragma once
#include "platform/base/Json.h"
#include "platform/ui/ApplicationDelegate.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class Window;

enum class ApplicationState { active, inactive, background };
enum class StatusBarStyle { defaultStyle, lightContent };

// The running app as the phone sees it: its delegate, state, windows, badge, status bar
// style and the URLs it opens. The simulator drives it through the entry points below.
class Application {
public:
    static Application& shared();

    // Posted on the default notification centre after the delegate's willEnterForeground, for
    // services that follow the app's return to the front (no object).
    static constexpr const char* willEnterForegroundNotification = "ApplicationWillEnterForeground";

    std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<ApplicationDelegate> d) { delegate_ = std::move(d); }
    ApplicationState applicationState() const { return state_; }

    int applicationIconBadgeNumber() const { return badge_; }
    void setApplicationIconBadgeNumber(int n) { badge_ = n < 0 ? 0 : n; }
    // The app's own choice.
    StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(StatusBarStyle style, bool animated = false);
    // A screen with a bar of its own (the photo pickers' light bar) holds the style that reads
    // on it while it shows, whatever the app sets meanwhile; the app's choice shows again once
    // every hold is released.
    void holdStatusBarStyle(StatusBarStyle style);
    void releaseStatusBarStyle();
    // What the status bar draws.
    StatusBarStyle shownStatusBarStyle() const { return holds_ > 0 ? heldStyle_ : statusBarStyle_; }

    // Through the handlers the simulator registers per scheme ("weixin", "tel", "https"...).
    using SchemeHandler = std::function<bool(const std::string& url)>;
    void registerSchemeHandler(const std::string& scheme, SchemeHandler handler);
    void unregisterSchemeHandler(const std::string& scheme);
    bool canOpenURL(const std::string& url) const;
    bool openURL(const std::string& url);
    // Every URL openURL was asked for, handled or not (tests, the simulator's log).
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }

    // Visible windows, back to front; the frontmost is the last.
    std::vector<std::shared_ptr<Window>> windows() const;
    std::shared_ptr<Window> keyWindow() const { return keyWindow_.lock(); }
    std::shared_ptr<Window> frontmostWindow() const;

    // Local notifications the app scheduled (JSON as ApplicationDelegate describes).
    void scheduleLocalNotification(const base::Json& notification);
    const std::vector<base::Json>& scheduledLocalNotifications() const { return localNotifications_; }
    void cancelAllLocalNotifications() { localNotifications_.clear(); }

    // Notification permission (a bit set: badge 1, sound 2, alert 4) and remote registration.
    void registerUserNotificationSettings(int types) { notificationTypes_ = types; }
    int registeredNotificationTypes() const { return notificationTypes_; }
    void registerForRemoteNotifications() { registeredForRemote_ = true; }
    bool isRegisteredForRemoteNotifications() const { return registeredForRemote_; }

    // --- entry points of the simulator
    bool launch(std::shared_ptr<ApplicationDelegate> delegate, const base::Json& options = base::Json::object());
    void enterBackground();
    void enterForeground();
    // To the delegate, then to every view controller of every window's hierarchy.
    void memoryWarning();
    bool openURLFromOutside(const std::string& url, const base::Json& options = base::Json::object());
    void deliverRemoteNotification(const base::Json& payload,
                                   std::function<void(BackgroundFetchResult)> completion = nullptr);
    void deliverLocalNotification(const base::Json& notification);
    void deliverDeviceToken(const std::string& token);

    // Forgets delegate, windows, handlers and state (tests start clean).
    void reset();

    // Used by Window.
    void addWindow(const std::shared_ptr<Window>& window);
    void removeWindow(const Window* window);
    void setKeyWindow(const std::shared_ptr<Window>& window) { keyWindow_ = window; }

private:
    Application();

    std::shared_ptr<ApplicationDelegate> delegate_;
    ApplicationState state_ = ApplicationState::inactive;
    int badge_ = 0;
    StatusBarStyle statusBarStyle_ = StatusBarStyle::defaultStyle;
    StatusBarStyle heldStyle_ = StatusBarStyle::defaultStyle;
    int holds_ = 0;
    std::map<std::string, SchemeHandler> schemeHandlers_;
    std::vector<std::string> openedURLs_;
    std::vector<std::weak_ptr<Window>> windows_;
    std::weak_ptr<Window> keyWindow_;
    std::vector<base::Json> localNotifications_;
    int notificationTypes_ = 0;
    bool registeredForRemote_ = false;
};

}  // namespace ui
