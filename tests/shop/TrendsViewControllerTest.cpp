/*
 * Drives TrendsViewController, a grid of notices, against the stub server. The tests cover paging
 * in windows of fifteen, layout on each phone size, failed and refused answers, an expired login,
 * deleting, and adding pictures from the camera or the album. Each test opens the wall through the
 * fixture, acts through taps, pulls and load-mores, and waits for idle. It then checks the ids
 * shown, the footer state and the requests the server received.
 */
#include "tests/shop/NoticesFixture.h"

#include "app/Router.h"
#include "platform/services/MultiPhotoPickerController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Layer.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/StyledAlert.h"
#include "shop/TrendsCollectionViewCell.h"
#include "shop/WYNBrowseView.h"
#include "tests/support/PhoneSizes.h"

#include <algorithm>

namespace {

// The delete button's centre of an item on screen, in window coordinates.
ui::Point deleteButtonOf(TrendsViewController& wall, int item) {
    // The cell is looked up by index path, so an item that is not on screen has no cell.
    auto cell = std::dynamic_pointer_cast<TrendsCollectionViewCell>(wall.collectionView()->cellForItemAtIndexPath({0, item}));
    // The point {-1, -1} lies outside the window, so a tap there hits nothing.
    if (!cell || !cell->deleBtn()) return {-1, -1};
    auto button = cell->deleBtn();
    // Passing nullptr converts into window coordinates, which is what tapAt expects.
    auto frame = button->superview()->convertRectTo(button->frame(), nullptr);
    return {frame.midX(), frame.midY()};
}

}  // namespace

class TrendsViewControllerTest : public NoticesFixture {};

TEST_F(TrendsViewControllerTest, WindowsOfFifteenUntilTheNoDataAnswer) {
    struct Case {
        int notices;
        std::vector<int> shownAfterEachLoad;  // the first load, then each load-more
    };
    // The footer reaches noMoreData only on the load after the last page, even when that page held
    // fewer than fifteen. For example, 20 notices show 15, then 20, and then 20 again with the
    // footer finished.
    const Case cases[] = {
        {7, {7, 7}},
        {15, {15, 15}},
        {20, {15, 20, 20}},
        {31, {15, 30, 31, 31}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notices);
        server().clearRequests();
        openWall(c.notices);
        for (size_t load = 0; load < c.shownAfterEachLoad.size(); ++load) {
            SCOPED_TRACE(load);
            if (load > 0) {
                ASSERT_TRUE(Succeeded(loadMore()));
            }
            ASSERT_TRUE(Succeeded(idle()));
            auto sent = server().lastRequest(kList);
            ASSERT_TRUE(sent);
            EXPECT_EQ(sent->field("token").value_or(""), "tok-42");
            // Windows are 1-based and inclusive. The third load (load 2) asks for 31 to 45.
            EXPECT_EQ(sent->field("startIndex").value_or(""), std::to_string(1 + 15 * load));
            EXPECT_EQ(sent->field("endIndex").value_or(""), std::to_string(15 * (load + 1)));
            EXPECT_EQ(shownIds(), ids(1, c.shownAfterEachLoad[load]));
            bool last = load + 1 == c.shownAfterEachLoad.size();
            EXPECT_EQ(footerState() == ui::RefreshState::noMoreData, last);
        }
        EXPECT_EQ(wall->collectionView()->numberOfItemsInSection(0), c.shownAfterEachLoad.back());
        EXPECT_TRUE(wall->emptyImageView()->isHidden());
        back();
    }
}

