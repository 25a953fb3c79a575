/*
 * Drives the order-check scanner end to end. Each test opens the entry screen in a navigation
 * stack and taps its scan button. It then feeds the camera a freshly drawn PNG of QR codes and
 * checks the form posted to the update endpoint, the alerts, the screen on top and whether
 * scanning is running. Replies come from the fixture's stub server and are registered with
 * answer() before a picture is shown. holdAnswers and releaseAnswers keep a check pending while a
 * test leaves the scanner. The helpers share the entry and scanner pointers, so openScanner must
 * run before a test touches scanner.
 */
#include "app/Router.h"
#include "backend/DemoImages.h"
#include "orders/DetailOrderViewController.h"
#include "orders/SubTMRScanViewController.h"
#include "orders/VIPViewController.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/services/SystemSound.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StyledAlert.h"
#include "tests/orders/OrdersFixture.h"

#include <chrono>
#include <thread>

namespace {

// The route every card check posts to; tests count requests to it to tell whether a picture was
// read at all.
constexpr const char* kVerify = "/api/UpdateOrder";

class ScanVerificationTest : public OrdersFixture {
protected:
    // Played sounds are recorded across tests, so each test starts from an empty list before
    // SystemSound::played() is compared.
    ScanVerificationTest() { services::SystemSound::clearPlayed(); }

    // The entry screen on a navigation stack, its scan button tapped, scanning started.
    std::shared_ptr<SubTMRScanViewController> openScanner() {
        entry = VIPViewController::create();
        showInNavigation(entry);
        EXPECT_TRUE(Succeeded(tap(VIPViewController::kScanButtonTitle)));
        // The scan button pushes the scanner; if something else is on top the cast gives null, and
        // the EXPECT below only records that while the helper still returns it.
        scanner = std::dynamic_pointer_cast<SubTMRScanViewController>(topScreen());
        EXPECT_TRUE(scanner);
        // Gives the scanner time to start; scanning begins 0.2 s after its screen shows, as the
        // reappearing-screen test checks.
        EXPECT_TRUE(Succeeded(wait(0.3)));
        return scanner;
    }

    // A picture of QR codes side by side, made now.
    std::filesystem::path card(const std::vector<std::string>& texts, const std::string& name = "card.png") {
        auto path = data().path() / name;
        // The PNG is drawn per call, so the texts given decide exactly which codes the camera
        // sees; a second name keeps an earlier card file in place.
        auto png = DemoImages::qrCodesPng(texts);
        writeFile(path, std::vector<uint8_t>(png.begin(), png.end()));
        return path;
    }

    // The camera sees the picture; the scanner reads it and the answer comes.
    void show(const std::filesystem::path& picture) {
        // An ASSERT in a void helper only returns from the helper, so a failure here lets the test
        // carry on to its own checks.
        ASSERT_TRUE(Succeeded(camera(picture.string())));
        ASSERT_TRUE(Succeeded(idle()));
    }

    // Registering the route again replaces its reply, which the success test relies on when it
    // switches to a refusal before going back.
    void answer(const base::Json& reply) { server().on("POST", kVerify, StubServer::Reply::json(reply)); }

