/*
 * Drives the app delegate through launch and its later life-cycle callbacks against a stub server.
 * The tests check which root screen appears, what gets stored, how the store version lookup is
 * answered and how push messages are handled. Each test first sets the stub's reply to the store
 * lookup, with answerStore or server().on. It then calls start, which may seed the stored version,
 * launches a new AppDelegate and runs the loop until idle, so the deferred lookup has been
 * answered by the time start returns. Table-driven tests reset the shared application between
 * cases. The helpers showsLogin and updateAlert read the outcome back from the window and the
 * visible alerts.
 */
#include "account/LoginViewController.h"
#include "shell/AppDelegate.h"
#include "shell/GuidePageViewController.h"
#include "app/WebViewController.h"
#include "platform/base/Bundle.h"
#include "platform/base/Clock.h"
#include "platform/base/UserDefaults.h"
#include "platform/services/HttpClient.h"
#include "platform/services/ImageLoader.h"
#include "platform/services/MapManager.h"
#include "platform/services/PushClient.h"
#include "platform/services/ShareClient.h"
#include "platform/services/StatisticsClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/KeyboardManager.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "tests/support/AppFixture.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

// The version that the stored "oldversion" and the store's answer are compared with. A store
// answer equal to it raises no update alert.
const std::string kVersion = "1.2.0";  // resources/Info.json

// Builds a lookup reply with resultCount 1 and a single result. For example, storeAnswer("1.3.0")
// yields {"resultCount":1,"results":[{"version":"1.3.0","releaseNotes":<notes>}]}. The default
// notes serve tests that never read the alert's message.
base::Json storeAnswer(const std::string& version, const std::string& notes = "修复若干问题") {
    return {{"resultCount", 1}, {"results", base::Json::array({{{"version", version}, {"releaseNotes", notes}}})}};
}

// Starts the app as the phone does, against the stub server's store lookup.
class AppLaunchTest : public AppFixture {
protected:
    // Must be called before start, because the lookup goes out during the idle that start runs.
    void answerStore(const base::Json& answer) { server().on("GET", "/cn/lookup", StubServer::Reply::json(answer)); }

    // With a value, start seeds "oldversion" before the delegate exists, because the launch reads
    // it to choose between the guide and login. With nullopt it leaves whatever is already stored.
    // The idle lets the deferred lookup's answer arrive, so any update alert is already visible
    // when start returns.
    std::shared_ptr<AppDelegate> start(const std::optional<std::string>& oldVersion) {
        // An empty string is stored too, which is distinct from having no key at all.
        if (oldVersion) base::UserDefaults::standard().setString("oldversion", *oldVersion);
        auto delegate = std::make_shared<AppDelegate>();
        EXPECT_TRUE(launch(delegate));
        idle();
        return delegate;
    }

    static std::shared_ptr<ui::ViewController> root(const AppDelegate& d) { return d.window()->rootViewController(); }

    // True only when the root is a navigation controller holding exactly one screen, and that
    // screen is a LoginViewController. A pushed screen or any other root makes it false.
    static bool showsLogin(const AppDelegate& d) {
        auto nav = std::dynamic_pointer_cast<ui::NavigationController>(root(d));
        return nav && nav->viewControllers().size() == 1 &&
               std::dynamic_pointer_cast<LoginViewController>(nav->viewControllers().front());
    }

    // Scans the visible alerts for the delegate's update tag and ignores any others. It returns
    // nullptr when there is none, so tests can compare the result or treat it as a bool.
    std::shared_ptr<ui::AlertView> updateAlert() const {
        for (auto& alert : ui::AlertView::visibleAlerts())
            if (alert->tag() == AppDelegate::kUpdateAlertTag) return alert;
        return nullptr;
    }
};

