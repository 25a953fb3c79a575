/*
 * Drives the promotion list screen against a stub server: each test sets the list answer and the
 * banner pictures, pushes a fresh screen onto the navigation stack, waits, and then inspects the
 * table's rows, row heights and cells. The banner helper builds one list entry and, when given a
 * size, also serves a solid PNG at that entry's picture path. The first entry's picture decides
 * the width-to-height ratio that every row takes. Tests cover the delayed automatic first refresh,
 * the 800 to 222 fallback when the first picture is absent, bad or late, pull-to-refresh replacing
 * the list, errors keeping it, the shop id placeholder in page addresses, and refreshing again
 * after signing in.
 */
#include "app/Router.h"
#include "app/WebViewController.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "shop/ShopETableViewCell.h"
#include "shop/ShopEViewController.h"
#include "tests/support/MerchantScreensFixture.h"

namespace {

// The list endpoint; answerList registers its answer and the tests count requests made to it.
constexpr const char* kList = "/api/ShopSpreadList";

class PromotionTest : public MerchantScreensFixture {
protected:
    // A banner whose picture the stub serves as a PNG of that many pixels (none for 0 x 0).
    base::Json banner(const std::string& name, int width, int height, const std::string& page = "/page?id={shopid}") {
        // The same path serves the picture and, through server().url, becomes both image addresses
        // in the entry.
        const std::string path = "/banner/" + name + ".png";
        // For 0 x 0 no route is registered, so fetching the picture fails; the "picture missing"
        // case relies on this.
        if (width > 0 && height > 0) {
            auto png = ui::Image::solid({static_cast<double>(width), static_cast<double>(height)}, 0xFF3366CC)->pngData();
            server().on("GET", path, StubServer::Reply::text(std::string(png.begin(), png.end()), 200, "image/png"));
        }
        // The page address keeps its {shopid} placeholder; the screen fills it in when a row is
        // tapped.
        return {{"sstitle", name},
                {"sscontent", "推广" + name},
                {"sstitleimage", server().url(path)},
                {"sscontentimage", server().url(path)},
                {"ssurl", server().url(page)}};
    }
    void answerList(const base::Json& list) {
        // Registering again replaces the earlier answer, as the pull test shows when a later list
        // of one row wins over the first list of three.
        server().on("POST", kList, StubServer::Reply::json({{"retvalue", 0}, {"msg", list}}));
    }

    // Builds a new root and a new screen on each call, so every case in a loop starts from a fresh
    // screen; the push is not animated.
    void showPromotion() {
        root = ui::ViewController::create();
        showInNavigation(root);
        screen = ShopEViewController::create();
        rootNavigation()->pushViewController(screen, false);
    }
    std::shared_ptr<ui::TableView> table() const { return screen->tableView(); }
    int rows() const { return table()->numberOfRowsInSection(0); }
    // A table without a header counts as not refreshing.
    bool refreshing() const { return table()->header() && table()->header()->isRefreshing(); }
    // A row's height is the picture's height at full screen width plus a 5 point gap, as the tests
    // below expect.
    double rowHeight(int row) const { return table()->rectForRow(ui::IndexPath{0, row}).height(); }