    // A card read, then the scanner left while the check's answer is held.
    void scanThenLeave() {
        openScanner();
        // Answers to the check are held until releaseAnswers, so the request stays out while the
        // test navigates away.
        holdAnswers(kVerify);
        ASSERT_TRUE(Succeeded(camera(card({"ABC123"}).string())));
        // The card is read off the main thread, and with answers held a command waits for that
        // only briefly: leave once the check is really out, however slow the machine.
        auto& loop = base::RunLoop::main();
        // Up to 2000 rounds of 5 ms, about 10 s in all, running main-loop tasks each round so the
        // read finished off the main thread can post its request.
        for (int i = 0; i < 2000 && server().requestsTo(kVerify).empty(); ++i) {
            loop.runPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Exactly one request means the card was read once before leaving.
        ASSERT_EQ(server().requestsTo(kVerify).size(), 1u);
        // Pops the scanner while its check is still unanswered, leaving the entry screen on top.
        ASSERT_TRUE(Succeeded(back()));
        ASSERT_EQ(topScreen(), entry);
    }

    std::shared_ptr<VIPViewController> entry;
    std::shared_ptr<SubTMRScanViewController> scanner;
};

TEST_F(ScanVerificationTest, GridEntryFourOpensTheEntryScreenWithItsBar) {
    entry = VIPViewController::create();
    showInNavigation(entry);
    EXPECT_TRUE(isVisible("订单核对"));
    // The entry screen keeps its navigation bar showing.
    EXPECT_FALSE(rootNavigation()->isNavigationBarHidden());
    ASSERT_TRUE(Succeeded(tap(VIPViewController::kScanButtonTitle)));
    EXPECT_TRUE(isVisible("识别贵宾卡"));
    EXPECT_TRUE(isVisible(services::ScanViewController::kCameraStartingText)) << "no camera picture yet";
    ASSERT_TRUE(Succeeded(back()));
    EXPECT_EQ(topScreen(), entry);
}

TEST_F(ScanVerificationTest, ACardSendsItsCodeUnchangedWithTheScanFields) {
    answer({{"retvalue", 0}, {"msg", "1024"}});
    openScanner();
    ASSERT_TRUE(scanner->isScanning());
    show(card({"ABC123"}));

    auto sent = server().requestsTo(kVerify);
    ASSERT_EQ(sent.size(), 1u);
    // Wire order is sorted by name, as the client's form encoding does; oid, os and ostate are
    // fixed scan fields and the card text goes into qrcode unchanged.
    StubServer::Fields expected{{"oid", "0"}, {"os", "shop"}, {"ostate", "3"}, {"qrcode", "ABC123"}, {"token", "tok-42"}};
    EXPECT_EQ(sent[0].form, expected) << "fields in wire order";
    // One read plays these two sounds, in this order.
    EXPECT_EQ(services::SystemSound::played(), (std::vector<int>{4095, 1109}));
    EXPECT_TRUE(log().contains("scanResult:ABC123"));
    EXPECT_TRUE(log().contains("RESPON---"));
    // Scanning has stopped once a code was read, so a second picture would not be read meanwhile.
    EXPECT_FALSE(scanner->isScanning());
}

TEST_F(ScanVerificationTest, ASuccessPresentsTheVerifiedOrderWhichSaysSoAfterASecond) {
    answer({{"retvalue", 0}, {"msg", "1024"}});
    server().on("POST", "/api/OrderId", StubServer::Reply::json(orders({Order{.oid = "1024", .state = 3}})));
    openScanner();
    // No idle() here: the detail is already on top when the camera command returns.
    ASSERT_TRUE(Succeeded(camera(card({"ABC123"}).string())));

    auto detail = std::dynamic_pointer_cast<DetailOrderViewController>(topScreen());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->oId(), "1024");
    EXPECT_TRUE(detail->isErWeiMa());
    // The detail comes in its own navigation controller presented over the scanner's, not pushed
    // onto its stack.
    EXPECT_EQ(scanner->navigationController()->presentedViewController(), detail->navigationController());
    // The success overlay is delayed: not shown at once, shown after a further 0.7 s.
    EXPECT_FALSE(isVisible("验证成功"));
    ASSERT_TRUE(Succeeded(wait(0.7)));
    EXPECT_TRUE(isVisible("验证成功"));
    ASSERT_TRUE(Succeeded(expect("体验中")));
    EXPECT_EQ(server().lastRequest("/api/OrderId")->field("oid"), "1024");