// With nothing stored, the guide is the root until its last-page button stores the current version
// and swaps the root to login.
TEST_F(AppLaunchTest, FirstLaunchShowsTheGuideAndItsButtonLeadsToLoginForGood) {
    answerStore(storeAnswer(kVersion));
    auto delegate = start(std::nullopt);
    auto guide = std::dynamic_pointer_cast<GuidePageViewController>(root(*delegate));
    ASSERT_TRUE(guide);
    EXPECT_FALSE(delegate->isLogin());
    EXPECT_TRUE(delegate->window()->isKeyWindow());
    // The guide shows the running version with a "V" prefix, here "V1.2.0".
    EXPECT_TRUE(isVisible("V" + kVersion));
    auto scroll = guide->scrollerView();
    ASSERT_TRUE(scroll);
    EXPECT_TRUE(scroll->isPagingEnabled());
    // The content is four screens of 375 points side by side, 1500 in total, one page per entry of
    // imageArray.
    EXPECT_EQ(scroll->contentSize().width, 4 * 375);
    EXPECT_TRUE(guide->imageArray() == (std::vector<std::string>{"01", "02", "03", "04"}));

    EXPECT_FALSE(isVisible("马上行动"));  // on the last page only
    // Three left swipes move from page 1 to page 4, where the button appears.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Succeeded(swipe("left")));
    ASSERT_TRUE(Succeeded(tap("马上行动")));
    // Storing the version here is what sends the next launch straight to login, as
    // StoredVersionDecidesBetweenLoginAndGuide shows.
    EXPECT_EQ(base::UserDefaults::standard().stringForKey("oldversion"), kVersion);
    EXPECT_TRUE(showsLogin(*delegate));
    EXPECT_FALSE(delegate->isLogin());  // the guide gives the login screen no block
    EXPECT_TRUE(Succeeded(expect("手机号")));

    // On disk for the next launch.
    std::ifstream file(base::UserDefaults::standard().filePath());
    // The file is read raw, so the check proves the value reached disk and is not just held in
    // memory.
    std::string saved((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(base::JsonText::parse(saved).value_or(nullptr).value("oldversion", ""), kVersion);
}

// Only a stored version equal to kVersion leads to login with isLogin set. An older version, an
// empty string or no key all show the guide.
TEST_F(AppLaunchTest, StoredVersionDecidesBetweenLoginAndGuide) {
    answerStore(storeAnswer(kVersion));
    struct Case {
        std::optional<std::string> stored;
        bool login;
    } cases[] = {{kVersion, true}, {"1.1.0", false}, {"", false}, {std::nullopt, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.value_or("(none)"));
        // Removes the key first because start leaves the stored value alone for nullopt. Without
        // this, the "(none)" case would inherit the previous case's value.
        base::UserDefaults::standard().removeObjectForKey("oldversion");
        auto delegate = start(c.stored);
        EXPECT_EQ(showsLogin(*delegate), c.login);
        EXPECT_EQ(delegate->isLogin(), c.login);
        // Exactly one of the two holds: either the guide is the root or login is.
        EXPECT_EQ(std::dynamic_pointer_cast<GuidePageViewController>(root(*delegate)) != nullptr, !c.login);
        // Resets the shared application so the next case's launch is judged on its own.
        ui::Application::shared().reset();
    }
}

// The push marker, an icon badge of 5 and a push badge of 3 are set beforehand, so that launch's
// clearing of each can be seen.
TEST_F(AppLaunchTest, LaunchSetsUpTheServicesAndClearsThePushMarker) {
    answerStore(storeAnswer(kVersion));
    base::UserDefaults::standard().setString("push", "push");
    ui::Application::shared().setApplicationIconBadgeNumber(5);
    services::PushClient::shared().setBadge(3);
    auto delegate = start(kVersion);

    // The marker is overwritten with an empty string rather than removed.
    EXPECT_EQ(base::UserDefaults::standard().objectForKey("push"), base::Json(""));
    EXPECT_EQ(ui::Application::shared().applicationIconBadgeNumber(), 0);
    EXPECT_EQ(services::PushClient::shared().badge(), 0);
    EXPECT_TRUE(services::PushClient::shared().isSetUp());
    EXPECT_EQ(ui::Application::shared().registeredNotificationTypes(), 7);
    ASSERT_TRUE(delegate->manager());
    EXPECT_TRUE(delegate->manager()->isStarted());
    // Map manager start succeeds here; AMapKeyThatDoesNotStartIsOnlyLogged covers the failing
    // start.
    EXPECT_FALSE(log().contains("manager start failed!"));
    auto& share = services::ShareClient::shared();
    EXPECT_TRUE(share.isRegistered());
    EXPECT_TRUE(share.isWeChatReady());
    auto& keyboard = ui::KeyboardManager::shared();
    EXPECT_TRUE(keyboard.isEnabled() && keyboard.shouldResignOnTouchOutside() && keyboard.isAutoToolbarEnabled() &&
                keyboard.shouldToolbarUsesTextFieldTintColor());
    auto& statistics = services::StatisticsClient::shared();
    EXPECT_TRUE(statistics.isStarted());
    EXPECT_EQ(statistics.channel(), "App Store");
    EXPECT_FALSE(statistics.isLogEnabled());
    EXPECT_TRUE(statistics.isCrashReportEnabled());
}

// Clearing the push marker and the badge that are already clear writes nothing before the
// first frame (the settings' and the push store's fsyncs held it up).
TEST_F(AppLaunchTest, ALaunchThatChangesNothingStoredWritesNothingBeforeItsFirstFrame) {
    answerStore(storeAnswer(kVersion));
    auto& defaults = base::UserDefaults::standard();
    // These are the values launch would write anyway: the current version and an empty push
    // marker.
    defaults.setString("oldversion", kVersion);
    defaults.setString("push", "");
    ASSERT_TRUE(defaults.synchronize());
    // Setting 2 and then 0 leaves a push store file holding 0, which the assert on before.second
    // requires to exist.
    services::PushClient::shared().setBadge(2);
    services::PushClient::shared().setBadge(0);
    // Returns the file's inode number, or 0 when stat fails. Equal numbers before and after launch
    // mean the file was not replaced by a new one.
    auto inode = [](const std::filesystem::path& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    auto settings = data().path() / "UserDefaults.json", push = data().path() / "Push.json";
    std::pair<ino_t, ino_t> before{inode(settings), inode(push)};
    ASSERT_NE(before.first, 0u);
    ASSERT_NE(before.second, 0u);

    // Launches without idling, so only work done before the first frame can have touched the
    // files.
    ASSERT_TRUE(ui::Application::shared().launch(std::make_shared<AppDelegate>(), base::Json::object()));
    EXPECT_EQ(std::make_pair(inode(settings), inode(push)), before);
    EXPECT_EQ(services::PushClient::shared().badge(), 0);
    EXPECT_EQ(defaults.objectForKey("push"), base::Json(""));
}

// The answer may follow the login screen: the lookup waits for the loop's next turn, so the
// first frame does not wait for the HTTP stack to start.
TEST_F(AppLaunchTest, TheStoreLookupGoesOutAfterTheFirstFrame) {
    // A newer store version, so a completed lookup is visible as an update alert.
    answerStore(storeAnswer("9.9.9"));
    base::UserDefaults::standard().setString("oldversion", kVersion);
    ASSERT_TRUE(ui::Application::shared().launch(std::make_shared<AppDelegate>(), base::Json::object()));
    // Right after launch no request is in flight, because the lookup waits for the loop's next
    // turn.
    EXPECT_EQ(services::HttpClient::shared().inFlightCount(), 0u);
    idle();
    // Exactly one lookup goes out once the loop runs.
    EXPECT_EQ(server().requestsTo("/cn/lookup").size(), 1u);
    EXPECT_TRUE(updateAlert());
}

// An empty map key override makes the manager's start fail. The failure is logged, and launch
// still reaches a visible window with login.
TEST_F(AppLaunchTest, AMapKeyThatDoesNotStartIsOnlyLogged) {
    answerStore(storeAnswer(kVersion));
    base::Bundle::main().setOverride("MapServiceKey", "");
    auto delegate = start(kVersion);
    EXPECT_TRUE(log().contains("manager start failed!"));
    EXPECT_TRUE(showsLogin(*delegate));
    EXPECT_TRUE(delegate->window()->isVisible());
}

// Each row gives the reply, whether the update alert appears and a log line to expect. The same
// version and 1.1.5 raise no alert, while both 1.3.0 and the older 1.0.9 do, so the rows do not
// follow version order. Replies without a usable version, a 503 even with a version, non-JSON text
// and JSON nested 300 deep all log the no-version or error line.
TEST_F(AppLaunchTest, StoreAnswersDecideTheUpdateAlert) {
    struct Case {
        const char* name;
        StubServer::Reply reply;
        bool alert;
        const char* logLine;
    } cases[] = {
        {"same version", StubServer::Reply::json(storeAnswer(kVersion)), false, "appStoreVersion----1.2.0"},
        {"1.1.5 never asks", StubServer::Reply::json(storeAnswer("1.1.5")), false, "appStoreVersion----1.1.5"},
        {"newer", StubServer::Reply::json(storeAnswer("1.3.0")), true, "appStoreVersion----1.3.0"},
        {"older still asks", StubServer::Reply::json(storeAnswer("1.0.9")), true, "appStoreVersion----1.0.9"},
        {"empty results", StubServer::Reply::json({{"resultCount", 0}, {"results", base::Json::array()}}), false,
         "bucunzai banbenhao "},
        {"no results", StubServer::Reply::json(base::Json::object()), false, "bucunzai banbenhao "},
        {"no version", StubServer::Reply::json({{"results", base::Json::array({{{"releaseNotes", "x"}}})}}), false,
         "bucunzai banbenhao "},
        {"not JSON", StubServer::Reply::text("<html>"), false, "hsUpdateAppError:"},
        {"a refusal with a version", StubServer::Reply::json(storeAnswer("1.3.0"), 503), false, "bucunzai banbenhao "},
        {"nested past the limit", StubServer::Reply::text(std::string(300, '[') + std::string(300, ']')), false,
         "hsUpdateAppError:"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        log().clear();
        server().on("GET", "/cn/lookup", c.reply);
        auto delegate = start(kVersion);
        auto lookup = server().lastRequest("/cn/lookup");
        ASSERT_TRUE(lookup);
        // The lookup always carries the same id field, which is also the id in the store page URL
        // below.
        EXPECT_EQ(lookup->field("id").value_or(""), "1190263581");
        EXPECT_EQ(updateAlert() != nullptr, c.alert);
        EXPECT_TRUE(log().contains(c.logLine));
        // The server did answer, so none of these rows may show the offline message.
        EXPECT_FALSE(isVisible("没网还想调戏我"));
        EXPECT_TRUE(showsLogin(*delegate));
        // Resets the shared application so the next row's launch starts without this row's alert.
        ui::Application::shared().reset();
    }
}

// Two launches: the first dismisses the alert through its later button and opens nothing; the
// second taps the update button and opens the store page.
TEST_F(AppLaunchTest, UpdateAlertShowsTheNotesAndOpensTheStorePage) {
    answerStore(storeAnswer("2.0.0", "全新界面"));
    start(kVersion);
    auto alert = updateAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "新版本上线啦!");
    EXPECT_EQ(alert->message(), "全新界面");
    ASSERT_TRUE(Succeeded(tap("稍后")));
    EXPECT_TRUE(ui::Application::shared().openedURLs().empty());

    // Resets and launches again so a fresh alert is shown for the second button.
    ui::Application::shared().reset();
    start(kVersion);
    ASSERT_TRUE(Succeeded(tap("更新")));
    ASSERT_EQ(ui::Application::shared().openedURLs().size(), 1u);
    // The store page URL is built on the stub server's base and carries the lookup's id.
    EXPECT_EQ(ui::Application::shared().openedURLs()[0], server().url("us/app/id1190263581?ls=1&mt=8"));
}

// This test launches directly instead of calling start, so no version is stored and the guide is
// the root under the offline message.
TEST_F(AppLaunchTest, OfflineLaunchShowsTheErrorOverTheScreenAsUsual) {
    ASSERT_TRUE(Succeeded(network(false)));
    auto delegate = std::make_shared<AppDelegate>();
    ASSERT_TRUE(launch(delegate));
    EXPECT_TRUE(Succeeded(expect("没网还想调戏我")));
    EXPECT_TRUE(delegate->window()->isVisible());
    EXPECT_TRUE(std::dynamic_pointer_cast<GuidePageViewController>(root(*delegate)));
    EXPECT_EQ(updateAlert(), nullptr);
}

// The lookup's time limit is the app's own: a store slower than it says nothing about the
// network, while a connection that cannot be made does.
TEST_F(AppLaunchTest, OnlyAFailingNetworkSaysOffline) {
    struct Case {
        const char* name;
        const char* storeAddress;  // null: the stub server, answering after the limit
        bool offline;
    } cases[] = {
        {"slower than the limit", nullptr, false},
        {"nothing listening", "http://127.0.0.1:1", true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        log().clear();
        // A 0.3 s limit against a reply delayed by 2 s makes the stub row time out.
        base::Bundle::main().setOverride("StoreLookupTimeout", 0.3);
        server().on("GET", "/cn/lookup", StubServer::Reply::json(storeAnswer("9.9.9")).after(2));
        // Only the second row points the lookup at a port with nothing listening. That row comes
        // second, so the stub's address is the one in use for the first.
        if (c.storeAddress) base::Bundle::main().setOverride("StoreLookupBaseURL", c.storeAddress);
        auto delegate = std::make_shared<AppDelegate>();
        base::UserDefaults::standard().setString("oldversion", kVersion);
        // Messages are counted from this moment, so overlays from earlier rows do not count.
        double launched = base::Clock::shared().now();
        ASSERT_TRUE(launch(delegate));
        ASSERT_TRUE(Succeeded(idle()));
        auto shown = ui::ProgressOverlay::messagesShownSince(launched);
        // A failed connection shows the offline message exactly once; a timeout shows nothing.
        EXPECT_EQ(shown, c.offline ? std::vector<std::string>{"没网还想调戏我"} : std::vector<std::string>{});
        // The timeout line appears for the slow row and not for the refused connection.
        EXPECT_EQ(log().contains("store lookup: no answer within the time limit"), !c.offline);
        EXPECT_EQ(updateAlert(), nullptr);
        EXPECT_TRUE(showsLogin(*delegate));
        ui::Application::shared().reset();
    }
}

// A 503 text reply is treated as an answer without a version: it logs the no-version line and
// shows no offline message.
TEST_F(AppLaunchTest, ServerErrorStatusIsAnAnswerWithoutAVersion) {
    server().on("GET", "/cn/lookup", StubServer::Reply::text("busy", 503));
    start(kVersion);
    EXPECT_FALSE(isVisible("没网还想调戏我"));
    EXPECT_TRUE(log().contains("bucunzai banbenhao "));
}

// Launches with the current version so isLogin starts true, then passes through background,
// foreground, a memory warning, an outside URL and teardown.
TEST_F(AppLaunchTest, LifeCycleCallbacks) {
    answerStore(storeAnswer(kVersion));
    auto delegate = start(kVersion);
    EXPECT_TRUE(delegate->isLogin());

    // A scheduled local notification lets the check below show that returning to the foreground
    // removes it.
    ui::Application::shared().scheduleLocalNotification({{"alertBody", "x"}, {"fireDate", 60}});
    ASSERT_TRUE(Succeeded(background()));
    ui::Application::shared().setApplicationIconBadgeNumber(4);
    services::PushClient::shared().setBadge(4);
    // Returning to the foreground clears isLogin, both badges and the scheduled notifications.
    ASSERT_TRUE(Succeeded(foreground()));
    EXPECT_FALSE(delegate->isLogin());
    EXPECT_EQ(ui::Application::shared().applicationIconBadgeNumber(), 0);
    EXPECT_EQ(services::PushClient::shared().badge(), 0);
    EXPECT_TRUE(ui::Application::shared().scheduledLocalNotifications().empty());

    ui::Application::shared().setApplicationIconBadgeNumber(2);
    // Going to the background again sets the icon badge back to 0.
    ASSERT_TRUE(Succeeded(background()));
    EXPECT_EQ(ui::Application::shared().applicationIconBadgeNumber(), 0);

    // The memory warning drops the images kept in memory, not those on disk.
    server().on("GET", "/p.png", StubServer::Reply::text(
                                     [] {
                                         // Serves a 4 x 4 single-colour PNG, so the image loader
                                         // has something to hold in memory and on disk.
                                         auto png = ui::Image::solid({4, 4}, 0xff336699)->pngData();
                                         return std::string(png.begin(), png.end());
                                     }(),
                                     200, "image/png"));
    auto& images = services::ImageLoader::shared();
    bool loaded = false;
    // The callback records whether an image arrived. The idle after it lets the load complete.
    images.loadImage(server().url("p.png"), [&](const std::shared_ptr<ui::Image>& image, const services::HttpError&) {
        loaded = image != nullptr;
    });
    idle();
    ASSERT_TRUE(loaded);
    ASSERT_GT(images.memoryCacheSize(), 0u);
    ASSERT_TRUE(Succeeded(memoryWarning()));
    EXPECT_TRUE(log().contains("内存警告"));
    EXPECT_EQ(images.memoryCacheSize(), 0u);
    EXPECT_TRUE(images.diskImageExists(server().url("p.png")));

    // No payment waits for this return: the payment client refuses it.
    EXPECT_FALSE(ui::Application::shared().openURLFromOutside("morvela://pay?result=success"));

    // Resetting the application and then releasing the test's pointer ends the delegate, whose
    // teardown writes the line checked below.
    ui::Application::shared().reset();
    delegate.reset();
    EXPECT_TRUE(log().contains("注销观察者"));
}

// The order id is read from msg.oid and stored as a string whether it arrives as text or as a
// number, so 42 becomes "42".
TEST_F(AppLaunchTest, CustomMessagesCarryTheOrderId) {
    answerStore(storeAnswer(kVersion));
    auto delegate = start(kVersion);
    EXPECT_FALSE(delegate->oid());
    ASSERT_TRUE(Succeeded(message(base::Json{{"msg", {{"oid", "8801"}, {"osn", "S1"}}}})));
    EXPECT_EQ(delegate->oid().value_or(""), "8801");
    ASSERT_TRUE(Succeeded(message(base::Json{{"msg", {{"oid", 42}}}})));
    EXPECT_EQ(delegate->oid().value_or(""), "42");

    struct Case {
        const char* name;
        std::string content;
    } broken[] = {{"not JSON", "{oops"}, {"no msg", R"({"x":1})"}, {"msg not an object", R"({"msg":"8801"})"},
                  {"array", "[1,2]"}, {"no oid", R"({"msg":{"osn":"S2"}})"}};
    for (auto& c : broken) {
        SCOPED_TRACE(c.name);
        // Seeds oid "1" before each broken message, so the check shows the broken one clears it
        // instead of leaving the old value.
        ASSERT_TRUE(Succeeded(message(base::Json{{"msg", {{"oid", "1"}}}})));
        // Passes the content as a raw string, which is what lets the non-JSON and array cases
        // reach the parser.
        ASSERT_TRUE(Succeeded(message(c.content)));
        EXPECT_FALSE(delegate->oid());
    }
}

// Both a missing string and invalid JSON give a null Json; a valid object is parsed as is.
TEST_F(AppLaunchTest, DictionaryWithJsonString) {
    EXPECT_TRUE(AppDelegate::dictionaryWithJsonString(std::nullopt).is_null());
    EXPECT_TRUE(AppDelegate::dictionaryWithJsonString("{bad").is_null());
    EXPECT_EQ(AppDelegate::dictionaryWithJsonString(R"({"a":[1]})"), (base::Json{{"a", {1}}}));
}

// A remote notification is logged, zeroes the push badge, is handed to the push client unchanged,
// and reports newData through the completion handler.
TEST_F(AppLaunchTest, RemoteNotificationReachesThePushClientAndTellsTheSystem) {
    answerStore(storeAnswer(kVersion));
    start(kVersion);
    services::PushClient::shared().setBadge(9);
    std::optional<ui::BackgroundFetchResult> told;
    base::Json payload = {{"aps", {{"alert", "新订单"}, {"badge", 1}}}};
    ui::Application::shared().deliverRemoteNotification(payload, [&](ui::BackgroundFetchResult r) { told = r; });
    EXPECT_TRUE(log().contains("接收到"));
    EXPECT_EQ(services::PushClient::shared().badge(), 0);
    ASSERT_FALSE(services::PushClient::shared().receivedNotifications().empty());
    EXPECT_EQ(services::PushClient::shared().receivedNotifications().back(), payload);
    ASSERT_TRUE(told);
    EXPECT_EQ(*told, ui::BackgroundFetchResult::newData);
}

TEST_F(AppLaunchTest, TappedWebPageNotificationOpensThePageOverWhatIsShown) {
    answerStore(storeAnswer(kVersion));
    auto delegate = start(kVersion);
    auto login = root(*delegate);
    auto other = ui::ViewController::create();
    // Presents a second screen so the test shows the page opens over whatever is frontmost, not
    // over the root.
    login->presentViewController(other, false);
    idle();

    // msgType "1" together with a URL in msgData marks a web page notification; the alert title
    // becomes the page's title.
    base::Json page = {{"aps", {{"alert", {{"title", "活动"}, {"body", "新活动上线"}}}}},
                       {"msgType", "1"},
                       {"msgData", server().url("page.html")}};
    // In front nothing opens.
    ui::Application::shared().deliverRemoteNotification(page);
    idle();
    // While the app is in front, delivery presents nothing.
    EXPECT_EQ(other->presentedViewController(), nullptr);

    ASSERT_TRUE(Succeeded(background()));
    ui::Application::shared().deliverRemoteNotification(page);
    EXPECT_TRUE(log().contains("通知"));
    // From the background, delivery presents a navigation controller whose first screen is the web
    // page, over the frontmost screen.
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(other->presentedViewController());
    ASSERT_TRUE(nav);
    auto web = std::dynamic_pointer_cast<WebViewController>(nav->viewControllers().front());
    ASSERT_TRUE(web);
    EXPECT_EQ(web->url(), server().url("page.html"));
    EXPECT_TRUE(web->isPush());
    EXPECT_EQ(web->titleLabText(), "活动");
}

TEST_F(AppLaunchTest, TappedOrderNotificationOpensNoPageYet) {
    answerStore(storeAnswer(kVersion));
    auto delegate = start(kVersion);
    ASSERT_TRUE(Succeeded(background()));
    // A null msgType presents nothing, even from the background.
    ui::Application::shared().deliverRemoteNotification({{"aps", {{"alert", "新订单"}}}, {"msgType", nullptr}});
    EXPECT_EQ(root(*delegate)->presentedViewController(), nullptr);
}

}  // namespace