TEST_F(TrendsViewControllerTest, TheGridStartsRightUnderTheBarAndTheBrowserCoversTheScreen) {
    for (ui::Size screen : kPhoneSizes) {
        SCOPED_TRACE(screen.width);
        useScreen(screen);
        openWall(20);
        auto grid = wall->collectionView();
        auto gridFrame = grid->superview()->convertRectTo(grid->frame(), nullptr);
        // The grid starts right under the 64-point bar and fills the rest of the screen.
        EXPECT_EQ(gridFrame, ui::Rect(0, 64, screen.width, screen.height - 64));
        auto first = grid->cellForItemAtIndexPath({0, 0});
        ASSERT_TRUE(first);
        auto cellFrame = first->convertRectTo(first->bounds(), nullptr);
        // Three columns with four 5-point gaps: on a 375-wide screen each side is 355 / 3, about
        // 118.33.
        double side = (screen.width - 20) / 3;
        EXPECT_NEAR(cellFrame.x(), 5, 0.01);
        EXPECT_NEAR(cellFrame.y(), 64 + 5, 0.01);
        EXPECT_NEAR(cellFrame.width(), side, 0.01);
        // The empty-list picture's frame counts from the screen's top too.
        auto empty = wall->emptyImageView();
        // On a 375 x 667 screen the empty picture's top is at 166.75.
        EXPECT_NEAR(empty->superview()->convertRectTo(empty->frame(), nullptr).y(), screen.height / 4, 0.01);

        // The browser's frames are the window's: it sits at the window's origin.
        ASSERT_TRUE(Succeeded(tapAt(cellFrame.midX(), cellFrame.midY())));
        std::shared_ptr<WYNBrowseView> browser;
        for (const auto& sub : wall->view()->subviews())
            if (auto found = std::dynamic_pointer_cast<WYNBrowseView>(sub)) browser = found;
        ASSERT_TRUE(browser);
        EXPECT_EQ(browser->superview()->convertRectTo(browser->frame(), nullptr),
                  ui::Rect(0, 0, screen.width, screen.height));
        // The waits let the browser's opening and closing animations finish before the next screen
        // size is tried.
        ASSERT_TRUE(Succeeded(wait(0.6)));
        // The tap near the bottom edge closes the browser before the next screen size is tried.
        ASSERT_TRUE(Succeeded(tapAt(screen.width / 2, screen.height - 20)));
        ASSERT_TRUE(Succeeded(wait(0.6)));
    }
}

TEST_F(TrendsViewControllerTest, AFailedRefreshKeepsTheListAndTheNextPageAppends) {
    openWall(20);
    ASSERT_EQ(shownIds(), ids(1, 15));
    // An error answer: the list stays; with no new notice the footer says there is no more.
    answerListWith(failed("服务器开小差了"));
    ASSERT_TRUE(Succeeded(pull()));
    ASSERT_TRUE(Succeeded(expect("服务器开小差了")));
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_EQ(shownIds(), ids(1, 15));
    // A failed refresh brings no new notice, so the footer goes to noMoreData.
    EXPECT_EQ(footerState(), ui::RefreshState::noMoreData);
    // A good refresh brings the footer back; a refresh lost in transport keeps the list too.
    ASSERT_TRUE(Succeeded(pull()));
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_EQ(footerState(), ui::RefreshState::idle);
    // A JSON string rather than an answer object, which the wall counts as a failed refresh.
    answerListWith(base::Json("not an envelope"));
    ASSERT_TRUE(Succeeded(pull()));
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_EQ(shownIds(), ids(1, 15));
    // A failed refresh must still end loading, or the next load-more would not run.
    EXPECT_FALSE(wall->list().isLoading());
    // The load-more after the failed refresh adds its page instead of replacing the list.
    ASSERT_TRUE(Succeeded(loadMore()));
    ASSERT_TRUE(Succeeded(idle()));
    // The page after the failed refresh adds ids 16 to 20 after the kept fifteen instead of
    // replacing them.
    EXPECT_EQ(shownIds(), ids(1, 20));
}

TEST_F(TrendsViewControllerTest, EmptyPictureUntilTheFirstGoodAnswer) {
    openWall(0);
    EXPECT_FALSE(wall->emptyImageView()->isHidden());
    EXPECT_EQ(wall->emptyImageView()->image(), ui::Image::named("1242"));
    setNotices(2);
    ASSERT_TRUE(Succeeded(pull()));
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_EQ(shownIds(), ids(1, 2));
    EXPECT_TRUE(wall->emptyImageView()->isHidden());
}

TEST_F(TrendsViewControllerTest, AnExpiredLoginAsksAgainAndReloads) {
    int relogins = 0;
    // The hook counts relogins and calls the reload it is given straight away, standing in for a
    // successful login.
    Router::shared().setModalRelogin([&relogins](std::function<void()> reload) {
        ++relogins;
        reload();
    });
    answerListWith(failed("登录失效,请重新登录!"));
    openWall(3);
    // The list answer was set to expired before opening, so nothing is shown until the relogin.
    EXPECT_TRUE(shownIds().empty());
    ASSERT_TRUE(Succeeded(expect("登录失效了,请重新登录!")));
    ASSERT_TRUE(Succeeded(tap("登录")));
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_EQ(relogins, 1);
    EXPECT_EQ(shownIds(), ids(1, 3));
}

