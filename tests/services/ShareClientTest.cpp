/*
 * Drives ShareClient end to end through a real window. registerApp sets up the targets,
 * showShareSheet puts a sheet over the window, and a tap picks a target. The client then opens a
 * request URL that the chat app installed by TestPhoneApps answers with a URL of its own. Each
 * share reaches the test's callback as a begin report, and after RunLoop::runPending as success,
 * fail or cancel. The fixture resets every shared object before and after each test, and the tests
 * also read the chat app's record of shares and the Shares.jsonl log in the data folder.
 */
#include "platform/base/AtomicFile.h"
#include "platform/base/ResetRegistry.h"
#include "platform/base/RunLoop.h"
#include "platform/services/ShareClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/TouchDispatcher.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "sim/apps/ChatApp.h"
#include "tests/support/TestDataFolder.h"
#include "tests/support/TestPhoneApps.h"

#include <gtest/gtest.h>

#include <sstream>

using services::ShareClient;
using services::ShareParameters;
using services::SharePlatform;
using services::ShareState;

namespace {

// Depth-first search for the first visible view whose automation text matches. A hidden view hides
// its whole subtree, so the buttons of a closed sheet are not found.
std::shared_ptr<ui::View> findText(const std::shared_ptr<ui::View>& root, const std::string& text) {
    if (root->isHidden()) return nullptr;
    if (root->automationText() == text) return root;
    for (auto& v : root->subviews()) {
        if (auto found = findText(v, text)) return found;
    }
    return nullptr;
}

// One callback call as the test keeps it; the callback's third argument is dropped.
struct Report {
    ShareState state;
    SharePlatform platform;
    base::Json entity;
    std::string error;
};

class ShareClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Resetting before the apps are built means the chat app and ShareClient start empty
        // whatever an earlier test left behind.
        base::ResetRegistry::resetAll();
        apps = std::make_unique<TestPhoneApps>(data.path(), PhoneApps::chat);
        window = ui::Window::create();
        screen = ui::ViewController::create();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        apps.reset();
        base::ResetRegistry::resetAll();
    }

    // As the app delegate registers at launch.
    void registerLikeTheApp() {
        // The two callbacks run during registration, one connecting the chat app and one setting
        // its id and secret. isWeChatReady is true straight after, while a registration without
        // them leaves the target unconfigured.
        client.registerApp(
            "7b2e91fc058d3", {SharePlatform::WeChatSession, SharePlatform::WeChatTimeline},
            [this](SharePlatform) { client.connectWeChat(); },
            [this](SharePlatform) { client.setWeChatConfiguration("wxe07b4c92a1f63d58", "8f853c82f676dfae1d63b8f23d25ed53"); });
    }

    // As the web page screen prepares a shareable page.
    static ShareParameters pageParameters() {
        ShareParameters p;
        auto logo = ui::Image::solid({120, 80}, 0xFF3366CC);
        // The first argument is the text and the second the title. Timeline parameters use the
        // two-line string for both, while session parameters split it, so a recorded share shows
        // which target's parameters were used.
        p.setupWeChatParams("标题\n内容", "标题\n内容", "http://127.0.0.1/page", nullptr, logo,
                            ShareParameters::ContentType::automatic, SharePlatform::WeChatTimeline);
        p.setupWeChatParams("内容", "标题", "http://127.0.0.1/page", nullptr, logo,
                            ShareParameters::ContentType::automatic, SharePlatform::WeChatSession);
        return p;
    }

    // Shows the sheet over the screen's view and turns every callback into a Report.
    std::shared_ptr<services::ShareSheet> show() {
        return client.showShareSheet(screen->view(), {}, pageParameters(),
                                     [this](ShareState s, SharePlatform p, const base::Json&, const base::Json& entity,
                                            const std::string& error) { reports.push_back({s, p, entity, error}); });
    }

    void tap(const std::string& text) {
        auto view = findText(window, text);
        ASSERT_TRUE(view) << "no view shows " << text;
        ui::Rect b = view->bounds();
        // The view's centre is converted to window coordinates (nullptr target), the same space
        // the raw window taps below use.
        ui::TouchDispatcher(window).tap(view->convertPointTo({b.midX(), b.midY()}, nullptr));
    }

    std::vector<std::string> logLines() const {
        std::vector<std::string> lines;
        // A missing log reads as empty and so gives no lines.
        std::istringstream in(base::AtomicFile::read(data.path() / "Shares.jsonl").value_or(""));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    TestDataFolder data;
    ShareClient& client = ShareClient::shared();
    ChatApp& chat = ChatApp::shared();
    std::unique_ptr<TestPhoneApps> apps;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> screen;
    std::vector<Report> reports;
};

