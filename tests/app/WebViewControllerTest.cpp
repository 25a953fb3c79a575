/*
 * Drives WebViewController against a stub server inside a navigation controller. Each page is
 * pushed, or presented when opened as a notification, and the test waits for it to load. It then
 * checks the loading overlay, text scaling, the share button and its action sheet, how Back leaves
 * the screen, the URL cache and log lines. SetUp registers the share client, a logo image and
 * three pages. open() sets URL, title and share flag before the push and returns only once the
 * page is idle. Shares land in ChatApp's record, which the share tests read by index in tap order.
 */
#include "app/WebViewController.h"
#include "platform/services/ShareClient.h"
#include "platform/services/URLCache.h"
#include "platform/services/WebView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "sim/apps/ChatApp.h"
#include "tests/support/AppFixture.h"
#include "tests/support/TestPhoneApps.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using services::SharePlatform;

// Every page declares a device-width viewport at scale 1, which is why the plain page's text scale
// is expected to stay at 1.
std::string page(const std::string& body) {
    return "<html><head><meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"></head><body>" + body +
           "</body></html>";
}

class WebViewControllerTest : public AppFixture {
protected:
    void SetUp() override {
        auto& client = services::ShareClient::shared();
        // Registers the two WeChat platforms the share sheet offers; the first callback connects
        // the chat client and the second sets its configuration.
        client.registerApp(
            "7b2e91fc058d3", {SharePlatform::WeChatSession, SharePlatform::WeChatTimeline},
            [&client](SharePlatform) { client.connectWeChat(); },
            [&client](SharePlatform) { client.setWeChatConfiguration("wx089a833d438b4215", "secret"); });
        // A 60-by-40 solid PNG served at the logo path; the share test reads its width of 60 back
        // from each share and counts its fetches.
        auto logo = ui::Image::solid({60, 40}, 0xFF3366CC)->pngData();
        server().on("GET", "/KXShop/Share/images/Plovenalogo.png",
                    StubServer::Reply::text(std::string(logo.begin(), logo.end()), 200, "image/png"));
        server().on("GET", "/api/KXShopNews/13",
                    StubServer::Reply::text(page("<h2>分成规则</h2><p>每单百分之五</p>"), 200, "text/html"));
        // The hidden #sharetext div holds three '|'-separated parts; only the first two become the
        // share title and content.
        server().on("GET", "/promo",
                    StubServer::Reply::text(page("<p>春季推广活动</p><div id=\"sharetext\" style=\"display:none\">"
                                                 "春季推广|满100减20|多余</div>"),
                                            200, "text/html"));
        root = ui::ViewController::create();
        nav = showInNavigation(root);
    }