    // Back dismisses the detail, and the scanner looks again.
    EXPECT_FALSE(scanner->isScanning());
    ASSERT_TRUE(Succeeded(wait(3)));  // the overlay takes every touch while it shows
    ASSERT_FALSE(isVisible("验证成功"));
    // A refusal is queued before going back, so a second read of the same card shows it.
    answer({{"retvalue", -1}, {"msg", "该贵宾卡的订单已核对过了"}});
    ASSERT_TRUE(Succeeded(back()));
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_EQ(topScreen(), scanner);
    EXPECT_TRUE(scanner->isScanning());
    EXPECT_EQ(server().requestsTo(kVerify).size(), 1u) << "the card read was taken away";
    EXPECT_FALSE(isVisible("该贵宾卡的订单已核对过了"));
    // Held up again, it is read again.
    show(card({"ABC123"}));
    EXPECT_EQ(server().requestsTo(kVerify).size(), 2u);
    EXPECT_TRUE(isVisible("该贵宾卡的订单已核对过了"));
}

TEST_F(ScanVerificationTest, WithoutACameraPictureTheScannerKeepsStartingAndAsksForOne) {
    int asked = 0;
    // Counts posts of the picture-wanted notification, which the scanner sends while no camera
    // picture is given.
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        services::PhotoLibrary::cameraPictureWanted, nullptr, [&](const base::Notification&) { ++asked; });
    openScanner();
    // Two seconds with no picture: the starting text stays up and at least one request was made.
    ASSERT_TRUE(Succeeded(wait(2)));
    EXPECT_TRUE(isVisible(services::ScanViewController::kCameraStartingText));
    EXPECT_GE(asked, 1);
    show(card({"ABC123"}));
    // The first picture clears the starting text and is read straight away.
    EXPECT_FALSE(isVisible(services::ScanViewController::kCameraStartingText));
    EXPECT_EQ(server().requestsTo(kVerify).size(), 1u);
}

TEST_F(ScanVerificationTest, ErrorAnswersShowTheirAlertAndLeaveTheScannerStopped) {
    struct Case {
        std::string message;
        std::string title;
        std::string button;
    };
    // Four refusal texts; the first gets its own title and button, the other three share one.
    for (const Case& c : {Case{"登录失效，请重新登录消息！!", "错误提示", "取消"},
                          Case{"登录失效,请重新登录!", "温馨提示", "我知道了"},
                          Case{"无此数据!!", "温馨提示", "我知道了"},
                          Case{"这张卡不是本店的订单", "温馨提示", "我知道了"}}) {
        SCOPED_TRACE(c.message);
        server().clearRequests();
        answer({{"retvalue", -1}, {"msg", c.message}});
        openScanner();
        show(card({"CARD-7"}));
        EXPECT_TRUE(isVisible(c.title));
        // Only the 温馨提示 alert is checked for showing the refusal text itself.
        if (c.title == "温馨提示") { EXPECT_TRUE(isVisible(c.message)); }
        ASSERT_TRUE(Succeeded(tap(c.button)));
        EXPECT_FALSE(isVisible(c.title));

        // A new picture is not read: scanning waits for the screen to show again.
        EXPECT_FALSE(scanner->isScanning());
        // A second file name gives a different picture; the count staying at one shows it was not
        // read.
        show(card({"CARD-8"}, "other.png"));
        EXPECT_EQ(server().requestsTo(kVerify).size(), 1u);
        EXPECT_EQ(topScreen(), scanner);
    }
}

TEST_F(ScanVerificationTest, TheOneExpiredTextOffersTheLoginAgain) {
    int loginAgain = 0;
    Router::shared().setLoginAgain([&loginAgain] { ++loginAgain; });
    // The scanner's own expired-login text brings an alert whose 登录 button calls the router's
    // login-again hook, counted here.
    answer({{"retvalue", -1}, {"msg", SubTMRScanViewController::kExpiredLoginText}});
    openScanner();
    show(card({"CARD-7"}));
    ASSERT_TRUE(Succeeded(tap("登录")));
    EXPECT_EQ(loginAgain, 1);
}

TEST_F(ScanVerificationTest, TwoCodesInOnePictureSendOnlyTheFirst) {
    answer({{"retvalue", -1}, {"msg", "无此数据!!"}});
    openScanner();
    // Both codes are decoded and logged, but only the first one is posted.
    show(card({"FIRST-1", "SECOND-2"}));
    auto sent = server().requestsTo(kVerify);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].field("qrcode"), "FIRST-1");
    EXPECT_TRUE(log().contains("scanResult:FIRST-1"));
    EXPECT_TRUE(log().contains("scanResult:SECOND-2"));
}

