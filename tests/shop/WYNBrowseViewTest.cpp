/*
 * Tests WYNBrowseView, the full-screen picture browser, and its zoom view. The tests cover fit and
 * centring arithmetic, zooming out from a cached thumbnail, loading an uncached picture under a
 * spinning mark, pinch limits, and closing. openBrowser builds a browser over a plain host screen.
 * It can give each item a thumbnail view to zoom from, while an item without one starts from an
 * empty rect. Frames are compared within 0.01 points because the fitted sizes are fractional.
 */
#include "tests/shop/NoticesFixture.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "shop/UIImageWYNScale.h"
#include "shop/WYNBrowseCollectionViewCell.h"
#include "shop/WYNBrowseLoadingView.h"
#include "shop/WYNBrowseModel.h"
#include "shop/WYNBrowseView.h"
#include "shop/WYNBrowseZoomScrollView.h"

namespace {

// Returns the first browser among the view's direct subviews, or nullptr once the browser has
// removed itself.
std::shared_ptr<WYNBrowseView> browserOn(const ui::View& view) {
    for (const auto& sub : view.subviews())
        if (auto browser = std::dynamic_pointer_cast<WYNBrowseView>(sub)) return browser;
    return nullptr;
}

std::shared_ptr<WYNBrowseCollectionViewCell> page(const WYNBrowseView& browser, int index) {
    return std::dynamic_pointer_cast<WYNBrowseCollectionViewCell>(
        browser.collectionView()->cellForItemAtIndexPath({0, index}));
}

void expectRect(const ui::Rect& actual, const ui::Rect& expected) {
    EXPECT_NEAR(actual.x(), expected.x(), 0.01);
    EXPECT_NEAR(actual.y(), expected.y(), 0.01);
    EXPECT_NEAR(actual.width(), expected.width(), 0.01);
    EXPECT_NEAR(actual.height(), expected.height(), 0.01);
}

}  // namespace

class WYNBrowseViewTest : public NoticesFixture {
protected:
    // A browser over a plain screen: one item per address, thumbnails (or none) where given.
    std::shared_ptr<WYNBrowseView> openBrowser(const std::vector<std::string>& paths,
                                               const std::vector<ui::Rect>& thumbnails, int index) {
        host = ui::ViewController::create();
        showRoot(host);
        std::vector<std::shared_ptr<WYNBrowseModel>> items;
        for (size_t i = 0; i < paths.size(); ++i) {
            auto item = WYNBrowseModel::create();
            item->setBigImageUrl(server().url(paths[i]));
            // An empty rect in thumbnails means that item gets no small image view, like an item
            // past the end of the list.
            if (i < thumbnails.size() && !thumbnails[i].isEmpty()) {
                auto thumbnail = ui::ImageView::create(thumbnails[i]);
                thumbnail->setImage(ui::Image::solid({10, 10}, 0xFFFF0000));
                thumbnail->setContentMode(ui::ContentMode::scaleAspectFill);
                thumbnail->setClipsToBounds(true);
                host->view()->addSubview(thumbnail);
                item->setSmallImageView(thumbnail);
            }
            items.push_back(item);
        }
        auto browser = WYNBrowseView::create(items, index);
        host->view()->addSubview(browser);
        browser->layoutIfNeeded();
        return browser;
    }

    // Kept as a member so the host screen outlives openBrowser.
    std::shared_ptr<ui::ViewController> host;
};

TEST_F(WYNBrowseViewTest, FitSizesOnEachScreen) {
    struct Case {
        ui::Size screen, picture, fit;
        double y;
    };
    // Pictures are scaled to the screen width unless that makes them too tall. A 100 x 50 picture
    // becomes 375 x 187.5 with y = (667 - 187.5) / 2 = 239.75, and a 1000 x 4000 picture is held
    // to 667 high and becomes 166.75 wide. A zero size stays zero and sits at the middle, 333.5.
    const Case cases[] = {
        {{375, 667}, {100, 50}, {375, 187.5}, 239.75},
        {{375, 667}, {1000, 4000}, {166.75, 667}, 0},
        {{375, 667}, {10, 10}, {375, 375}, 146},  // small pictures grow
        {{320, 480}, {4000, 3000}, {320, 240}, 120},
        {{414, 736}, {3000, 4000}, {414, 552}, 92},
        {{375, 667}, {0, 0}, {0, 0}, 333.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.picture.width << "x" << c.picture.height << " on " << c.screen.width);
        useScreen(c.screen);
        ui::Size fit = wyn_getSizeAfterFit(c.picture, ui::Screen::main().size());
        EXPECT_NEAR(fit.width, c.fit.width, 0.01);
        EXPECT_NEAR(fit.height, c.fit.height, 0.01);
        ui::Rect frame = WYNBrowseView::fittedFrame(c.picture);
        EXPECT_NEAR(frame.y(), c.y, 0.01);
        EXPECT_NEAR(frame.x(), (c.screen.width - c.fit.width) / 2, 0.01);
    }
}