TEST_F(ShareClientTest, SheetOffersTheRegisteredTargetsAndATapSharesThroughTheChatApp) {
    registerLikeTheApp();
    EXPECT_TRUE(client.isWeChatReady());
    auto sheet = show();
    ASSERT_TRUE(sheet);
    // The sheet is added to the window itself, not to the screen view passed to showShareSheet.
    EXPECT_EQ(sheet->superview().get(), window.get()) << "the sheet covers the window";
    EXPECT_TRUE(findText(window, "微信好友"));
    EXPECT_TRUE(findText(window, "微信朋友圈"));
    EXPECT_TRUE(findText(window, "取消"));

    tap("微信朋友圈");
    EXPECT_FALSE(sheet->superview()) << "the sheet closes on a choice";
    ASSERT_EQ(reports.size(), 1u);
    // begin is reported during the tap itself, and the outcome only after the run loop turns,
    // since the chat app answers through a URL.
    EXPECT_EQ(reports[0].state, ShareState::begin);
    base::RunLoop::main().runPending();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].state, ShareState::success);
    EXPECT_EQ(reports[1].platform, SharePlatform::WeChatTimeline);
    EXPECT_EQ(reports[1].error, "");
    // Only a success report carries an entity, here with the shared title.
    EXPECT_EQ(reports[1].entity["title"], "标题\n内容");

    ASSERT_EQ(chat.shares().size(), 1u);
    const auto& share = chat.shares()[0];
    EXPECT_EQ(share["target"], 23);
    EXPECT_EQ(share["title"], "标题\n内容");
    EXPECT_EQ(share["text"], "标题\n内容");
    EXPECT_EQ(share["url"], "http://127.0.0.1/page");
    EXPECT_EQ(share["type"], "webPage");
    // The chat app records the image only by its size, 120x80 from the solid logo.
    EXPECT_EQ(share["image"], (base::Json{{"width", 120.0}, {"height", 80.0}}));
    EXPECT_EQ(share["outcome"], "success");

    // The session target gets its own texts; every share is one line of the log.
    show();
    tap("微信好友");
    base::RunLoop::main().runPending();
    auto lines = logLines();
    // Both shares are in the log, one JSON object per line, in the order they were made.
    ASSERT_EQ(lines.size(), 2u);
    auto second = base::JsonText::parseObject(lines[1]);
    ASSERT_TRUE(second);
    // The session share records a target other than the timeline's 23, and its title and text come
    // from the session parameters.
    EXPECT_EQ((*second)["target"], 22);
    EXPECT_EQ((*second)["title"], "标题");
    EXPECT_EQ((*second)["text"], "内容");
}

TEST_F(ShareClientTest, ChatAppOutcomesFailAndCancel) {
    registerLikeTheApp();
    struct Case {
        ChatApp::Outcome outcome;
        std::string errorSetting;
        ShareState state;
        std::string error;
    } cases[] = {
        {ChatApp::Outcome::fail, "", ShareState::fail, ChatApp::defaultError},
        {ChatApp::Outcome::fail, "网络错误", ShareState::fail, "网络错误"},
        {ChatApp::Outcome::cancel, "", ShareState::cancel, ""},
    };
    // Each case sets how the chat app answers. A fail with no message reports
    // ChatApp::defaultError, a fail with one passes it through, and cancel has no error. In every
    // case the entity is null, and the chat app still records the share with its outcome.
    for (const auto& c : cases) {
        // Clearing makes indexes 0 and 1 this case's begin and outcome.
        reports.clear();
        chat.setOutcome(c.outcome, c.errorSetting);
        show();
        tap("微信好友");
        base::RunLoop::main().runPending();
        ASSERT_EQ(reports.size(), 2u);
        EXPECT_EQ(reports[1].state, c.state);
        EXPECT_EQ(reports[1].error, c.error);
        EXPECT_TRUE(reports[1].entity.is_null());
        EXPECT_EQ(chat.shares().back()["outcome"], ChatApp::outcomeName(c.outcome));
    }
}

TEST_F(ShareClientTest, CancelButtonAndTheDimmedPartCancelWithoutSharing) {
    registerLikeTheApp();
    show();
    tap("取消");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].state, ShareState::cancel);
    EXPECT_FALSE(findText(window, "微信好友"));

    auto sheet = show();
    // Window point (180,100) lies on the dimmed area above the panel, and a tap there cancels and
    // closes the sheet.
    ui::TouchDispatcher(window).tap({180, 100});  // above the panel
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].state, ShareState::cancel);
    EXPECT_FALSE(sheet->superview());

    // A tap on the panel's empty part keeps the sheet.
    sheet = show();
    // Five points inside the panel's top-left corner, found as the window height minus
    // panelHeight. That spot hits no button, so the sheet stays open and no report is added.
    ui::TouchDispatcher(window).tap({5, window->bounds().height() - services::ShareSheet::panelHeight + 5});
    EXPECT_TRUE(sheet->superview());
    EXPECT_EQ(reports.size(), 2u);
    // Neither cancel path ever reaches the chat app.
    EXPECT_TRUE(chat.shares().empty());
}

