/*
 * Tests the settings screen, pushed without animation above a plain home screen: its rows, version
 * text and bar, the reachability of "退出" at each phone size, the commission rules page, and the
 * cache row. It also covers the logout flow against a stub server. Logout tests seed the token,
 * shop id, password, balance and push alias, then check which are forgotten and that a login
 * screen becomes the sole root. showSettings idles after pushing, so every test starts with
 * settings on top of home.
 */
#include "account/LoginViewController.h"
#include "account/SettingViewController.h"
#include "app/WebViewController.h"
#include "platform/services/PushClient.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewFinder.h"
#include "tests/support/MerchantScreensFixture.h"
#include "tests/support/PhoneSizes.h"

namespace {

// The logout request sends a single form field, the token.
constexpr const char* kLogout = "/api/RomverToken";

class SettingScreenTest : public MerchantScreensFixture {
protected:
    std::shared_ptr<SettingViewController> showSettings() {
        home = ui::ViewController::create();
        showInNavigation(home);
        settings = SettingViewController::create();
        rootNavigation()->pushViewController(settings, false);
        idle();
        return settings;
    }

    // Writes one file of the given size, every byte 7, under the image loader's disk directory.
    // The file is named as the loader names that URL, so it counts toward the cache size the row
    // shows.
    void fillDiskCache(size_t bytes) {
        auto dir = services::ImageLoader::shared().diskDirectory();
        std::filesystem::create_directories(dir);
        writeFile(dir / services::ImageLoader::fileNameFor("http://example/a.png"), std::vector<uint8_t>(bytes, 7));
    }

    // Only a navigation holding exactly one controller that is a login screen counts. A login
    // pushed above settings returns null.
    std::shared_ptr<LoginViewController> loginRoot() const {
        auto nav = rootNavigation();
        if (!nav || nav->viewControllers().size() != 1) return nullptr;
        return std::dynamic_pointer_cast<LoginViewController>(nav->viewControllers().front());
    }