TEST_F(WYNBrowseViewTest, ACachedPictureZoomsFromItsThumbnailAndPinchStaysBetweenOneAndThree) {
    openWall(3);
    ASSERT_TRUE(Succeeded(idle()));  // the thumbnails are in the cache now
    auto cell = wall->collectionView()->cellForItemAtIndexPath({0, 1});
    ASSERT_TRUE(cell);
    auto thumbnail = cell->convertRectTo(cell->bounds(), nullptr);
    ASSERT_TRUE(Succeeded(tapAt(thumbnail.midX(), thumbnail.midY())));
    auto browser = browserOn(*wall->view());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->currentIndex(), 1);
    EXPECT_FALSE(browser->isFirstOpen());
    // Each page is the screen width plus 50 points, so page 1 starts at 425.
    EXPECT_DOUBLE_EQ(browser->collectionView()->contentOffset().x, 375 + 50);
    auto shown = page(*browser, 1);
    ASSERT_TRUE(shown);
    auto zoom = shown->zoomScrollView();
    auto picture = zoom->zoomImageView();
    ASSERT_TRUE(picture->image());
    // 120 x 90 fitted: 375 x 281.25, centred.
    expectRect(picture->frame(), ui::Rect(0, 192.875, 375, 281.25));
    EXPECT_FALSE(shown->loadingView()->isAnimating());
    EXPECT_EQ(picture->contentMode(), ui::ContentMode::scaleAspectFill);

    // The wait lets the opening zoom finish before pinching.
    ASSERT_TRUE(Succeeded(wait(0.6)));
    EXPECT_TRUE(Succeeded(run("pinch 10")));
    // Pinch scale is clamped to the range 1 to 3: a pinch of 10 gives 3, then 0.5 gives 1.5, and
    // 0.01 is held at 1.
    EXPECT_DOUBLE_EQ(zoom->zoomScale(), 3);
    EXPECT_NEAR(picture->frame().width(), 3 * 375, 0.01);
    EXPECT_EQ(picture->frame().y(), 0);  // taller than the page: no margin
    // Towards the start of the zoomed picture, where it already is: back at zero, not "-0".
    for (const char* direction : {"right", "down"}) {
        auto swiped = run(std::string("swipe ") + direction);
        EXPECT_TRUE(Succeeded(swiped));
        EXPECT_NE(swiped.text.find("offset 0 0"), std::string::npos) << swiped.text;
    }
    EXPECT_TRUE(Succeeded(run("pinch 0.5")));
    EXPECT_DOUBLE_EQ(zoom->zoomScale(), 1.5);
    EXPECT_TRUE(Succeeded(run("pinch 0.01")));
    EXPECT_DOUBLE_EQ(zoom->zoomScale(), 1);
    // Back at 1: centred again, on a whole point.
    EXPECT_EQ(picture->frame().y(), 192);
    EXPECT_EQ(picture->frame().x(), 0);

    // A tap closes: clear and inert at once, gone after the shrink.
    ASSERT_TRUE(Succeeded(tapAt(100, 600)));
    EXPECT_EQ(browser->collectionView()->backgroundColor(), ui::Color::clear());
    EXPECT_FALSE(browser->collectionView()->isUserInteractionEnabled());
    ASSERT_TRUE(Succeeded(wait(0.6)));
    EXPECT_FALSE(browserOn(*wall->view()));
}

TEST_F(WYNBrowseViewTest, ZoomKeepsANarrowPictureCentredOnWholePoints) {
    struct Case {
        ui::Size image, area;
        ui::Point origin;
    };
    // Origins are the centring margin rounded down and never below zero. For 200 x 100: (175 / 2,
    // 567 / 2) = (87.5, 283.5) gives (87, 283). For 166.75 wide: 104.125 gives 104. A picture as
    // large as the area or larger gives 0.
    const Case cases[] = {
        {{200, 100}, {375, 667}, {87, 283}},
        {{374.5, 667}, {375, 667}, {0, 0}},
        {{1125, 843.75}, {375, 667}, {0, 0}},
        {{166.75, 667}, {375, 667}, {104, 0}},
    };
    for (const auto& c : cases) {
        auto origin = WYNBrowseZoomScrollView::centredOrigin(c.image, c.area);
        EXPECT_EQ(origin.x, c.origin.x) << c.image.width;
        EXPECT_EQ(origin.y, c.origin.y) << c.image.height;
    }
}

