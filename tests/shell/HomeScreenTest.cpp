/*
 * Checks the merchant home screen: its six-entry grid, the shop name and header picture it shows,
 * moving to the entry screens and back, rebuilding after a memory warning, and changing the header
 * picture. A picture change uploads the photo and then may update the shop's point in a map cloud
 * table. showHome serves a 30 x 30 single-colour header picture, builds a MainViewController and
 * shows it inside the fixture's navigation. pickNewPicture walks the header tap, the sheet and the
 * album pick, so each upload test only has to register the upload and cloud replies first. Two
 * parameterized suites repeat the layout and header-fill checks for each size in kPhoneSizes.
 */
#include "account/LoginViewController.h"
#include "account/SettingViewController.h"
#include "app/MainCollectionViewCell.h"
#include "orders/VIPViewController.h"
#include "shell/MainViewController.h"
#include "shop/TrendsViewController.h"
#include "platform/base/Bundle.h"
#include "platform/services/ImagePickerController.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Surface.h"
#include "platform/ui/StyledAlert.h"
#include "tests/support/MerchantScreensFixture.h"
#include "tests/support/LayoutAudit.h"
#include "tests/support/PhoneSizes.h"

namespace {

// The grid's titles in item order; entry i belongs to cell i.
const std::vector<std::string> kTitles = {"订单管理", "店铺动态", "会员统计", "店铺钱包", "订单核对", "更多"};
constexpr const char* kUpload = "/api/UpdateKXShoppic";
constexpr const char* kCloudUpdate = "/geodata/v3/poi/update";

class HomeScreenTest : public MerchantScreensFixture {
protected:
    // Registers the header picture reply before the controller exists, because the picture is
    // fetched once the screen shows. The name and picture passed in stand for what login hands
    // over; the stored shop name is what should appear.
    std::shared_ptr<MainViewController> showHome() {
        server().on("GET", "/Image/shoppic/shop.png",
                    StubServer::Reply::text(pictureBytes(), 200, "image/png"));
        home = MainViewController::create();
        home->setPicture("shop.png");
        home->setShopName("登录时的店名");
        showInNavigation(home);
        idle();
        return home;
    }

    static std::string pictureBytes() {
        auto png = ui::Image::solid({30, 30}, 0xFFAA3300)->pngData();
        return std::string(png.begin(), png.end());
    }

    // Header tap, sheet, album, the photo: the upload answer decides the rest.
    // `shown`: a message the answer brings up (overlays go again after 0.7 s).
    void pickNewPicture(const char* shown = nullptr) {
        // (40, 60) lies inside the header button, which opens the picture sheet.
        ASSERT_TRUE(Succeeded(tapAt(40, 60)));
        ASSERT_TRUE(Succeeded(expect("上传图片")));
        ASSERT_TRUE(Succeeded(tap("打开相册")));
        ASSERT_TRUE(Succeeded(tap("new.png")));
        if (shown) {
            EXPECT_TRUE(Succeeded(expect(shown)));
        }
        // The idle lets the upload and any cloud request that follows it finish before the test
        // checks them.
        ASSERT_TRUE(Succeeded(idle()));
    }

    // Null until showHome runs. It is read by every test and by headerCorners.
    std::shared_ptr<MainViewController> home;
};

TEST_F(HomeScreenTest, GridShowsTheSixEntriesAndTheStoredShopName) {
    showHome();
    auto grid = home->collectionView();
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->numberOfItemsInSection(0), 6);
    for (int i = 0; i < 6; ++i) {
        auto cell = std::dynamic_pointer_cast<MainCollectionViewCell>(grid->cellForItemAtIndexPath({0, i}));
        ASSERT_TRUE(cell) << i;
        EXPECT_EQ(cell->lab()->text(), kTitles[i]);
        EXPECT_TRUE(isVisible(kTitles[i]));
    }
    // Compares the fourth icon name exactly as it stands.
    EXPECT_EQ(home->imageArray()[3], "icon_08_ wallet");
    // The stored name, not the one the login handed over.
    EXPECT_EQ(home->topLab()->text(), "老街小馆");
    EXPECT_FALSE(isVisible("登录时的店名"));
    EXPECT_TRUE(rootNavigation()->isNavigationBarHidden());
    auto header = server().lastRequest("/Image/shoppic/shop.png");
    EXPECT_TRUE(header);
    // The served picture itself (30 x 30, one colour), not the placeholder shown meanwhile.
    auto shown = home->topBtn()->imageForState(ui::ControlState::normal);
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->pixelWidth(), 30);
    ASSERT_EQ(shown->pixelHeight(), 30);
    // The pixel at row 15, column 15 of a 30-wide buffer, index 15*30+15 = 465, is the picture's
    // centre.
    EXPECT_EQ(shown->pixels()[15 * 30 + 15], 0xFFAA3300u);
}