    // Uses EXPECT rather than ASSERT for the wait, because gtest's ASSERT can't be used in a
    // function that returns a value; a failed wait is reported and the test goes on.
    std::shared_ptr<WebViewController> open(const std::string& path, const std::string& title, bool share = false) {
        auto web = WebViewController::create();
        web->setUrl(server().url(path));
        web->setTitleLabText(title);
        web->setIsShare(share);
        nav->pushViewController(web, true);
        automation().settle();
        EXPECT_TRUE(Succeeded(idle()));
        return web;
    }
    // The share button is the bar's first right item; a page opened without the share flag has
    // none, so this returns null.
    std::shared_ptr<ui::View> shareButton() {
        auto& items = nav->navigationBar()->rightItemViews();
        return items.empty() ? nullptr : items.front();
    }
    // Taps the button's centre, converted out of its own coordinates with a null target. It then
    // waits for idle so the action sheet is up before the next tap. The tap's own result is
    // returned, not the wait's.
    ui::CommandResult tapShare() {
        auto button = shareButton();
        if (!button) return ui::CommandResult::failure("no share button");
        auto b = button->bounds();
        auto point = button->convertPointTo(ui::Point(b.width() / 2, b.height() / 2), nullptr);
        auto result = tapAt(point.x, point.y);
        idle();
        return result;
    }
    // Matches whole log lines exactly, not substrings.
    bool logged(const std::string& line) {
        auto lines = log().lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    TestPhoneApps apps{data().path(), PhoneApps::chat};
    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<ui::NavigationController> nav;
};

TEST(WebViewControllerShareTexts, TakeTheFirstTwoPartsOrNothing) {
    struct Case {
        std::string html, title, content;
    };
    // shareTexts splits on '|' and keeps the first two parts; with no separator both come back
    // empty, and a leading '|' leaves only the title empty.
    for (const Case& c : {Case{"标题|内容", "标题", "内容"}, Case{"春季推广|满100减20|多余", "春季推广", "满100减20"},
                          Case{"|只有内容", "", "只有内容"}, Case{"", "", ""}, Case{"没有分隔符", "", ""}}) {
        auto [title, content] = WebViewController::shareTexts(c.html);
        EXPECT_EQ(title, c.title) << c.html;
        EXPECT_EQ(content, c.content) << c.html;
    }
}

TEST_F(WebViewControllerTest, APlainPageLoadsUnderTheBarWithLargerTextAndNoShareButton) {
    auto web = open("/api/KXShopNews/13", "分成规则");
    EXPECT_TRUE(Succeeded(expect("每单百分之五")));
    EXPECT_TRUE(isVisible("分成规则"));
    EXPECT_EQ(shareButton(), nullptr);
    EXPECT_TRUE(logged("导航条"));
    EXPECT_TRUE(logged("self.url---" + server().url("/api/KXShopNews/13")));
    EXPECT_EQ(ui::ProgressOverlay::countOn(*web->view()), 0u);
    // The plain page gets a 350% text-size adjustment on its body, while its text scale stays 1
    // and it still scales to fit.
    EXPECT_EQ(web->web()->document()->body()->styleProperty("webkitTextSizeAdjust"), "350%");
    EXPECT_DOUBLE_EQ(web->web()->textScale(), 1) << "the page is made for the device's width";
    EXPECT_TRUE(web->web()->scalesPageToFit());
}

TEST_F(WebViewControllerTest, TheLoadingOverlayStandsUntilThePageArrivesAndGoesWhenItFails) {
    // The reply is held back 0.3 s, and the push is unanimated with no settle, so the overlay can
    // be counted while the page is still on its way.
    server().on("GET", "/slow", StubServer::Reply::text(page("<p>慢</p>"), 200, "text/html").after(0.3));
    auto web = WebViewController::create();
    web->setUrl(server().url("/slow"));
    nav->pushViewController(web, false);
    EXPECT_EQ(ui::ProgressOverlay::countOn(*web->view()), 1u);
    EXPECT_EQ(ui::ProgressOverlay::overlaysOn(*web->view()).front()->detailsText(), "玩命加载中...");
    EXPECT_TRUE(Succeeded(idle()));
    EXPECT_EQ(ui::ProgressOverlay::countOn(*web->view()), 0u);

    // A 500 answer removes the overlay without putting up any alert.
    server().on("GET", "/broken", StubServer::Reply::text("gone", 500));
    auto failed = open("/broken", "坏页");
    EXPECT_EQ(ui::ProgressOverlay::countOn(*failed->view()), 0u);
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
}

TEST_F(WebViewControllerTest, ASharedPageSendsItsTextsToBothWeChatTargets) {
    auto web = open("/promo", "商户推广", true);
    EXPECT_EQ(web->titleStr(), "春季推广");
    EXPECT_EQ(web->contentStr(), "满100减20");
    ASSERT_NE(shareButton(), nullptr);
    EXPECT_DOUBLE_EQ(web->web()->textScale(), 1);  // no text-size script on a shareable page

    ASSERT_TRUE(Succeeded(tapShare()));
    ASSERT_TRUE(Succeeded(tap("微信朋友圈")));
    ASSERT_TRUE(Succeeded(expect("分享成功")));
    ASSERT_TRUE(Succeeded(tap("确定")));
    ASSERT_TRUE(Succeeded(tapShare()));
    ASSERT_TRUE(Succeeded(tap("微信好友")));
    ASSERT_TRUE(Succeeded(tap("确定")));

    // The first tap made share 0, which carries title and content joined by a newline in both
    // fields; the second keeps them apart. Each share fetches the logo once, hence two requests.
    auto& shares = ChatApp::shared().shares();
    ASSERT_EQ(shares.size(), 2u);
    EXPECT_EQ(shares[0]["target"], 23);
    EXPECT_EQ(shares[0]["text"], "春季推广\n满100减20");
    EXPECT_EQ(shares[0]["title"], "春季推广\n满100减20");
    EXPECT_EQ(shares[1]["target"], 22);
    EXPECT_EQ(shares[1]["text"], "满100减20");
    EXPECT_EQ(shares[1]["title"], "春季推广");
    for (auto& share : shares) {
        EXPECT_EQ(share["url"], server().url("/promo"));
        EXPECT_EQ(share["image"]["width"], 60);
    }
    EXPECT_EQ(server().requestsTo("/KXShop/Share/images/Plovenalogo.png").size(), 2u);
}

TEST_F(WebViewControllerTest, ShareOutcomesShowTheirAlertsOrNothing) {
    open("/promo", "商户推广", true);

    ChatApp::shared().setOutcome(ChatApp::Outcome::fail, "网络不给力");
    ASSERT_TRUE(Succeeded(tapShare()));
    ASSERT_TRUE(Succeeded(tap("微信好友")));
    ASSERT_TRUE(Succeeded(expect("分享失败")));
    EXPECT_TRUE(isVisible("网络不给力"));
    ASSERT_TRUE(Succeeded(tap("OK")));

    ChatApp::shared().setOutcome(ChatApp::Outcome::cancel);
    ASSERT_TRUE(Succeeded(tapShare()));
    ASSERT_TRUE(Succeeded(tap("微信好友")));
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());