    // Row heights scale with this width, so the expectations are written in terms of it rather
    // than fixed numbers.
    static double width() { return ui::Screen::main().size().width; }

    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<ShopEViewController> screen;
};

TEST_F(PromotionTest, RefreshesByItselfAndDrawsEveryBannerAtTheFirstOnesShape) {
    answerList(base::Json::array({banner("wide", 750, 250), banner("square", 300, 300), banner("thin", 800, 100)}));
    showPromotion();
    ASSERT_TRUE(Succeeded(wait(0.2)));
    // At 0.2 s nothing has been sent yet, but by 0.4 s the list has been requested: the first
    // refresh starts by itself after a delay.
    EXPECT_EQ(server().requestsTo(kList).size(), 0u);
    ASSERT_TRUE(Succeeded(wait(0.2)));
    ASSERT_TRUE(Succeeded(idle()));
    auto request = server().lastRequest(kList);
    ASSERT_TRUE(request);
    // The list request carries the token as its only form field.
    EXPECT_EQ(request->formNames(), std::vector<std::string>{"token"});
    EXPECT_EQ(request->field("token").value_or(""), "tok-42");

    ASSERT_EQ(rows(), 3);
    EXPECT_FALSE(refreshing());
    // The screen records the first picture's pixel size and uses it for all three rows, even
    // though the other two pictures have different shapes.
    EXPECT_EQ(screen->imageWidth(), 750);
    EXPECT_EQ(screen->imageHeight(), 250);
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        // The ratio is 750 / 250 = 3, so on a 375 point wide screen each row is 125 + 5 = 130.
        EXPECT_DOUBLE_EQ(rowHeight(row), width() / 3 + 5);
        auto cell = std::dynamic_pointer_cast<ShopETableViewCell>(table()->cellForRowAtIndexPath(ui::IndexPath{0, row}));
        ASSERT_TRUE(cell);
        EXPECT_DOUBLE_EQ(cell->biLi(), 3);
        // The picture is inset by half of the 5 point gap, so it starts 2.5 points down.
        EXPECT_EQ(cell->img()->frame().origin, (ui::Point{0, 2.5}));
        EXPECT_DOUBLE_EQ(cell->img()->frame().width(), width());
        EXPECT_DOUBLE_EQ(cell->img()->frame().height(), width() / 3);
        EXPECT_EQ(cell->backgroundColor(), ui::Color::rgb255(249, 249, 249));
    }
    // The picture that sizes the rows is the one the first row shows: fetched once.
    EXPECT_EQ(server().requestsTo("/banner/wide.png").size(), 1u);
    EXPECT_TRUE(isVisible("商户推广"));
}