    std::shared_ptr<ui::ViewController> home;
    std::shared_ptr<SettingViewController> settings;
};

TEST_F(SettingScreenTest, ShowsTheRowsTheVersionAndTheBar) {
    showSettings();
    for (const char* title : {"重新定位店铺", "我的资料", "清理缓存(0.00M)", "商户推广", "分成规则", "退出", "更多"})
        EXPECT_TRUE(isVisible(title)) << title;
    EXPECT_TRUE(isVisible("Morvela商户端:V1.2.0"));
    EXPECT_FALSE(rootNavigation()->isNavigationBarHidden());

    // The shop's rows open their screens through the router.
    for (auto [title, screenClass] : {std::pair{"我的资料", "ziLiaoViewController"}, {"商户推广", "ShopEViewController"}}) {
        ASSERT_TRUE(Succeeded(tap(title)));
        ASSERT_TRUE(topScreen());
        EXPECT_EQ(topScreen()->className(), screenClass);
        rootNavigation()->popViewController(false);
        ASSERT_TRUE(Succeeded(idle()));
        EXPECT_EQ(topScreen(), settings) << title;
    }
    ASSERT_TRUE(Succeeded(back()));
    EXPECT_EQ(topScreen(), home);
}

// "退出" sits below the rows at a fixed place: on a 480-point screen the list scrolls up to it;
// where everything fits the list stays still, as before.
class SettingsAtSize : public SettingScreenTest, public ::testing::WithParamInterface<ui::Size> {};

// Scrolling is on only at 480 points high. The found button's frame must end within the screen and
// equal its visible rect, so it is not clipped.
TEST_P(SettingsAtSize, LogoutIsReachable) {
    const ui::Size size = GetParam();
    useScreen(size);
    showSettings();
    const bool small = size.height == 480;
    EXPECT_EQ(settings->tableView()->isScrollEnabled(), small);
    if (small) { ASSERT_TRUE(Succeeded(scrollEnd())); }
    auto match = ui::ViewFinder(window()).find("退出", [](const ui::ViewFinder::Entry& e) {
        return ui::ViewFinder::hasKind(e, "button");
    });
    ASSERT_TRUE(match) << match.error;
    EXPECT_LE(match.entry.frame.maxY(), size.height) << "the button shows whole";
    EXPECT_EQ(match.entry.frame, match.entry.visibleRect);
    ASSERT_TRUE(Succeeded(tap("退出")));
    ASSERT_TRUE(Succeeded(expect("主人,您要退出登录吗?")));
    ASSERT_TRUE(Succeeded(tap("取消")));
    EXPECT_EQ(topScreen(), settings);
}

// One run per entry of kPhoneSizes, named by phoneSizeTestName.
INSTANTIATE_TEST_SUITE_P(Sizes, SettingsAtSize,
                         ::testing::ValuesIn(kPhoneSizes), phoneSizeTestName);

TEST_F(SettingScreenTest, CommissionRulesOpenTheirPage) {
    server().on("GET", "/api/KXShopNews/13", StubServer::Reply::text("<html><body><p>分成说明</p></body></html>", 200,
                                                                      "text/html; charset=utf-8"));
    showSettings();
    ASSERT_TRUE(Succeeded(tap("分成规则")));
    auto web = std::dynamic_pointer_cast<WebViewController>(topScreen());
    ASSERT_TRUE(web);
    EXPECT_EQ(web->titleLabText(), "分成规则");
    EXPECT_EQ(web->url(), server().url("api/KXShopNews/13"));
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_TRUE(server().lastRequest("/api/KXShopNews/13"));
}

// 1572864 bytes is 1.5 × 1048576, shown as 1.50M. 10240 bytes is about 0.0098M, which rounds to
// 0.01M. Both alert buttons empty the cache and refresh the row to 0.00M.
TEST_F(SettingScreenTest, CacheRowShowsTwoDecimalsAndEitherAlertButtonClears) {
    for (const char* button : {"取消", "确定"}) {
        SCOPED_TRACE(button);
        fillDiskCache(1572864);  // 1.5 MiB
        showSettings();
        ASSERT_TRUE(Succeeded(expect("清理缓存(1.50M)")));
        ASSERT_TRUE(Succeeded(tap("清理缓存(1.50M)")));
        ASSERT_TRUE(Succeeded(expect("缓存清除了,要重新加载呦")));
        ASSERT_TRUE(Succeeded(tap(button)));
        EXPECT_EQ(services::ImageLoader::shared().diskCacheSize(), 0u);
        EXPECT_TRUE(isVisible("清理缓存(0.00M)"));
        EXPECT_EQ(topScreen(), settings);
    }
    fillDiskCache(10 * 1024);
    EXPECT_EQ(SettingViewController::cacheText(), "清理缓存(0.01M)");
}

// Any reply the server delivers, including an error envelope, an empty body or HTML, clears token,
// shopId, balance, password and push alias, and shows the success text. Only the 502 transport
// failure keeps them. Either way the login screen becomes the sole root, with the account filled
// in and the password empty. The root is reset at the end of each round so the next round starts
// fresh.
TEST_F(SettingScreenTest, LogoutAnswersDecideWhatIsForgottenButLoginShowsAnyway) {
    struct Case {
        const char* name;
        StubServer::Reply reply;
        bool forgets;
    } cases[] = {
        {"good answer", StubServer::Reply::json(good()), true},
        {"error answer", StubServer::Reply::json(failed("token不存在")), true},
        {"empty answer", StubServer::Reply::empty(200), true},
        {"answer that is no JSON", StubServer::Reply::text("<html>bye</html>", 200, "text/html"), true},
        {"transport failure", StubServer::Reply::text("down", 502), false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        base::UserDefaults::standard().setString("token", "tok-42");
        base::UserDefaults::standard().setInteger("shopId", kShopId);
        Session::setPassword(kPassword);
        Session::balance.set("620.20");
        services::PushClient::shared().setAlias(kAccount);
        server().clearRequests();
        server().on("POST", kLogout, c.reply);
        showSettings();

        ASSERT_TRUE(Succeeded(tap("退出")));
        ASSERT_TRUE(Succeeded(expect("主人,您要退出登录吗?")));
        ASSERT_TRUE(Succeeded(tap("确定")));
        if (c.forgets) {
            EXPECT_TRUE(Succeeded(expect("退出登录成功")));
        }
        ASSERT_TRUE(Succeeded(idle()));

        auto request = server().lastRequest(kLogout);
        ASSERT_TRUE(request);
        EXPECT_EQ(request->formNames(), std::vector<std::string>{"token"});
        EXPECT_EQ(request->field("token").value_or(""), "tok-42");

        auto& d = base::UserDefaults::standard();
        EXPECT_EQ(d.objectForKey("token").is_null(), c.forgets);
        EXPECT_EQ(d.objectForKey("shopId").is_null(), c.forgets);
        EXPECT_EQ(d.objectForKey("balance").is_null(), c.forgets);
        EXPECT_EQ(Session::password().empty(), c.forgets);
        EXPECT_EQ(services::PushClient::shared().alias(), c.forgets ? "" : kAccount);
        // Profile keys survive logout in every case.
        for (const char* kept : {"userName", "qrcode", "shopname", "picture", "shopphone"})
            EXPECT_FALSE(d.objectForKey(kept).is_null()) << kept;

        auto login = loginRoot();
        ASSERT_TRUE(login);
        EXPECT_TRUE(login->mimaNill());
        EXPECT_EQ(login->userTextF()->text(), kAccount);
        EXPECT_EQ(login->miMaTextF()->text(), "");
        window()->setRootViewController(nullptr);
    }
}

// The answer is delayed by 0.3 seconds, and a new session is stored before it arrives. That late
// answer must not clear the new token, shop id, password or alias, even though the request itself
// carried the old token.
TEST_F(SettingScreenTest, ALateLogoutAnswerLeavesANewSessionAlone) {
    base::UserDefaults::standard().setString("token", "tok-old");
    server().on("POST", kLogout, StubServer::Reply::json(good()).after(0.3));
    showSettings();
    ASSERT_TRUE(Succeeded(tap("退出")));
    ASSERT_TRUE(Succeeded(tap("确定")));

    // Signed in again before the logout's answer arrives.
    base::UserDefaults::standard().setString("token", "tok-new");
    base::UserDefaults::standard().setInteger("shopId", kShopId);
    Session::setPassword(kPassword);
    services::PushClient::shared().setAlias(kAccount);
    ASSERT_TRUE(Succeeded(idle()));

    ASSERT_TRUE(server().lastRequest(kLogout));
    EXPECT_EQ(server().lastRequest(kLogout)->field("token").value_or(""), "tok-old");
    EXPECT_EQ(base::UserDefaults::standard().stringForKey("token"), "tok-new");
    EXPECT_EQ(base::UserDefaults::standard().integerForKey("shopId"), kShopId);
    EXPECT_EQ(Session::password(), kPassword);
    EXPECT_EQ(services::PushClient::shared().alias(), kAccount);
}

// Cancelling sends nothing, and the token still reads "tok-42".
TEST_F(SettingScreenTest, CancellingTheLogoutKeepsEverything) {
    showSettings();
    ASSERT_TRUE(Succeeded(tap("退出")));
    ASSERT_TRUE(Succeeded(tap("取消")));
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_FALSE(server().lastRequest(kLogout));
    EXPECT_EQ(topScreen(), settings);
    EXPECT_EQ(base::UserDefaults::standard().stringForKey("token"), "tok-42");
}

// tuiChu presents a modal login over the window while settings stays on top of the root
// navigation.
TEST_F(SettingScreenTest, LogInAgainPresentsTheModalLoginOverTheScreen) {
    showSettings();
    SettingViewController::tuiChu();
    ASSERT_TRUE(Succeeded(idle()));
    auto login = std::dynamic_pointer_cast<LoginViewController>(window()->topViewController());
    ASSERT_TRUE(login);
    EXPECT_TRUE(login->isMoTai());
    EXPECT_EQ(rootNavigation()->topViewController(), settings);
}

}  // namespace