TEST_F(TrendsViewControllerTest, ATransportFailureShowsTheErrorAndKeepsTheList) {
    openWall(3);
    server().on("POST", kList, StubServer::Reply::text("<html>busy</html>", 502));
    ASSERT_TRUE(Succeeded(pull()));
    ASSERT_TRUE(Succeeded(expect("程序开了个小差,请稍后再试")));
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_EQ(shownIds(), ids(1, 3));
    EXPECT_FALSE(wall->list().header()->isRefreshing());
}

TEST_F(TrendsViewControllerTest, DeleteAsksSendsTheIdAndKeepsDeleteMode) {
    openWall(2);
    ASSERT_TRUE(Succeeded(tapDeleteMode()));
    ASSERT_TRUE(wall->isDeleteMode());
    auto target = deleteButtonOf(*wall, 1);
    ASSERT_TRUE(Succeeded(tapAt(target.x, target.y)));
    ASSERT_TRUE(Succeeded(expect("主人,确定删除这张图片?")));
    EXPECT_TRUE(isVisible("删除图片"));
    ASSERT_TRUE(Succeeded(tap("取消")));
    // Cancelling the confirmation sends no delete request.
    EXPECT_FALSE(server().lastRequest(kDelete));

    ASSERT_TRUE(Succeeded(tapAt(target.x, target.y)));
    ASSERT_TRUE(Succeeded(expect("删除图片")));
    ASSERT_TRUE(Succeeded(tap("删除")));
    ASSERT_TRUE(Succeeded(expect("删除成功")));
    auto sent = server().lastRequest(kDelete);
    ASSERT_TRUE(sent);
    // The form carries exactly snid and token, in that order. Item 1 has id 2.
    EXPECT_EQ(sent->formNames(), (std::vector<std::string>{"snid", "token"}));
    EXPECT_EQ(sent->field("snid").value_or(""), "2");
    EXPECT_EQ(shownIds(), ids(1, 1));
    EXPECT_TRUE(wall->isDeleteMode());

    // The last one: the grid empties and shows its picture without asking the back end.
    size_t lists = server().requestsTo(kList).size();
    // The success message must go first so that the next tap reaches the delete button.
    ASSERT_TRUE(Succeeded(wait(1)));  // the success message goes
    target = deleteButtonOf(*wall, 0);
    ASSERT_TRUE(Succeeded(tapAt(target.x, target.y)));
    ASSERT_TRUE(Succeeded(expect("删除图片")));
    ASSERT_TRUE(Succeeded(tap("删除")));
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_TRUE(shownIds().empty());
    EXPECT_FALSE(wall->emptyImageView()->isHidden());
    // Removing the last notice leaves the grid empty with its picture shown, and no list request
    // is sent.
    EXPECT_EQ(server().requestsTo(kList).size(), lists);
}

TEST_F(TrendsViewControllerTest, AfterADeleteTheNextPagesMissNoNotice) {
    openWall(20);
    ASSERT_EQ(shownIds(), ids(1, 15));
    ASSERT_TRUE(Succeeded(tapDeleteMode()));
    auto target = deleteButtonOf(*wall, 0);
    ASSERT_TRUE(Succeeded(tapAt(target.x, target.y)));
    ASSERT_TRUE(Succeeded(tap("删除")));
    ASSERT_TRUE(Succeeded(expect("删除成功")));
    ASSERT_TRUE(Succeeded(wait(1)));
    ASSERT_EQ(shownIds(), ids(2, 15));
    ASSERT_TRUE(Succeeded(loadMore()));
    ASSERT_TRUE(Succeeded(idle()));
    auto sent = server().lastRequest(kList);
    // With id 1 deleted, 14 are shown, so the next window starts at 14 + 1 = 15 and ends at 29. On
    // the server, which now holds ids 2 to 20, that window starts at id 16, so nothing is skipped.
    EXPECT_EQ(sent->field("startIndex").value_or(""), "15");
    EXPECT_EQ(sent->field("endIndex").value_or(""), "29");
    ASSERT_TRUE(Succeeded(loadMore()));
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_EQ(shownIds(), ids(2, 20));
    EXPECT_EQ(footerState(), ui::RefreshState::noMoreData);
}

