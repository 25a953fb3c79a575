#include "platform/base/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "tests/support/WindowHarness.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace ui;

namespace {

struct Recorder : ApplicationDelegate {
    std::vector<std::string> calls;
    base::Json launchOptions;
    bool didFinishLaunching(const base::Json& options) override {
        launchOptions = options;
        calls.push_back("launch:" + std::string(Application::shared().applicationState() == ApplicationState::inactive
                                                     ? "inactive"
                                                     : "other"));
        return true;
    }
    void willEnterForeground() override { calls.push_back("willEnterForeground"); }
    void didEnterBackground() override {
        calls.push_back(std::string("didEnterBackground:") +
                        (Application::shared().applicationState() == ApplicationState::background ? "bg" : "?"));
    }
    void didBecomeActive() override { calls.push_back("didBecomeActive"); }
    void willResignActive() override { calls.push_back("willResignActive"); }
    bool openURL(const std::string& url, const base::Json&) override {
        calls.push_back("openURL:" + url);
        return url.rfind("morvela", 0) == 0;
    }
    void didReceiveRemoteNotification(const base::Json& payload,
                                      std::function<void(BackgroundFetchResult)> completion) override {
        calls.push_back("remote:" + payload.value("msgType", std::string("-")));
        if (completion) completion(BackgroundFetchResult::newData);
    }
    void didRegisterForRemoteNotifications(const std::string& token) override { calls.push_back("token:" + token); }
};

class ApplicationTest : public WindowHarness {
protected:
    void SetUp() override { resetPlatform(); }
    Application& app = Application::shared();
};

TEST_F(ApplicationTest, LifeCycleStatesAndCallbacks) {
    auto d = std::make_shared<Recorder>();
    EXPECT_TRUE(app.launch(d, {{"remoteNotification", {{"msgType", "1"}}}}));
    EXPECT_EQ(d->launchOptions["remoteNotification"]["msgType"], "1");
    EXPECT_EQ(app.applicationState(), ApplicationState::active);
    app.enterForeground();  // already in front: nothing
    app.enterBackground();
    EXPECT_EQ(app.applicationState(), ApplicationState::background);
    app.enterBackground();
    app.enterForeground();
    EXPECT_EQ(app.applicationState(), ApplicationState::active);
    EXPECT_EQ(d->calls, (std::vector<std::string>{"launch:inactive", "didBecomeActive", "willResignActive",
                                                  "didEnterBackground:bg", "willEnterForeground", "didBecomeActive"}));
}

TEST_F(ApplicationTest, UrlsOpenThroughSchemeHandlers) {
    std::vector<std::string> dialled;
    app.registerSchemeHandler("tel", [&](const std::string& url) {
        dialled.push_back(url);
        return true;
    });
    app.registerSchemeHandler("broken", [](const std::string&) -> bool { throw std::runtime_error("boom"); });
    EXPECT_TRUE(app.canOpenURL("tel://13800000000"));
    EXPECT_TRUE(app.canOpenURL("TEL:13800000000"));
    EXPECT_FALSE(app.canOpenURL("weixin://"));
    EXPECT_FALSE(app.canOpenURL("no scheme"));
    EXPECT_TRUE(app.openURL("tel://13800000000"));
    EXPECT_FALSE(app.openURL("weixin://app"));
    EXPECT_FALSE(app.openURL("broken://x"));  // a failing handler is logged, not passed on
    EXPECT_EQ(dialled, std::vector<std::string>{"tel://13800000000"});
    EXPECT_EQ(app.openedURLs().size(), 3u);
    app.unregisterSchemeHandler("tel");
    EXPECT_FALSE(app.canOpenURL("tel://1"));
}

TEST_F(ApplicationTest, OutsideDeliveriesReachTheDelegate) {
    auto d = std::make_shared<Recorder>();
    app.launch(d);
    d->calls.clear();
    EXPECT_TRUE(app.openURLFromOutside("morvela.pay://result"));
    EXPECT_FALSE(app.openURLFromOutside("other://x"));
    BackgroundFetchResult result = BackgroundFetchResult::failed;
    app.deliverRemoteNotification({{"aps", {{"alert", "hi"}}}}, [&](BackgroundFetchResult r) { result = r; });
    EXPECT_EQ(result, BackgroundFetchResult::newData);
    app.deliverDeviceToken("abc");
    EXPECT_EQ(d->calls, (std::vector<std::string>{"openURL:morvela.pay://result", "openURL:other://x", "remote:-",
                                                  "token:abc"}));
    app.setApplicationIconBadgeNumber(-3);
    EXPECT_EQ(app.applicationIconBadgeNumber(), 0);
    app.scheduleLocalNotification({{"alertBody", "x"}});
    app.cancelAllLocalNotifications();
    EXPECT_TRUE(app.scheduledLocalNotifications().empty());
}

TEST_F(ApplicationTest, WindowsKeyAndFrontmost) {
    EXPECT_EQ(app.frontmostWindow(), nullptr);
    auto first = Window::create();
    first->makeKeyAndVisible();
    auto second = Window::create();
    second->makeKeyAndVisible();
    EXPECT_EQ(app.windows().size(), 2u);
    EXPECT_EQ(app.frontmostWindow(), second);
    EXPECT_TRUE(second->isKeyWindow());
    first->makeKeyWindow();
    EXPECT_TRUE(first->isKeyWindow());
    EXPECT_FALSE(second->isKeyWindow());
    second.reset();  // windows are held weakly: the app delegate owns its window
    EXPECT_EQ(app.frontmostWindow(), first);
    app.setStatusBarStyle(StatusBarStyle::lightContent);
    EXPECT_EQ(app.statusBarStyle(), StatusBarStyle::lightContent);
}

}  // namespace