TEST_F(HomeScreenTest, MoreOpensSettings) {
    showHome();
    // The last entry pushes the settings screen and shows the bar the home hides.
    ASSERT_TRUE(Succeeded(tap("更多")));
    auto settings = std::dynamic_pointer_cast<SettingViewController>(topScreen());
    ASSERT_TRUE(settings);
    EXPECT_FALSE(rootNavigation()->isNavigationBarHidden());
    EXPECT_TRUE(isVisible("重新定位店铺"));

    // Back from the settings: the name a profile change stored shows again.
    base::UserDefaults::standard().setString("shopname", "新街小馆");
    ASSERT_TRUE(Succeeded(back()));
    EXPECT_EQ(topScreen(), home);
    EXPECT_TRUE(rootNavigation()->isNavigationBarHidden());
    // Coming back, the home re-reads the stored name rather than keeping the one it first showed.
    EXPECT_EQ(home->topLab()->text(), "新街小馆");
}

TEST_F(HomeScreenTest, TheVerificationEntryOpensTheCardScan) {
    showHome();
    ASSERT_TRUE(Succeeded(tap("订单核对")));
    EXPECT_TRUE(std::dynamic_pointer_cast<VIPViewController>(topScreen()));
    EXPECT_FALSE(rootNavigation()->isNavigationBarHidden());
    ASSERT_TRUE(Succeeded(back()));
    EXPECT_EQ(topScreen(), home);
}

TEST_F(HomeScreenTest, TheSecondEntryOpensTheNotices) {
    showHome();
    ASSERT_TRUE(Succeeded(tap("店铺动态")));
    EXPECT_TRUE(std::dynamic_pointer_cast<TrendsViewController>(topScreen()));
    EXPECT_FALSE(rootNavigation()->isNavigationBarHidden());
}

// A memory warning while settings is on top unloads the home's view, and going back rebuilds it.
TEST_F(HomeScreenTest, AMemoryWarningOffScreenRebuildsTheHomeOnReturn) {
    showHome();
    ASSERT_TRUE(Succeeded(tap("更多")));
    ASSERT_TRUE(Succeeded(memoryWarning()));
    EXPECT_TRUE(log().contains("主页内存警告"));
    EXPECT_TRUE(log().contains("设置内存警告"));
    EXPECT_FALSE(home->isViewLoaded());
    ASSERT_TRUE(Succeeded(back()));
    EXPECT_TRUE(isVisible("订单管理"));
    // Counts the labels in the header other than its own title label. Exactly one means the
    // rebuild added no duplicate name label.
    int labels = 0;
    for (auto& sub : home->topBtn()->subviews())
        if (std::dynamic_pointer_cast<ui::Label>(sub) && sub != home->topBtn()->titleLabel()) ++labels;
    EXPECT_EQ(labels, 1);
    EXPECT_EQ(home->topLab()->text(), "老街小馆");
}

TEST_F(HomeScreenTest, AnUploadedPictureClearsTheCachesShowsAndUpdatesTheShopPoint) {
    showHome();
    // The header picture's load filled the disk cache, so its clearing after the upload can be
    // seen.
    ASSERT_GT(services::ImageLoader::shared().diskCacheSize(), 0u);
    server().on("POST", kUpload, StubServer::Reply::json(good({{"picname", "p_42.png"}})));
    server().on("POST", kCloudUpdate, StubServer::Reply::json({{"status", 0}, {"message", "成功"}}));
    log().clear();
    pickNewPicture("更新成功");

    auto upload = server().lastRequest(kUpload);
    ASSERT_TRUE(upload);
    ASSERT_TRUE(upload->part("file"));
    EXPECT_EQ(upload->part("token")->data, "tok-42");
    EXPECT_EQ(upload->part("shopcode")->data, kQrcode);

    EXPECT_EQ(services::ImageLoader::shared().diskCacheSize(), 0u);
    EXPECT_EQ(services::ImageLoader::shared().memoryCacheSize(), 0u);
    // The picked photo, cropped square by the editor.
    auto shown = home->topBtn()->imageForState(ui::ControlState::normal);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->size().width, shown->size().height);
    // The stored picture key keeps its old value even though the upload returned a new name.
    EXPECT_EQ(base::UserDefaults::standard().stringForKey("picture"), "shop.png");

    auto cloud = server().lastRequest(kCloudUpdate);
    ASSERT_TRUE(cloud);
    // The cloud update sends exactly these five form fields, in this order.
    EXPECT_EQ(cloud->formNames(),
              (std::vector<std::string>{"ak", "coord_type", "geotable_id", "shopCode", "showPicture"}));
    EXPECT_EQ(cloud->field("showPicture").value_or(""), "p_42.png");
    EXPECT_EQ(cloud->field("shopCode").value_or(""), kQrcode);
    EXPECT_EQ(cloud->field("coord_type").value_or(""), "3");
    // The table id and the access key come from the bundle rather than the code.
    EXPECT_EQ(cloud->field("geotable_id").value_or(""), base::Bundle::main().stringForKey("MapCloudTableId"));
    EXPECT_EQ(cloud->field("ak").value_or(""), base::Bundle::main().stringForKey("MapCloudAccessKey"));
    EXPECT_TRUE(log().contains("model---成功"));
}