TEST_F(WYNBrowseViewTest, AnUncachedPictureLoadsAtTheThumbnailsSizeUnderTheTurningMark) {
    // The answer is delayed by 0.3 so the state during loading can be checked.
    server().on("GET", "/Image/shop/big.png", StubServer::Reply::text(picturePng({100, 50}), 200, "image/png").after(0.3));
    auto browser = openBrowser({"/Image/shop/big.png"}, {ui::Rect(20, 100, 80, 60)}, 0);
    auto shown = page(*browser, 0);
    ASSERT_TRUE(shown);
    auto picture = shown->zoomScrollView()->zoomImageView();
    // Until the picture arrives, the page shows it at the thumbnail's 80 x 60, centred: (147.5,
    // 303.5).
    expectRect(picture->frame(), ui::Rect((375 - 80) / 2.0, (667 - 60) / 2.0, 80, 60));
    EXPECT_TRUE(shown->loadingView()->isAnimating());
    EXPECT_FALSE(shown->loadingView()->isHidden());
    EXPECT_TRUE(browser->isFirstOpen());
    ASSERT_TRUE(picture->image());
    EXPECT_EQ(picture->image()->size().width, 10);  // the thumbnail's picture meanwhile

    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_FALSE(shown->loadingView()->isAnimating());
    EXPECT_TRUE(shown->loadingView()->isHidden());
    expectRect(picture->frame(), ui::Rect(0, 239.75, 375, 187.5));
    EXPECT_TRUE(browser->isFirstOpen());  // only a cached picture plays the opening zoom
}

TEST_F(WYNBrowseViewTest, AFailedLoadStopsTheMarkAndKeepsTheSmallPicture) {
    server().on("GET", "/Image/shop/missing.png", StubServer::Reply::text("gone", 404));
    auto browser = openBrowser({"/Image/shop/missing.png"}, {ui::Rect(20, 100, 80, 60)}, 0);
    ASSERT_TRUE(Succeeded(idle()));
    auto shown = page(*browser, 0);
    EXPECT_FALSE(shown->loadingView()->isAnimating());
    // After a 404 the mark stops and the picture keeps the thumbnail's centred 80 x 60 frame.
    expectRect(shown->zoomScrollView()->zoomImageView()->frame(), ui::Rect(147.5, 303.5, 80, 60));
}

TEST_F(WYNBrowseViewTest, PagesAreFiftyPointsWiderAndAnItemWithoutThumbnailStartsFromNothing) {
    auto browser = openBrowser({"/Image/shop/a.png", "/Image/shop/b.png"}, {ui::Rect(20, 100, 80, 60)}, 0);
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_EQ(browser->frame(), ui::Rect(0, 0, 375, 667));
    // The collection view is 50 points wider than the browser. That extra width is the gap between
    // pages, and the same 425 is the offset after one swipe.
    EXPECT_EQ(browser->collectionView()->frame(), ui::Rect(0, 0, 425, 667));
    ASSERT_TRUE(Succeeded(swipe("left")));
    EXPECT_DOUBLE_EQ(browser->collectionView()->contentOffset().x, 425);
    auto second = page(*browser, 1);
    ASSERT_TRUE(second);
    auto picture = second->zoomScrollView()->zoomImageView();
    // Without a thumbnail the picture view keeps scaleToFill and does not clip.
    EXPECT_EQ(picture->contentMode(), ui::ContentMode::scaleToFill);
    EXPECT_FALSE(picture->clipsToBounds());
    expectRect(picture->frame(), ui::Rect(0, 192.875, 375, 281.25));
    // Closing shrinks onto the window's top-left corner.
    ASSERT_TRUE(Succeeded(tapAt(200, 300)));
    // With no thumbnail to shrink onto, closing sends the picture to a zero rect at the window's
    // origin.
    expectRect(picture->frame(), ui::Rect(0, 0, 0, 0));
    ASSERT_TRUE(Succeeded(wait(0.6)));
    EXPECT_FALSE(browserOn(*host->view()));
}
