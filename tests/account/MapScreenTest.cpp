/*
 * Tests the map screen that sets a shop's position, reached two ways: pushed from the settings
 * screen's first row, or presented over the login screen when a login answer carries no position.
 * Each test stubs the position route and the map-cloud update route on the fixture's stub server,
 * feeds one location fix, waits for the map to take it, clears the recorded requests and then taps
 * confirm, so the checks see only what the confirmation sent. The checks cover which requests went
 * out, which screen is on top, and what message is shown. Holding answers lets a test fix the
 * order in which the two answers arrive.
 */
#include "account/LoginViewController.h"
#include "account/MapViewController.h"
#include "account/SettingViewController.h"
#include "platform/base/Bundle.h"
#include "platform/base/Str.h"
#include "platform/services/LocationService.h"
#include "platform/services/MapView.h"
#include "platform/ui/Button.h"
#include "platform/ui/StyledAlert.h"
#include "platform/ui/TextField.h"
#include "tests/support/MerchantScreensFixture.h"

namespace {

// Route paths that the stub server answers and records; lastRequest and requestsTo look requests
// up by these exact strings.
constexpr const char* kItude = "/api/Itude";
constexpr const char* kCloudUpdate = "/geodata/v3/poi/update";

// Keeps the settings and login screens it opened, so tests can compare the top screen against them
// after the map closes.
class MapScreenTest : public MerchantScreensFixture {
protected:
    // The settings on the home stack, the map pushed from its first row.
    std::shared_ptr<MapViewController> openFromSettings() {
        settings = SettingViewController::create();
        // The settings screen is pushed over a plain root, so popping the map lands back on
        // settings.
        showInNavigation(ui::ViewController::create());
        rootNavigation()->pushViewController(settings, false);
        // Lets the push settle before tap searches the screen for the row's title.
        idle();
        EXPECT_TRUE(Succeeded(tap("重新定位店铺")));
        // The cast yields null if the tap pushed anything other than a map; callers ASSERT on the
        // result and stop there.
        auto map = std::dynamic_pointer_cast<MapViewController>(topScreen());
        EXPECT_TRUE(map);
        return map;
    }

    // A login whose shop has no position: the map opens over the login screen.
    std::shared_ptr<MapViewController> openFromLogin() {
        // The answer carries a token, shop id 42 and a qrcode but no coordinates, which is what
        // routes this login to the map.
        base::Json answer = {{"retvalue", 0},
                             {"token", "tok-new"},
                             {"msg", {{"shopid", 42}, {"qrcode", kQrcode}, {"shopname", "老街小馆"}}}};
        server().on("POST", "/api/Login", StubServer::Reply::json(answer));
        login = LoginViewController::create();
        showInNavigation(login);
        EXPECT_TRUE(Succeeded(fill("密码", kPassword)));
        EXPECT_TRUE(Succeeded(tap("登录")));
        EXPECT_TRUE(Succeeded(idle()));
        // The window's top controller is read, not the navigation's, because here the map is
        // presented over the stack rather than pushed onto it.
        auto map = std::dynamic_pointer_cast<MapViewController>(window()->topViewController());
        EXPECT_TRUE(map);
        if (map) {
            EXPECT_TRUE(map->isLogin());
        }
        return map;
    }

    // Stubs both routes with the given JSON bodies before a screen is opened.
    void answerBoth(const base::Json& itude, const base::Json& cloud) {
        server().on("POST", kItude, StubServer::Reply::json(itude));
        server().on("POST", kCloudUpdate, StubServer::Reply::json(cloud));
    }