    ASSERT_TRUE(Succeeded(tapShare()));
    ASSERT_TRUE(Succeeded(tap("取消")));
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
    // Three uses of the sheet but two shares: ChatApp records both the failed and the cancelled
    // attempts, while cancelling the sheet itself sends nothing.
    EXPECT_EQ(ChatApp::shared().shares().size(), 2u);
}

TEST_F(WebViewControllerTest, APageWithoutShareTextsStillSharesItsLink) {
    server().on("GET", "/plain", StubServer::Reply::text(page("<p>没有分享文字</p><div id=\"sharetext\">无分隔</div>"),
                                                         200, "text/html"));
    // Registering the logo path again with a 404 makes the share go out with a null image instead
    // of failing.
    server().on("GET", "/KXShop/Share/images/Plovenalogo.png", StubServer::Reply::text("missing", 404));
    auto web = open("/plain", "商户推广", true);
    // A #sharetext without '|' gives empty title and content, yet the share still succeeds with
    // the page's URL.
    EXPECT_EQ(web->titleStr(), "");
    EXPECT_EQ(web->contentStr(), "");
    ASSERT_TRUE(Succeeded(tapShare()));
    ASSERT_TRUE(Succeeded(tap("微信好友")));
    ASSERT_TRUE(Succeeded(expect("分享成功")));
    auto& shares = ChatApp::shared().shares();
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0]["url"], server().url("/plain"));
    EXPECT_TRUE(shares[0]["image"].is_null());
}