// Without a usable first picture the ratio falls back to 800 : 222; on a 375 point screen that is
// 375 * 222 / 800 = 104.0625, plus 5.
TEST_F(PromotionTest, WithoutAUsableFirstPictureTheRowsTake800To222) {
    struct Case {
        const char* what;
        base::Json list;
        int rows;
    };
    base::Json noAddress = banner("none", 0, 0);
    // An empty picture address means there is nothing to fetch.
    noAddress["sstitleimage"] = "";
    base::Json notAPicture = banner("text", 0, 0);
    // The picture path answers with text, so the fetch succeeds but the body cannot be decoded as
    // an image.
    server().on("GET", "/banner/text.png", StubServer::Reply::text("not a picture"));
    const Case cases[] = {
        {"no picture address", base::Json::array({noAddress, banner("b", 300, 300)}), 2},
        {"picture missing", base::Json::array({banner("gone", 0, 0), banner("b", 300, 300)}), 2},
        {"not a picture", base::Json::array({notAPicture}), 1},
        {"no entries", base::Json::array(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case sets its own answer and pushes a new screen, so no case inherits the previous
        // one's rows.
        answerList(c.list);
        showPromotion();
        ASSERT_TRUE(Succeeded(wait(0.4)));
        ASSERT_TRUE(Succeeded(idle()));
        EXPECT_FALSE(refreshing());
        ASSERT_EQ(rows(), c.rows);
        // The fallback applies to every row, including later rows whose own pictures are 300 x
        // 300.
        for (int row = 0; row < c.rows; ++row) EXPECT_DOUBLE_EQ(rowHeight(row), width() * 222 / 800 + 5);
    }
}

TEST_F(PromotionTest, AFirstPictureTooSlowLeavesTheRowsAt800To222) {
    answerList(base::Json::array({banner("slow", 300, 300), banner("b", 600, 200)}));
    // Holding the first picture's answer keeps the screen waiting for it, and it shows no rows in
    // the meantime.
    holdAnswers("/banner/slow.png");
    showPromotion();
    ASSERT_TRUE(Succeeded(wait(0.4)));
    EXPECT_EQ(rows(), 0);
    // Once kFirstPictureTimeout passes, the list is shown anyway, using the fallback ratio.
    ASSERT_TRUE(Succeeded(wait(ShopEViewController::kFirstPictureTimeout)));
    ASSERT_EQ(rows(), 2);
    EXPECT_FALSE(refreshing());
    // The picture that comes after its time changes no row.
    releaseAnswers();
    ASSERT_TRUE(Succeeded(idle()));
    // A width of 0 shows that the late picture was never taken as the sizing picture.
    EXPECT_EQ(screen->imageWidth(), 0);
    for (int row = 0; row < 2; ++row) EXPECT_DOUBLE_EQ(rowHeight(row), width() * 222 / 800 + 5);
}

TEST_F(PromotionTest, APullReplacesTheListAndAnErrorOrFailureKeepsIt) {
    answerList(base::Json::array({banner("a", 600, 200), banner("b", 600, 200), banner("c", 600, 200)}));
    showPromotion();
    ASSERT_TRUE(Succeeded(wait(0.4)));
    ASSERT_TRUE(Succeeded(idle()));
    ASSERT_EQ(rows(), 3);

    answerList(base::Json::array({banner("d", 400, 200)}));
    ASSERT_TRUE(Succeeded(pull()));
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_EQ(rows(), 1);
    // The new first picture is 400 x 200, which gives a ratio of 2, so the row is width / 2 + 5.
    EXPECT_DOUBLE_EQ(rowHeight(0), width() / 2 + 5);

    // A refusal from the back end shows its message, ends the refresh, and leaves the old row in
    // place.
    server().on("POST", kList, StubServer::Reply::json(failed("推广活动维护中")));
    ASSERT_TRUE(Succeeded(pull()));
    ASSERT_TRUE(Succeeded(expect("推广活动维护中")));
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_FALSE(refreshing());
    EXPECT_EQ(rows(), 1);

    // A 500 with no body shows the generic message instead and also keeps the list.
    server().on("POST", kList, StubServer::Reply::empty(500));
    ASSERT_TRUE(Succeeded(wait(1)));
    ASSERT_TRUE(Succeeded(pull()));
    ASSERT_TRUE(Succeeded(expect("程序开了个小差,请稍后再试")));
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_FALSE(refreshing());
    EXPECT_EQ(rows(), 1);
}

// The table below covers the cases: only the first {shopid} is replaced by the shop id, an address
// without a placeholder passes through unchanged, and an empty address stays empty.
TEST_F(PromotionTest, TheShopIdGoesInPlaceOfTheFirstPlaceholder) {
    struct Case {
        std::string url, opened;
    } cases[] = {
        {"http://h/page?shopid={shopid}", "http://h/page?shopid=42"},
        {"http://h/{shopid}/a/{shopid}/b", "http://h/42/a/"},
        {"http://h/{shopid}", "http://h/42"},
        {"http://h/plain?x=1", "http://h/plain?x=1"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ShopEViewController::pageAddress(c.url, "42"), c.opened) << c.url;

    server().on("GET", "/page", StubServer::Reply::text("<html><body><p>推广页</p></body></html>", 200,
                                                        "text/html; charset=utf-8"));
    answerList(base::Json::array({banner("a", 600, 200)}));
    showPromotion();
    ASSERT_TRUE(Succeeded(wait(0.4)));
    ASSERT_TRUE(Succeeded(idle()));
    // The row's rectangle is converted to window coordinates so that tapAt lands on the cell.
    auto cellFrame = table()->convertRectTo(table()->rectForRow(ui::IndexPath{0, 0}), nullptr);
    ASSERT_TRUE(Succeeded(tapAt(cellFrame.midX(), cellFrame.midY())));
    auto web = std::dynamic_pointer_cast<WebViewController>(topScreen());
    ASSERT_TRUE(web);
    // The banner's default page address has its placeholder filled with the shop id.
    EXPECT_EQ(web->url(), server().url("/page?id=42"));
    // The page opens as shareable and takes the promotion screen's title.
    EXPECT_TRUE(web->isShare());
    EXPECT_EQ(web->titleLabText(), "商户推广");
}

TEST_F(PromotionTest, AnExpiredLoginRefreshesByItselfOnceSignedInAgain) {
    std::function<void()> reload;
    // The hook stores the block that relogin would run, instead of presenting a login screen, so
    // the test can run it after "signing in".
    Router::shared().setModalRelogin([&](std::function<void()> block) { reload = std::move(block); });
    server().on("POST", kList, StubServer::Reply::json(failed("登录失效,请重新登录!")));
    showPromotion();
    ASSERT_TRUE(Succeeded(wait(0.4)));
    // The refusal's message is not shown as sent; the screen shows its own login-expired prompt
    // with a 登录 button.
    ASSERT_TRUE(Succeeded(expect("登录失效了,请重新登录!")));
    EXPECT_FALSE(refreshing());
    ASSERT_TRUE(Succeeded(tap("登录")));
    ASSERT_TRUE(reload);

    answerList(base::Json::array({banner("a", 600, 200), banner("b", 600, 300)}));
    reload();
    ASSERT_TRUE(Succeeded(idle()));
    // The reload block repeats the list request, so there are two requests in all and the new
    // two-row list is shown.
    EXPECT_EQ(server().requestsTo(kList).size(), 2u);
    EXPECT_EQ(rows(), 2);
}

}  // namespace