TEST_F(ShareClientTest, UnconfiguredOrUnregisteredTargetsFail) {
    // Without the callbacks the session target is offered but not configured, so it fails with the
    // not-configured message after the turn and never reaches the chat app.
    client.registerApp("7b2e91fc058d3", {SharePlatform::WeChatSession});  // nobody connects WeChat
    show();
    EXPECT_FALSE(findText(window, "微信朋友圈")) << "only registered targets are offered";
    tap("微信好友");
    base::RunLoop::main().runPending();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].state, ShareState::fail);
    EXPECT_EQ(reports[1].error, "微信未配置");
    EXPECT_TRUE(chat.shares().empty());

    reports.clear();
    // After reset nothing is registered: showShareSheet returns null and reports a single fail at
    // once, with no begin.
    client.reset();
    EXPECT_FALSE(show());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].state, ShareState::fail);
}

TEST_F(ShareClientTest, ContentTheChatAppCannotSendFails) {
    registerLikeTheApp();
    // Neither an all-empty share nor a webPage share without a link can be sent. Both go through
    // share() directly, skip the sheet, and end with a fail that carries a message.
    ShareParameters empty;
    empty.setupShareParams("", nullptr, "", "", ShareParameters::ContentType::automatic);
    ShareParameters pageWithoutLink;
    pageWithoutLink.setupShareParams("t", nullptr, "", "t", ShareParameters::ContentType::webPage);
    for (const auto* p : {&empty, &pageWithoutLink}) {
        reports.clear();
        client.share(SharePlatform::WeChatSession, *p,
                     [this](ShareState s, SharePlatform pl, const base::Json&, const base::Json& e, const std::string& err) {
                         reports.push_back({s, pl, e, err});
                     });
        base::RunLoop::main().runPending();
        ASSERT_EQ(reports.size(), 2u);
        EXPECT_EQ(reports[1].state, ShareState::fail);
        EXPECT_FALSE(reports[1].error.empty());
    }
}

TEST_F(ShareClientTest, TheChatAppIsReachedOnlyThroughURLs) {
    registerLikeTheApp();
    auto& app = ui::Application::shared();
    show();
    tap("微信好友");
    ASSERT_FALSE(app.openedURLs().empty());
    std::string request = app.openedURLs().back();
    // The request starts with the chat-app scheme, the app id given at configuration, and the
    // sendreq path. The answer comes back on a scheme named after that same id.
    EXPECT_EQ(request.rfind("weixin://app/wxe07b4c92a1f63d58/sendreq/?", 0), 0u) << request;
    base::RunLoop::main().runPending();
    EXPECT_EQ(app.openedURLs().back().rfind("wxe07b4c92a1f63d58://sendresp?", 0), 0u) << app.openedURLs().back();

    // An answer nobody waits for, or one replayed, changes nothing.
    size_t before = reports.size();
    // Replaying an answer already handled, or sending one whose id no request waits for, returns
    // false and adds no report.
    EXPECT_FALSE(client.handleOpenURL(app.openedURLs().back()));
    EXPECT_FALSE(client.handleOpenURL("wxe07b4c92a1f63d58://sendresp?id=999&outcome=success"));
    EXPECT_EQ(reports.size(), before);

    // Requests the chat app cannot read are not shares: it prints them like any other URL.
    for (const std::string bad : {"weixin://app/", "weixin://app/wx1/sendreq/?id=x&target=22",
                                  "weixin://app/1wx/sendreq/?id=1&target=22", "weixin://app/wx1/other/?id=1&target=22",
                                  "weixin://app/wx1/sendreq/?id=99999999999999999999&target=22"}) {
        SCOPED_TRACE(bad);
        // Each URL fails for one reason: no app part, a non-numeric id, an app id starting with a
        // digit, a path other than sendreq, or an id beyond 64 bits. openURL still succeeds,
        // because the phone's apps print URLs they do not read.
        EXPECT_FALSE(ShareClient::parseRequestURL(bad));
        EXPECT_TRUE(app.openURL(bad));
    }
    // All five unreadable requests were printed.
    EXPECT_EQ(apps->printed().size(), 5u);
    // A readable request whose share is garbage fails without being kept.
    size_t kept = chat.shares().size();
    // %7B decodes to '{', so the share field holds broken JSON. The URL is still taken, but the
    // chat app keeps no share.
    EXPECT_TRUE(app.openURL("weixin://app/wx1/sendreq/?id=1&target=22&share=%7Bbroken"));
    EXPECT_EQ(chat.shares().size(), kept);

    // Without the chat app on the phone a share fails on the next turn.
    apps.reset();
    reports.clear();
    show();
    tap("微信好友");
    base::RunLoop::main().runPending();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].state, ShareState::fail);
    EXPECT_EQ(reports[1].error, "没有安装微信");
}

}  // namespace