// No row here reaches the cloud update. An expired login presents login modally. An error shows
// its message. The success rows skip the update because either the picture name or the stored shop
// code is missing.
TEST_F(HomeScreenTest, TheShopPointIsUpdatedOnlyAfterASuccessfulUploadWithBothNames) {
    struct Case {
        const char* name;
        StubServer::Reply reply;
        const char* shown;  // the message the answer brings up, if any
        bool relogin;
        bool uploaded;  // the success path: caches cleared, header replaced
        bool storedCode = true;
    } cases[] = {
        {"expired login", StubServer::Reply::json(failed("登录失效,请重新登录!")), nullptr, true, false},
        {"error", StubServer::Reply::json(failed("图片格式不对")), "图片格式不对", false, false},
        {"no data", StubServer::Reply::json(failed("无此数据!!")), nullptr, false, false},
        {"transport", StubServer::Reply::text("oops", 500), nullptr, false, false},
        {"no picname", StubServer::Reply::json(good()), "更新成功", false, true},
        {"no shop code", StubServer::Reply::json(good({{"picname", "p.png"}})), "更新成功", false, true, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().clearRequests();
        log().clear();
        // Rows that keep the default storedCode get the fixture's code; the last row removes it.
        if (c.storedCode)
            base::UserDefaults::standard().setString("qrcode", kQrcode);
        else
            base::UserDefaults::standard().removeObjectForKey("qrcode");
        showHome();
        auto before = home->topBtn()->imageForState(ui::ControlState::normal);
        server().on("POST", kUpload, c.reply);
        server().on("POST", kCloudUpdate, StubServer::Reply::json({{"status", 0}, {"message", "成功"}}));
        pickNewPicture(c.shown);
        ASSERT_TRUE(server().lastRequest(kUpload));
        EXPECT_FALSE(server().lastRequest(kCloudUpdate));
        EXPECT_EQ(services::ImageLoader::shared().diskCacheSize() == 0, c.uploaded);
        EXPECT_EQ(home->topBtn()->imageForState(ui::ControlState::normal) != before, c.uploaded);
        // The skip line is logged only on the success path, where a name is missing.
        EXPECT_EQ(log().contains("map-cloud update skipped"), c.uploaded);
        auto login = std::dynamic_pointer_cast<LoginViewController>(window()->topViewController());
        EXPECT_EQ(login != nullptr, c.relogin);
        if (login) {
            EXPECT_TRUE(login->isMoTai());
        }
        // Clears the root so the next row's showHome starts from an empty window.
        window()->setRootViewController(nullptr);
    }
}

// Covers three camera outcomes: denied permission shows an alert; permission without a camera
// image logs the line checked below; with a camera image set, the picker opens with editing
// allowed. Cancelling it sends no upload.
TEST_F(HomeScreenTest, CameraNeedsPermissionAndACamera) {
    showHome();
    services::CameraAuthorization::setStatus(services::CameraAuthorization::Status::denied);
    ASSERT_TRUE(Succeeded(tapAt(40, 60)));
    ASSERT_TRUE(Succeeded(tap("打开相机")));
    EXPECT_TRUE(isVisible("无法使用相机"));
    EXPECT_TRUE(isVisible("请在\"设置-隐私-相机\"中允许访问相机"));
    EXPECT_FALSE(std::dynamic_pointer_cast<services::ImagePickerController>(window()->topViewController()));
    ASSERT_TRUE(Succeeded(tap("我知道了")));

    services::CameraAuthorization::setStatus(services::CameraAuthorization::Status::authorized);
    log().clear();
    ASSERT_TRUE(Succeeded(tapAt(40, 60)));
    ASSERT_TRUE(Succeeded(tap("打开相机")));
    EXPECT_TRUE(log().contains("模拟器中无法打开照相机,请在真机中使用"));
    EXPECT_FALSE(std::dynamic_pointer_cast<services::ImagePickerController>(window()->topViewController()));

    services::PhotoLibrary::setCameraImage(photosDir / "new.png");
    ASSERT_TRUE(Succeeded(tapAt(40, 60)));
    ASSERT_TRUE(Succeeded(tap("打开相机")));
    auto picker = std::dynamic_pointer_cast<services::ImagePickerController>(window()->topViewController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->sourceType(), services::ImagePickerController::SourceType::camera);
    EXPECT_TRUE(picker->allowsEditing());
    ASSERT_TRUE(Succeeded(tap("取消")));
    EXPECT_EQ(window()->topViewController(), rootNavigation());
    EXPECT_FALSE(server().lastRequest(kUpload));
}

}  // namespace