TEST_F(ScanVerificationTest, APictureWithoutAReadableCodeKeepsTheScannerLooking) {
    answer({{"retvalue", -1}, {"msg", "无此数据!!"}});
    auto blank = data().path() / "blank.png";
    // A plain one-colour 200 by 200 image, with no code in it at all.
    writeFile(blank, ui::Image::solid({200, 200}, 0xFFFFFFFF)->pngData());
    // A card whose middle is torn away: too much is gone for the error correction.
    auto damaged = data().path() / "damaged.png";
    {
        auto png = DemoImages::qrCodesPng({"DAMAGED-1"});
        auto image = ui::Image::fromData(std::vector<uint8_t>(png.begin(), png.end()));
        ASSERT_TRUE(image);
        int w = image->pixelWidth(), h = image->pixelHeight();
        // Overwrites the middle half in each direction: for a side of 200, rows and columns 50 to
        // 149, a quarter of the area.
        for (int y = h / 4; y < 3 * h / 4; ++y)
            for (int x = w / 4; x < 3 * w / 4; ++x) image->pixels()[y * w + x] = 0xFF000000;
        writeFile(damaged, image->pngData());
    }
    openScanner();
    for (const auto& picture : {blank, damaged}) {
        SCOPED_TRACE(picture.filename().string());
        show(picture);
        // Neither picture sends a request, raises an alert or stops scanning.
        EXPECT_EQ(server().requestsTo(kVerify).size(), 0u);
        EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
        EXPECT_TRUE(scanner->isScanning());
    }
    // The next picture is a new capture.
    show(card({"GOOD-1"}));
    EXPECT_EQ(server().requestsTo(kVerify).size(), 1u);
}

TEST_F(ScanVerificationTest, ARefusedCameraTellsWhyAndDoesNotScan) {
    // Camera access is set to denied before opening, so the alert comes as the scanner appears.
    services::CameraAuthorization::setStatus(services::CameraAuthorization::Status::denied);
    openScanner();
    auto alerts = ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), "提示");
    EXPECT_EQ(alerts[0]->message(), "   请到设置隐私中开启本程序相机权限   ");
    ASSERT_TRUE(Succeeded(tap("知道了")));
    EXPECT_FALSE(scanner->isScanning());
    show(card({"CARD-1"}));
    // requestCount covers all routes: nothing at all is sent after a refusal.
    EXPECT_EQ(server().requestCount(), 0u);
}

TEST_F(ScanVerificationTest, TheFrameWidensAndRisesLessOnASmallScreen) {
    struct Case {
        ui::Size screen;
        double side, rise;
    };
    // The 480-high screen gets a frame 20 from each side and 40 above centre; 568 and 736 both get
    // 30 and 60.
    for (const Case& c : {Case{{320, 480}, 20, 40}, Case{{320, 568}, 30, 60}, Case{{414, 736}, 30, 60}}) {
        SCOPED_TRACE(c.screen.height);
        useScreen(c.screen);
        openScanner();
        auto scanView = scanner->qRScanView();
        ASSERT_TRUE(scanView);
        ui::Rect bounds = scanView->bounds();
        ui::Rect frame = scanView->scanFrame();
        EXPECT_DOUBLE_EQ(frame.x(), c.side);
        EXPECT_DOUBLE_EQ(bounds.maxX() - frame.maxX(), c.side);
        EXPECT_DOUBLE_EQ(frame.height(), frame.width());
        // The rise is how far the frame's centre sits above the view's centre.
        EXPECT_DOUBLE_EQ(bounds.midY() - frame.midY(), c.rise);
        EXPECT_TRUE(scanView->isScanAnimating());
    }
}