TEST_F(TrendsViewControllerTest, ARefusedDeleteKeepsTheNotice) {
    openWall(2);
    server().on("POST", kDelete, StubServer::Reply::json(failed("图片不存在")));
    // Delete mode is entered by calling deleBtnClick directly rather than by a tap.
    wall->deleBtnClick();
    ASSERT_TRUE(Succeeded(idle()));
    auto target = deleteButtonOf(*wall, 0);
    ASSERT_TRUE(Succeeded(tapAt(target.x, target.y)));
    ASSERT_TRUE(Succeeded(expect("删除图片")));
    ASSERT_TRUE(Succeeded(tap("删除")));
    // A refused delete shows the server's message and keeps both notices.
    ASSERT_TRUE(Succeeded(expect("图片不存在")));
    EXPECT_EQ(shownIds(), ids(1, 2));
}

TEST_F(TrendsViewControllerTest, TheAddButtonLeavesDeleteModeAndTheCameraNeedsPermission) {
    openWall(1);
    wall->deleBtnClick();
    // With camera access denied, tapping the camera entry shows an alert instead of opening the
    // camera.
    services::CameraAuthorization::setStatus(services::CameraAuthorization::Status::denied);
    ASSERT_TRUE(Succeeded(tapAdd()));
    EXPECT_FALSE(wall->isDeleteMode());
    ASSERT_TRUE(Succeeded(tap("拍照")));
    ASSERT_TRUE(Succeeded(expect("无法使用相机")));
    EXPECT_TRUE(isVisible("请在\"设置-隐私-相机\"中允许访问相机"));
    EXPECT_TRUE(isVisible("我知道了"));
    // The wall stays on top, so the camera screen never opened.
    EXPECT_EQ(topScreen(), wall);
}

TEST_F(TrendsViewControllerTest, ACameraPictureIsUploadedWithTheScreensOverlayThenTheListReloads) {
    openWall(1);
    services::PhotoLibrary::setCameraImage(photosDir / "new.png");
    setNotices(2);
    ASSERT_TRUE(Succeeded(tapAdd()));
    ASSERT_TRUE(Succeeded(tap("拍照")));
    ASSERT_TRUE(Succeeded(tap("拍照")));
    // Holding the upload answer keeps the request in flight, so the progress overlay can be
    // counted while it is up.
    holdAnswers(kUpload);
    ASSERT_TRUE(Succeeded(tap("使用照片")));
    auto upload = server().lastRequest(kUpload);
    ASSERT_TRUE(upload);
    EXPECT_EQ(ui::ProgressOverlay::countOn(*wall->view()), 1u);
    releaseAnswers();
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_EQ(ui::ProgressOverlay::countOn(*wall->view()), 0u);
    ASSERT_TRUE(upload->part("file"));
    // The upload is multipart: a file part and a shopcode part holding the fixture's kQrcode.
    EXPECT_EQ(upload->part("shopcode")->data, kQrcode);
    EXPECT_EQ(shownIds(), ids(1, 2));
}

TEST_F(TrendsViewControllerTest, AlbumPicturesGoOutOneAtATimeAndTheListReloads) {
    for (const char* name : {"a.png", "b.png"})
        writeFile(photosDir / name, ui::Image::solid({30, 20}, 0xFF884400)->pngData());
    openWall(1);
    setNotices(4);
    ASSERT_TRUE(Succeeded(tapAdd()));
    ASSERT_TRUE(Succeeded(tap("从手机选择")));
    ASSERT_TRUE(Succeeded(tap("b.png")));
    ASSERT_TRUE(Succeeded(tap("a.png")));
    ASSERT_TRUE(Succeeded(tap("new.png")));
    log().clear();
    ASSERT_TRUE(Succeeded(tap("完成(3)")));
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_EQ(server().requestsTo(kUpload).size(), 3u);
    EXPECT_EQ(mostUploadsAtOnce(), 1);
    // The request layer writes "成功" for each upload's answer; the screen once for the batch.
    const auto lines = log().lines();
    // The request layer logs one line per upload answer and the screen logs one for the batch: 3 +
    // 1 = 4.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "成功"), 3 + 1);
    EXPECT_EQ(shownIds(), ids(1, 4));
    EXPECT_EQ(ui::ProgressOverlay::countOn(*wall->view()), 0u);
    // phoneList keeps the pictures in tick order: b.png first, new.png last.
    EXPECT_EQ(wall->phoneList().size(), 3u);
    // In the order they were ticked.
    EXPECT_EQ(wall->phoneList()[0]->size().width, 30);
    EXPECT_EQ(wall->phoneList()[2]->size().width, 60);
}