    std::shared_ptr<SettingViewController> settings;
    std::shared_ptr<LoginViewController> login;
};

TEST_F(MapScreenTest, FromLoginConfirmSendsOnlyThePositionAndReturnsToLogin) {
    answerBoth(good(), {{"status", 0}, {"message", "成功"}});
    auto map = openFromLogin();
    ASSERT_TRUE(map);
    // 30.5 and 114.25 are exact in float, so the form fields can be compared against fixed text.
    ASSERT_TRUE(Succeeded(location(30.5, 114.25)));
    ASSERT_TRUE(Succeeded(wait(0.2)));
    // Drops the login post so that only the confirmation's requests remain.
    server().clearRequests();
    ASSERT_TRUE(Succeeded(tap("确认位置")));
    ASSERT_TRUE(Succeeded(expect("获取地理位置成功")));
    ASSERT_TRUE(Succeeded(idle()));

    auto itude = server().lastRequest(kItude);
    ASSERT_TRUE(itude);
    EXPECT_EQ(itude->field("shopid").value_or(""), "42");
    EXPECT_EQ(itude->field("latitude").value_or(""), "30.5");
    EXPECT_EQ(itude->field("longitude").value_or(""), "114.25");
    // From login, the map-cloud update is not sent at all.
    EXPECT_FALSE(server().lastRequest(kCloudUpdate));
    // The map was dismissed: the window's top is the navigation again, and login is its top
    // screen.
    EXPECT_EQ(window()->topViewController(), rootNavigation());
    EXPECT_EQ(topScreen(), login);
}

TEST_F(MapScreenTest, ConfirmTakesNoTouchesBeforeTheFirstFix) {
    answerBoth(good(), {{"status", 0}, {"message", "成功"}});
    auto map = openFromSettings();
    ASSERT_TRUE(map);
    auto confirm = map->buttons().at(MapViewController::confirmTag);
    EXPECT_EQ(confirm->currentTitle(), "确认位置");
    // Before any fix, confirm is dimmed to 0.7.
    EXPECT_DOUBLE_EQ(confirm->alpha(), 0.7);
    server().clearRequests();
    auto refused = tap("确认位置");
    // rfind at position 0 is a prefix test: the tap helper refuses and reports the button as
    // disabled.
    EXPECT_EQ(refused.line().rfind("error: Button \"确认位置\" is disabled", 0), 0u) << refused.line();
    // A finger on it anyway reaches nothing that sends.
    ui::Rect frame = confirm->convertRectTo(confirm->bounds(), nullptr);
    ASSERT_TRUE(Succeeded(tapAt(frame.midX(), frame.midY())));
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_EQ(server().requestCount(), 0u);

    ASSERT_TRUE(Succeeded(location(31.25, 121.5)));
    ASSERT_TRUE(Succeeded(wait(0.2)));
    EXPECT_DOUBLE_EQ(confirm->alpha(), 1.0);
    // The service stops after the first fix; later fixes are not taken until relocate.
    EXPECT_FALSE(map->locService()->isRunning());
    EXPECT_EQ(map->mapView()->centerCoordinate(), (services::Coordinate{31.25, 121.5}));
    EXPECT_TRUE(map->mapView()->showsUserLocation());
    EXPECT_DOUBLE_EQ(map->mapView()->zoomLevel(), 16);
}

// Both routes are sent from settings; only a status of 0, as a number or as text, pops back to
// settings. Any other status, or none, shows the answer's message and keeps the map.
TEST_F(MapScreenTest, FromSettingsBothRequestsGoAndOnlyStatusZeroCloses) {
    struct Case {
        const char* name;
        base::Json cloud;
        bool closes;
        const char* shown;
    } cases[] = {
        {"status 0", {{"status", 0}, {"message", "成功"}}, true, nullptr},
        {"status text 0", {{"status", "0"}, {"message", "成功"}}, true, nullptr},
        {"status 21", {{"status", 21}, {"message", "表不存在"}}, false, "表不存在"},
        {"no status", {{"message", "参数错误"}}, false, "参数错误"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        answerBoth(good(), c.cloud);
        auto map = openFromSettings();
        ASSERT_TRUE(map);
        ASSERT_TRUE(Succeeded(location(30.123456789, 114.987654321)));
        ASSERT_TRUE(Succeeded(wait(0.2)));
        server().clearRequests();
        ASSERT_TRUE(Succeeded(tap("确认位置")));
        if (c.shown) {
            EXPECT_TRUE(Succeeded(expect(c.shown)));
        }
        ASSERT_TRUE(Succeeded(idle()));

        // The screen keeps coordinates as float, so the expected text is derived the same way;
        // 30.123456789 does not survive as written.
        std::string latitude = base::Str::shortest(static_cast<float>(30.123456789));
        std::string longitude = base::Str::shortest(static_cast<float>(114.987654321));
        auto cloud = server().lastRequest(kCloudUpdate);
        ASSERT_TRUE(cloud);
        // The form names are compared as an ordered list, so both the set of fields and their
        // order are fixed.
        EXPECT_EQ(cloud->formNames(), (std::vector<std::string>{"ak", "coord_type", "geotable_id", "latitude",
                                                                "longitude", "shopCode"}));
        EXPECT_EQ(cloud->field("shopCode").value_or(""), kQrcode);
        EXPECT_EQ(cloud->field("latitude").value_or(""), latitude);
        EXPECT_EQ(cloud->field("longitude").value_or(""), longitude);
        EXPECT_EQ(cloud->field("coord_type").value_or(""), "3");
        // The key and table id come from the main bundle, so these checks follow whatever the
        // bundle holds.
        EXPECT_EQ(cloud->field("ak").value_or(""), base::Bundle::main().stringForKey("MapCloudAccessKey"));
        EXPECT_EQ(cloud->field("geotable_id").value_or(""), base::Bundle::main().stringForKey("MapCloudTableId"));
        auto itude = server().lastRequest(kItude);
        ASSERT_TRUE(itude);
        EXPECT_EQ(itude->field("latitude").value_or(""), latitude);
        EXPECT_EQ(itude->field("longitude").value_or(""), longitude);

        // Exactly one of settings or map is on top, depending on the case.
        EXPECT_EQ(topScreen() == settings, c.closes);
        EXPECT_EQ(topScreen() == map, !c.closes);
        // Clearing the root tears down this case's screens, so the next case opens fresh ones.
        window()->setRootViewController(nullptr);
    }
}

TEST_F(MapScreenTest, AFailedPositionAnswerNeitherAnnouncesNorCloses) {
    // Only the position route is stubbed, and it refuses.
    server().on("POST", kItude, StubServer::Reply::json(failed("店铺不存在")));
    auto map = openFromLogin();
    ASSERT_TRUE(map);
    ASSERT_TRUE(Succeeded(location(30.5, 114.25)));
    ASSERT_TRUE(Succeeded(wait(0.2)));
    ASSERT_TRUE(Succeeded(tap("确认位置")));
    ASSERT_TRUE(Succeeded(expect("店铺不存在")));
    EXPECT_FALSE(isVisible("获取地理位置成功"));
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_EQ(window()->topViewController(), map);

    // While the failure's message still shows, no success overlay stands beside it.
    server().on("POST", kItude, StubServer::Reply::text("down", 503));
    ASSERT_TRUE(Succeeded(tap("确认位置")));
    // This is checked right after the tap, with no idle, while the failure's overlay is still
    // showing.
    ASSERT_TRUE(isVisible("程序开了个小差,请稍后再试"));
    EXPECT_FALSE(isVisible("获取地理位置成功"));
    EXPECT_EQ(window()->topViewController(), map);
}

TEST_F(MapScreenTest, MissingShopIdOrCodeSkipsThatRequest) {
    answerBoth(good(), {{"status", 0}, {"message", "成功"}});
    // Without a stored qrcode or shop id, each request is skipped with a log line, and nothing is
    // sent.
    base::UserDefaults::standard().removeObjectForKey("qrcode");
    base::UserDefaults::standard().removeObjectForKey("shopId");
    auto map = openFromSettings();
    ASSERT_TRUE(map);
    ASSERT_TRUE(Succeeded(location(30.5, 114.25)));
    ASSERT_TRUE(Succeeded(wait(0.2)));
    server().clearRequests();
    ASSERT_TRUE(Succeeded(tap("确认位置")));
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_EQ(server().requestCount(), 0u);
    EXPECT_TRUE(log().contains("map-cloud update skipped"));
    EXPECT_TRUE(log().contains("api/Itude skipped"));
    EXPECT_EQ(topScreen(), map);
}

TEST_F(MapScreenTest, RelocateTakesTheNextFixAndStopsAgain) {
    auto map = openFromSettings();
    ASSERT_TRUE(map);
    ASSERT_TRUE(Succeeded(location(30.5, 114.25)));
    ASSERT_TRUE(Succeeded(wait(0.2)));
    // Once the service has stopped, this fix is not taken; the map keeps 30.5.
    ASSERT_TRUE(Succeeded(location(22.5, 113.75)));  // stopped: not taken
    ASSERT_TRUE(Succeeded(wait(0.2)));
    EXPECT_FLOAT_EQ(map->latitude(), 30.5f);
    // Relocate restarts the service, which delivers the simulated location's latest value,
    // 22.5/113.75, and then stops again.
    ASSERT_TRUE(Succeeded(tap("重新定位")));
    ASSERT_TRUE(Succeeded(wait(0.2)));
    EXPECT_FLOAT_EQ(map->latitude(), 22.5f);
    EXPECT_FLOAT_EQ(map->longitude(), 113.75f);
    EXPECT_FALSE(map->locService()->isRunning());
}

TEST_F(MapScreenTest, ExitDismissesOverLoginAndPopsOnTheSettingsStack) {
    auto pushed = openFromSettings();
    ASSERT_TRUE(pushed);
    // Exiting the pushed map pops back to settings without sending anything.
    ASSERT_TRUE(Succeeded(tap("退出")));
    EXPECT_EQ(topScreen(), settings);
    EXPECT_EQ(server().requestCount(), 0u);

    auto presented = openFromLogin();
    ASSERT_TRUE(presented);
    // Exiting the presented map dismisses it back to the navigation with login on top.
    ASSERT_TRUE(Succeeded(tap("退出")));
    EXPECT_EQ(window()->topViewController(), rootNavigation());
    EXPECT_EQ(topScreen(), login);
}

}  // namespace

TEST_F(MapScreenTest, OneConfirmationAtATimeWhileTheMapCloudIsSlow) {
    answerBoth(good(), {{"status", 0}, {"message", "成功"}});
    auto map = openFromSettings();
    ASSERT_TRUE(map);
    ASSERT_TRUE(Succeeded(location(30.5, 114.25)));
    ASSERT_TRUE(Succeeded(wait(0.2)));
    server().clearRequests();
    // The map-cloud answer is held, so the confirmation stays in flight.
    holdAnswers(kCloudUpdate);
    ASSERT_TRUE(Succeeded(tap("确认位置")));
    // Three seconds let the position answer's overlay clear before the second tap.
    ASSERT_TRUE(Succeeded(wait(3)));  // the Itude answer's overlay passes
    ASSERT_TRUE(Succeeded(tap("确认位置")));
    releaseAnswers();
    ASSERT_TRUE(Succeeded(idle()));
    // The second tap during the pending confirmation sends neither request again.
    EXPECT_EQ(server().requestsTo(kItude).size(), 1u);
    EXPECT_EQ(server().requestsTo(kCloudUpdate).size(), 1u);
    EXPECT_EQ(topScreen(), settings);
}

TEST_F(MapScreenTest, SilentPositionRefusalsStillReachTheMerchant) {
    struct Case {
        const char* message;
        const char* shown;
    } cases[] = {
        {"登录失效,请重新登录!", "登录失效了,请重新登录!"},
        {"无此数据!!", "无此数据!!"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.message);
        server().on("POST", kItude, StubServer::Reply::json(failed(c.message)));
        auto map = openFromLogin();
        ASSERT_TRUE(map);
        ASSERT_TRUE(Succeeded(location(30.5, 114.25)));
        ASSERT_TRUE(Succeeded(wait(0.2)));
        ASSERT_TRUE(Succeeded(tap("确认位置")));
        EXPECT_TRUE(Succeeded(expect(c.shown)));
        ASSERT_TRUE(Succeeded(idle()));
        EXPECT_EQ(window()->topViewController(), map);
        window()->setRootViewController(nullptr);
    }
}

// The map-cloud answer closes the map while the position's answer is still out: a refusal then
// shows on the settings the merchant is back on, not in the closed map.
TEST_F(MapScreenTest, APositionRefusedAfterTheMapClosedShowsOnTheSettings) {
    struct Case {
        const char* message;
        const char* shown;
        bool loginAgain;
    } cases[] = {
        {"店铺不存在", "店铺不存在", false},
        {"登录失效,请重新登录!", "登录失效了,请重新登录!", true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The position answer refuses, while the map-cloud answer reports success.
        answerBoth(failed(c.message), {{"status", 0}, {"message", "成功"}});
        auto map = openFromSettings();
        ASSERT_TRUE(map);
        ASSERT_TRUE(Succeeded(location(30.5, 114.25)));
        ASSERT_TRUE(Succeeded(wait(0.2)));
        // Holding the position answer lets the map-cloud success pop the map first.
        holdAnswers(kItude);
        ASSERT_TRUE(Succeeded(tap("确认位置")));
        ASSERT_TRUE(Succeeded(wait(1.5)));  // the map-cloud answer and the pop's transition
        ASSERT_EQ(topScreen(), settings);
        releaseAnswers();
        EXPECT_TRUE(Succeeded(expect(c.shown)));
        EXPECT_FALSE(isVisible("获取地理位置成功"));
        if (c.loginAgain) {
            // The login-again prompt is a single styled alert on the settings view, and its login
            // button opens a login screen.
            ASSERT_EQ(ui::StyledAlert::alertsOn(*settings->view()).size(), 1u);
            ASSERT_TRUE(Succeeded(tap("登录")));
            EXPECT_TRUE(std::dynamic_pointer_cast<LoginViewController>(window()->topViewController()));
        }
        window()->setRootViewController(nullptr);
    }
}
