#pragma once
#include "platform/base/Json.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/ApplicationDelegate.h"

#include <memory>
#include <optional>
#include <string>

namespace services {
class MapManager;
}
namespace ui {
class Window;
}

// The app's delegate: owns the window and decides its first root (guide pages or the login
// screen), sets up the outside services at launch and answers the life-cycle callbacks.
//
// Entry point: the phone (simulator or test) starts the app with
//     ui::Application::shared().launch(std::make_shared<AppDelegate>(), launchOptions);
// which calls didFinishLaunching on the main thread.
class AppDelegate : public ui::ApplicationDelegate,
                    public ui::AlertViewDelegate,
                    public std::enable_shared_from_this<AppDelegate> {
public:
    static constexpr int kUpdateAlertTag = 1000;
    static constexpr int kPushAlertTag = 100;
    static constexpr const char* kPushAlertTitle = "收到Morvela消息";
    static constexpr const char* kLoginExpiredText = "登录失效,请重新登录";
    // The title an order opened from a notification is given (its own bar shows "订单详情").
    static constexpr const char* kOrderTitle = "预订购管理";
    // The store version that never asks for an update.
    static constexpr const char* kIgnoredStoreVersion = "1.1.5";
    // Time limit of the store lookup, which has none of its own on the phone: the bundle's
    // "StoreLookupTimeout", else this.
    static constexpr double kStoreLookupTimeout = 10;

    AppDelegate() = default;
    ~AppDelegate() override;

    // The running app's delegate, when it is this class.
    static std::shared_ptr<AppDelegate> current();

    std::shared_ptr<ui::Window> window() const override { return window_; }
    void setWindow(std::shared_ptr<ui::Window> window) { window_ = std::move(window); }
    // True while the start-up login screen of a cold start still waits for a sign-in.
    bool isLogin() const { return isLogin_; }
    void setIsLogin(bool on) { isLogin_ = on; }
    // The order id of the last custom push message.
    const std::optional<std::string>& oid() const { return oid_; }
    void setOid(std::optional<std::string> oid) { oid_ = std::move(oid); }
    const std::shared_ptr<services::MapManager>& manager() const { return manager_; }

    // --- ui::ApplicationDelegate
    bool didFinishLaunching(const base::Json& options) override;
    void willEnterForeground() override;
    void didEnterBackground() override;
    void didBecomeActive() override {}
    void didReceiveMemoryWarning() override;
    bool openURL(const std::string& url, const base::Json& options) override;
    void didReceiveRemoteNotification(const base::Json& payload,
                                      std::function<void(ui::BackgroundFetchResult)> completion) override;
    void didRegisterForRemoteNotifications(const std::string& deviceToken) override;
    void didFailToRegisterForRemoteNotifications(const std::string& error) override { (void)error; }
    void didReceiveLocalNotification(const base::Json& notification) override;

    // --- ui::AlertViewDelegate
    void alertView(ui::AlertView& alertView, int buttonIndex) override;

    // The store version check: the lookup runs off the main thread; its outcome (alert,
    // overlay or log line) comes back on the main loop.
    void chackVase();
    // Observer of the push client's custom messages: keeps the order id they carry.
    void networkDidReceiveMessage(const base::Notification& notification);
    // The JSON a text holds; null for no text or a decoding error.
    static base::Json dictionaryWithJsonString(const std::optional<std::string>& text);

private:
    // A tapped notification with a "msgType": its "msgData" page, presented over the app.
    void openWebPage(const base::Json& payload);
    // The detail of the last custom message's order, presented over the app.
    void openOrder();
    // The alert text of a notification: "alert" itself, or its "body" when it is an object.
    static std::string alertText(const base::Json& payload);
    void showStoreAnswer(const std::string& localVersion, bool noData, const std::string& body);

    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<services::MapManager> manager_;
    bool isLogin_ = false;
    std::optional<std::string> oid_;
    std::unique_ptr<base::ObserverToken> messageObserver_;
};
