/*
 * Checks DownLoadViewController against a stub back end: the four-section member-count table, how
 * it fills from one token-only request, what it keeps when requests fail, and the entry from the
 * home grid. Each test routes kStatistics to a stubbed reply first, then shows the screen, then
 * runs idle() so the answer is handled. counts() supplies one fixed set of numbers, so every
 * expectation can be traced back to it.
 */
#include "app/Router.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "shell/MainViewController.h"
#include "shop/DownLoadViewController.h"
#include "tests/support/MerchantScreensFixture.h"

namespace {

constexpr const char* kStatistics = "/api/KXShopSpreadUsersStatistics";

// A successful answer: retvalue 0, with each count as a string under msg. dayCount, weekCount and
// monthCount are expected unchanged in sections 0 to 2, and allCount appears only in section 3, as
// "总数: 128".
base::Json counts() {
    return {{"retvalue", 0},
            {"msg", {{"dayCount", "3"}, {"weekCount", "12"}, {"monthCount", "40"}, {"allCount", "128"}}}};
}

class MemberStatisticsTest : public MerchantScreensFixture {
protected:
    // A bare root goes under the navigation first, so the pushed screen has something to pop back
    // to. The screen's answer is handled only once idle() runs, which is why the cells are still
    // empty right after this returns.
    void showStatistics() {
        root = ui::ViewController::create();
        showInNavigation(root);
        screen = DownLoadViewController::create();
        rootNavigation()->pushViewController(screen, false);
    }
    // Row 0 of the given section; each section holds one row. The result is null when the table
    // has no cell there.
    std::shared_ptr<ui::TableViewCell> cell(int section) const {
        return screen->tableView()->cellForRowAtIndexPath(ui::IndexPath{section, 0});
    }
    std::string value(int section) const {
        auto c = cell(section);
        // Returns "<no cell>" instead of dereferencing a missing cell, so a missing row shows up
        // as a readable mismatch.
        return c ? c->detailTextLabel()->text() : "<no cell>";
    }

    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<DownLoadViewController> screen;
};

// Section 3 has no icon and no title, only attributed text. "总数: " is four characters, so index 4
// is the '1' of 128: from there the text is red at 14 points, while index 0 has no colour of its
// own and takes the label's black.
TEST_F(MemberStatisticsTest, FourSectionsWithIconsEmptyUntilTheAnswerThenTheTotalLine) {
    server().on("POST", kStatistics, StubServer::Reply::json(counts()));
    showStatistics();  // the answer is on its way
    auto table = screen->tableView();
    ASSERT_EQ(table->numberOfSections(), 4);
    for (int section = 0; section < 4; ++section) EXPECT_EQ(value(section), "") << section;
    EXPECT_FALSE(screen->model());

    ASSERT_TRUE(Succeeded(idle()));
    auto request = server().lastRequest(kStatistics);
    ASSERT_TRUE(request);
    // Only one form field, token, is sent.
    EXPECT_EQ(request->formNames(), std::vector<std::string>{"token"});
    EXPECT_EQ(request->field("token").value_or(""), "tok-42");

    struct Row {
        const char* icon;
        const char* title;
        const char* value;
    } rows[] = {{"today", "今日新增会员", "3"}, {"week", "本周新增会员", "12"}, {"month", "本月新增会员", "40"}};
    for (int section = 0; section < 3; ++section) {
        SCOPED_TRACE(section);
        auto c = cell(section);
        ASSERT_TRUE(c);
        EXPECT_EQ(c->imageView()->image(), ui::Image::named(rows[section].icon));
        EXPECT_EQ(c->textLabel()->text(), rows[section].title);
        EXPECT_EQ(c->detailTextLabel()->text(), rows[section].value);
        EXPECT_EQ(c->detailTextLabel()->textColor(), ui::Color::redColor());
    }
    auto total = cell(3);
    ASSERT_TRUE(total);
    EXPECT_FALSE(total->imageView()->image());
    EXPECT_EQ(total->textLabel()->text(), "");
    auto text = total->detailTextLabel()->attributedText();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->string(), "总数: 128");
    EXPECT_EQ(total->detailTextLabel()->textColor(), ui::Color::black());
    EXPECT_FALSE(text->colorAt(0));  // the label's black
    EXPECT_EQ(text->colorAt(4), ui::Color::redColor());
    EXPECT_EQ(text->fontAt(4), ui::Font::systemFont(14));
    for (const char* shown : {"会员统计", "今日新增会员", "总数: 128"}) EXPECT_TRUE(isVisible(shown)) << shown;
}

// The relogin hook is replaced so that it stores the block it is given instead of presenting a
// login screen. Calling that block later with good counts then shows that the request is repeated
// after the new login.
TEST_F(MemberStatisticsTest, FailuresKeepWhatShowsAndAnExpiredLoginAsksAgainAfterTheNewLogin) {
    std::function<void()> reload;
    Router::shared().setModalRelogin([&](std::function<void()> block) { reload = std::move(block); });

    server().on("POST", kStatistics, StubServer::Reply::empty(500));
    showStatistics();
    ASSERT_TRUE(Succeeded(idle()));
    // A 500 shows no general error text and leaves the cells as they were.
    EXPECT_FALSE(isVisible("程序开了个小差,请稍后再试"));
    EXPECT_EQ(value(0), "");

    server().on("POST", kStatistics, StubServer::Reply::json(failed("登录失效,请重新登录!")));
    screen->getRequest();
    // The alert's wording differs from the server's msg, so it comes from the app rather than
    // being passed through from the answer.
    ASSERT_TRUE(Succeeded(expect("登录失效了,请重新登录!")));
    ASSERT_TRUE(Succeeded(tap("登录")));
    ASSERT_TRUE(reload);
    server().on("POST", kStatistics, StubServer::Reply::json(counts()));
    reload();
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_EQ(value(0), "3");

    server().on("POST", kStatistics, StubServer::Reply::json(failed("统计暂不可用")));
    screen->getRequest();
    ASSERT_TRUE(Succeeded(expect("统计暂不可用")));
    EXPECT_EQ(value(3), "总数: 128");
}

// The home grid's "会员统计" entry pushes the screen with the navigation bar shown, and
// leftBarButtonPop brings home back to the top.
TEST_F(MemberStatisticsTest, HomeGridEntryTwoOpensItAndBackReturns) {
    server().on("POST", kStatistics, StubServer::Reply::json(counts()));
    auto home = MainViewController::create();
    showInNavigation(home);
    ASSERT_TRUE(Succeeded(idle()));
    ASSERT_TRUE(Succeeded(tap("会员统计")));
    ASSERT_TRUE(Succeeded(idle()));
    auto opened = std::dynamic_pointer_cast<DownLoadViewController>(topScreen());
    ASSERT_TRUE(opened);
    EXPECT_TRUE(isVisible("本月新增会员"));
    EXPECT_FALSE(rootNavigation()->isNavigationBarHidden());
    opened->leftBarButtonPop();
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_EQ(topScreen(), home);
}

}  // namespace