TEST_F(ScanVerificationTest, ShownAgainAfterAScreenOverItTheScannerReadsTheCameraAfresh) {
    answer({{"retvalue", -1}, {"msg", "无此数据!!"}});
    openScanner();
    show(card({"CARD-1"}));
    ASSERT_FALSE(scanner->isScanning());

    auto over = ui::ViewController::create();
    // A plain screen presented over the scanner and then dismissed makes the scanner show again.
    scanner->navigationController()->presentViewController(over, true);
    ASSERT_TRUE(Succeeded(idle()));
    over->dismissViewController(true);
    // At 0.1 s the 0.2 s start delay has not passed yet; idle() lets it run.
    ASSERT_TRUE(Succeeded(wait(0.1)));
    EXPECT_FALSE(scanner->isScanning()) << "scanning starts 0.2 s after the screen shows";
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_TRUE(scanner->isScanning());
    EXPECT_EQ(server().requestsTo(kVerify).size(), 1u) << "the card read was taken away";
    show(card({"CARD-2"}, "card2.png"));
    EXPECT_EQ(server().requestsTo(kVerify).size(), 2u);
    EXPECT_EQ(server().lastRequest(kVerify)->field("qrcode"), "CARD-2");
}

TEST_F(ScanVerificationTest, TheFailureAlertRestartsScanning) {
    openScanner();
    // nullopt drives the failed-read alert directly, without any picture.
    scanner->popAlertMsgWithScanResult(std::nullopt);
    auto alerts = ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), "扫码内容");
    EXPECT_EQ(alerts[0]->message(), "识别失败");
    // Scanning is stopped by hand first, so only the alert's button can start it again.
    scanner->stopScanning();
    ASSERT_TRUE(Succeeded(tap("知道了")));
    EXPECT_TRUE(scanner->isScanning());
}

TEST_F(ScanVerificationTest, ATransportFailureShowsTheErrorAndLeavesTheScannerStopped) {
    // A 500 answer is a failed request rather than a refusal, so the generic error text shows
    // instead of a msg alert.
    server().on("POST", kVerify, StubServer::Reply::text("busy", 500));
    openScanner();
    show(card({"CARD-1"}));
    EXPECT_TRUE(Succeeded(expect("程序开了个小差,请稍后再试")));
    EXPECT_EQ(server().requestsTo(kVerify).size(), 1u);
    EXPECT_FALSE(scanner->isScanning());
    // As after a refusal, the stopped scanner does not read another picture.
    show(card({"CARD-2"}, "other.png"));
    EXPECT_EQ(server().requestsTo(kVerify).size(), 1u);
    EXPECT_EQ(topScreen(), scanner);
}

}  // namespace

TEST_F(ScanVerificationTest, BackWhileTheCheckIsOutStillOpensTheVerifiedOrder) {
    answer({{"retvalue", 0}, {"msg", "1024"}});
    server().on("POST", "/api/OrderId", StubServer::Reply::json(orders({Order{.oid = "1024", .state = 3}})));
    scanThenLeave();
    // The held answer arrives after the scanner was left; the verified order still opens on top.
    releaseAnswers();
    ASSERT_TRUE(Succeeded(idle()));
    auto detail = std::dynamic_pointer_cast<DetailOrderViewController>(topScreen());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->oId(), "1024");
    EXPECT_TRUE(detail->isErWeiMa());
    ASSERT_TRUE(Succeeded(expect("验证成功")));
    ASSERT_TRUE(Succeeded(wait(3)));
    // After the overlay's 3 s, back returns to the entry screen, not to the scanner.
    ASSERT_TRUE(Succeeded(back()));
    EXPECT_EQ(topScreen(), entry);
}

// Left while the check was out: a refusal shows on the entry screen the merchant is back on.
TEST_F(ScanVerificationTest, ARefusalAfterTheScannerWasLeftShowsOnTheEntryScreen) {
    answer({{"retvalue", -1}, {"msg", "这张卡不是本店的订单"}});
    scanThenLeave();
    releaseAnswers();
    ASSERT_TRUE(Succeeded(idle()));
    // The alert is looked up on the entry screen's view, the screen now showing.
    auto shown = ui::StyledAlert::alertsOn(*entry->view());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->title(), "温馨提示");
    EXPECT_EQ(shown[0]->detail(), "这张卡不是本店的订单");
    ASSERT_TRUE(Succeeded(tap("我知道了")));
    EXPECT_TRUE(ui::StyledAlert::alertsOn(*entry->view()).empty());
}