TEST_F(TrendsViewControllerTest, OfflineTheAlbumSendsNothing) {
    openWall(1);
    ASSERT_TRUE(Succeeded(tapAdd()));
    ASSERT_TRUE(Succeeded(tap("从手机选择")));
    ASSERT_TRUE(Succeeded(tap("new.png")));
    // The network is cut after ticking but before confirming, so the offline check happens when
    // the batch is sent.
    ASSERT_TRUE(Succeeded(network(false)));
    ASSERT_TRUE(Succeeded(tap("完成(1)")));
    ASSERT_TRUE(Succeeded(expect("没网还想调戏窝")));
    EXPECT_TRUE(server().requestsTo(kUpload).empty());
    EXPECT_EQ(ui::ProgressOverlay::countOn(*wall->view()), 0u);
}

TEST_F(TrendsViewControllerTest, ThePickerTakesAtMostSixInTheOrderTicked) {
    for (int i = 1; i <= 7; ++i)
        writeFile(photosDir / ("p" + std::to_string(i) + ".png"), ui::Image::solid({10, 10}, 0xFF000000)->pngData());
    openWall(1);
    ASSERT_TRUE(Succeeded(tapAdd()));
    ASSERT_TRUE(Succeeded(tap("从手机选择")));
    auto picker = std::dynamic_pointer_cast<services::MultiPhotoPickerController>(window()->topViewController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->maximumCount(), 6);
    // Seven taps against a limit of six: the last, p1, is ignored. The results of these taps are
    // not asserted.
    for (int i = 7; i >= 1; --i) tap("p" + std::to_string(i) + ".png");
    EXPECT_EQ(picker->ticked(), (std::vector<std::string>{"p7.png", "p6.png", "p5.png", "p4.png", "p3.png", "p2.png"}));
    // Unticking p5 frees a place, and p1 is then added at the end.
    ASSERT_TRUE(Succeeded(tap("p5.png")));  // untick, then there is room again
    ASSERT_TRUE(Succeeded(tap("p1.png")));
    EXPECT_EQ(picker->ticked(), (std::vector<std::string>{"p7.png", "p6.png", "p4.png", "p3.png", "p2.png", "p1.png"}));
    ASSERT_TRUE(Succeeded(tap("取消")));
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_EQ(topScreen(), wall);
    EXPECT_TRUE(server().requestsTo(kUpload).empty());
}

TEST_F(TrendsViewControllerTest, LeavingDuringAnAlbumUploadReleasesTheScreenOnTheMainThread) {
    auto home = ui::ViewController::create();
    showInNavigation(home);
    // The wall is pushed onto a navigation stack over a home screen, so back() can pop it.
    wall = TrendsViewController::create();
    rootNavigation()->pushViewController(wall, false);
    ASSERT_TRUE(Succeeded(idle()));
    ASSERT_TRUE(Succeeded(tapAdd()));
    ASSERT_TRUE(Succeeded(tap("从手机选择")));
    ASSERT_TRUE(Succeeded(tap("new.png")));
    holdAnswers(kUpload);
    ASSERT_TRUE(Succeeded(tap("完成(1)")));
    ASSERT_TRUE(Succeeded(back()));
    std::weak_ptr<TrendsViewController> left = wall;
    // After back() and this reset, the only references left to the wall are those held by the
    // pending upload.
    wall.reset();
    const long before = ui::Layer::releasedOffMainThread();
    // The held answer is released only after the wall is gone. The test then expects the wall to
    // be freed and no layer to be released off the main thread.
    releaseAnswers();
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_TRUE(left.expired());
    EXPECT_EQ(ui::Layer::releasedOffMainThread(), before);
}