TEST_F(WebViewControllerTest, BackPopsAPushedPageAndDismissesANotificationPage) {
    open("/api/KXShopNews/13", "分成规则");
    ASSERT_TRUE(Succeeded(back()));
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    // Only a page with the push flag logs the notification line when it leaves.
    EXPECT_FALSE(logged("是推送"));

    auto web = WebViewController::create();
    web->setUrl(server().url("/api/KXShopNews/13"));
    web->setTitleLabText("消息");
    web->setIsPush(true);
    // Opened as a notification, the page is presented in its own navigation controller; Back
    // dismisses that presentation and leaves nav's stack at its single root.
    root->presentViewController(ui::NavigationController::create(web), false);
    EXPECT_TRUE(Succeeded(idle()));
    EXPECT_TRUE(Succeeded(expect("每单百分之五")));
    ASSERT_TRUE(Succeeded(back()));
    EXPECT_TRUE(logged("是推送"));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(WebViewControllerTest, TheEndOfALongPageCanBeScrolledIntoView) {
    std::string body;
    // Forty paragraphs plus a final one make the page taller than the screen, so the last line is
    // only reachable by scrolling.
    for (int i = 1; i <= 40; ++i) body += "<p>第" + std::to_string(i) + "条 规则说明</p>";
    server().on("GET", "/long", StubServer::Reply::text(page(body + "<p>最后一条</p>"), 200, "text/html; charset=utf-8"));
    // Opened from a notification, the screen's view is made after the bar has taken its place.
    auto web = WebViewController::create();
    web->setUrl(server().url("/long"));
    web->setTitleLabText("分成规则");
    web->setIsPush(true);
    root->presentViewController(ui::NavigationController::create(web), false);
    ASSERT_TRUE(Succeeded(idle()));
    ASSERT_TRUE(Succeeded(automation().scrollEnd()));
    auto last = web->web()->textLabels().back();
    ASSERT_EQ(last->text(), "最后一条");
    // The last label's frame in screen coordinates must end within the screen's height and start
    // at least 64 down.
    ui::Rect onScreen = last->convertRectTo(last->bounds(), nullptr);
    EXPECT_LE(onScreen.maxY(), ui::Screen::main().bounds().height());
    EXPECT_GE(onScreen.minY(), 64);
}

// Records how the screen went away.
class RecordingWebViewController : public WebViewController {
public:
    // Calls the base first so its own disappearance work still runs. disappearedAnimated stays
    // empty if the screen never disappears, which the test asserts against.
    void viewWillDisappear(bool animated) override {
        WebViewController::viewWillDisappear(animated);
        disappearedAnimated = animated;
    }
    std::optional<bool> disappearedAnimated;
};

TEST_F(WebViewControllerTest, BackAnimatesAPopButNotANotificationDismissal) {
    for (bool fromPush : {false, true}) {
        SCOPED_TRACE(fromPush ? "notification" : "pushed");
        auto web = std::make_shared<RecordingWebViewController>();
        web->setUrl(server().url("/api/KXShopNews/13"));
        web->setTitleLabText("消息");
        web->setIsPush(fromPush);
        if (fromPush)
            root->presentViewController(ui::NavigationController::create(web), false);
        else
            nav->pushViewController(web, true);
        ASSERT_TRUE(Succeeded(idle()));
        ASSERT_TRUE(Succeeded(back()));
        ASSERT_TRUE(Succeeded(idle()));
        ASSERT_TRUE(web->disappearedAnimated.has_value());
        // A pop is animated; a notification dismissal is not.
        EXPECT_EQ(*web->disappearedAnimated, !fromPush);
    }
}

TEST_F(WebViewControllerTest, LeavingTheScreenEmptiesTheURLCache) {
    server().on("GET", "/cached", [](const StubServer::Request&) {
        auto reply = StubServer::Reply::text(page("<p>可缓存</p>"), 200, "text/html");
        // max-age=600 makes the page cacheable, so the cache holds it while the screen is shown.
        reply.headers.push_back({"Cache-Control", "max-age=600"});
        return reply;
    });
    auto web = open("/cached", "缓存");
    auto& cache = services::URLCache::shared();
    EXPECT_TRUE(cache.cachedResponse(server().url("/cached")));
    // Pushing another screen on top makes the web screen disappear, and that alone must empty the
    // whole cache, down to zero memory.
    nav->pushViewController(ui::ViewController::create(), false);
    automation().settle();
    EXPECT_FALSE(cache.cachedResponse(server().url("/cached")));
    EXPECT_EQ(cache.memoryUsage(), 0u);
}

TEST_F(WebViewControllerTest, AMemoryWarningLogsTheScreensLine) {
    open("/api/KXShopNews/13", "分成规则");
    ASSERT_TRUE(Succeeded(memoryWarning()));
    EXPECT_TRUE(logged("网页内存警告"));
    // The warning only logs; the loaded page stays on screen.
    EXPECT_TRUE(isVisible("每单百分之五"));
}

}  // namespace