// On the 480-point screen a fifth of it is shorter than the cell's layout wants: the titles
// must still show whole, not lose their lower edge under the next row's cell or touch its line.
class HomeGridAtSize : public HomeScreenTest, public ::testing::WithParamInterface<ui::Size> {};

TEST_P(HomeGridAtSize, TitlesShowWhole) {
    const ui::Size size = GetParam();
    useScreen(size);
    showHome();
    auto grid = home->collectionView();
    for (int i = 0; i < 6; ++i) {
        auto cell = std::dynamic_pointer_cast<MainCollectionViewCell>(grid->cellForItemAtIndexPath({0, i}));
        ASSERT_TRUE(cell) << i;
        ui::Rect title = cell->lab()->convertRectTo(cell->lab()->bounds(), cell.get());
        // Clear of the line under the row, not touching it.
        EXPECT_LE(title.maxY(), cell->bounds().height() - MainCollectionViewCell::kTitleMargin + 0.01) << kTitles[i];
        // More than 97 % of the title's ink must be visible in the rendered window.
        EXPECT_GT(LayoutAudit::shownInk(*window(), *cell->lab()), 0.97) << kTitles[i];
    }
    // Where it fits, the title keeps its place under the icon.
    double c = size.width / 3 - 0.8;
    auto first = std::dynamic_pointer_cast<MainCollectionViewCell>(grid->cellForItemAtIndexPath({0, 0}));
    // Only screens taller than 480 points have room for the title's usual place.
    if (size.height > 480) {
        EXPECT_DOUBLE_EQ(first->lab()->frame().y(), 2 * c / 3 + 10);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, HomeGridAtSize,
                         ::testing::ValuesIn(kPhoneSizes), phoneSizeTestName);

// A shop picture smaller than the header fills it, cropped, as a larger one does: the served
// 30 x 30 picture, then the picked photo (cropped square) after its upload.
class HomeHeaderAtSize : public HomeScreenTest, public ::testing::WithParamInterface<ui::Size> {
protected:
    // The header's colour near its four corners (between the status bar and the name), one
    // pixel a point.
    std::vector<uint32_t> headerCorners() {
        // Samples 3 points in from the header's left and right edges, at 25 points below its top
        // and 3 points above the name, rendering at one pixel a point.
        const ui::Rect header = home->topBtn()->frame();
        const double nameTop = home->topLab()->convertRectTo(home->topLab()->bounds(), nullptr).minY();
        auto surface = ui::Renderer::render(*window(), 1);
        std::vector<uint32_t> out;
        for (double x : {header.minX() + 3, header.maxX() - 3})
            for (double y : {header.minY() + 25, nameTop - 3})
                out.push_back(surface->pixelAt(int(x), int(y)) | 0xFF000000u);
        return out;
    }
};

// All four corners take the served colour, so the small picture was scaled to fill the header.
// After the upload, all four take the picked photo's colour.
TEST_P(HomeHeaderAtSize, ASmallShopPictureFillsTheHeader) {
    useScreen(GetParam());
    showHome();
    const std::vector<uint32_t> served(4, 0xFFAA3300u);
    EXPECT_EQ(headerCorners(), served);

    server().on("POST", kUpload, StubServer::Reply::json(good({{"picname", "p_42.png"}})));
    server().on("POST", kCloudUpdate, StubServer::Reply::json({{"status", 0}, {"message", "成功"}}));
    pickNewPicture("更新成功");
    const std::vector<uint32_t> picked(4, 0xFF2266AAu);
    EXPECT_EQ(headerCorners(), picked);
}

INSTANTIATE_TEST_SUITE_P(Sizes, HomeHeaderAtSize, ::testing::ValuesIn(kPhoneSizes), phoneSizeTestName);
