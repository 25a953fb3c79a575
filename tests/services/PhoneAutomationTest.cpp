/*
 * Drives the launched app through the text commands of the phone automation layer and checks each
 * command's effect and its one-line reply. Before each test, AppFixture launches the app with a
 * RecordingDelegate and shows a WarnedController as root. run sends a command and returns a result
 * carrying ok and line. tap, absent, camera and network return results of the same kind. The
 * delegates record lifecycle events, URLs, push payloads and picker answers, so tests compare
 * those lists with what the commands sent.
 */
#include "platform/base/Bundle.h"
#include "platform/base/NotificationCenter.h"
#include "platform/services/HttpClient.h"
#include "platform/services/ImagePickerController.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/services/LocationSimulator.h"
#include "platform/services/PhoneAutomation.h"
#include "platform/services/PushClient.h"
#include "platform/services/Reachability.h"
#include "platform/ui/Application.h"
#include "platform/ui/CommandLine.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "tests/support/AppFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace ui;

namespace {

// Records each callback in call order; events begins with "launch" because the fixture launches
// the app in SetUp.
struct RecordingDelegate : ApplicationDelegate {
    std::vector<std::string> events;
    std::vector<base::Json> payloads;
    std::vector<std::string> urls;
    bool didFinishLaunching(const base::Json&) override {
        events.push_back("launch");
        return true;
    }
    void didEnterBackground() override { events.push_back("background"); }
    void willEnterForeground() override { events.push_back("foreground"); }
    void didReceiveMemoryWarning() override { events.push_back("memory"); }
    bool openURL(const std::string& url, const base::Json&) override {
        urls.push_back(url);
        // rfind at position 0 is a prefix test, so only URLs with that scheme report handled.
        return url.rfind("morvela://", 0) == 0;
    }
    void didReceiveRemoteNotification(const base::Json& payload,
                                      std::function<void(BackgroundFetchResult)> completion) override {
        payloads.push_back(payload);
        // The completion is called at once with newData whenever one is given.
        if (completion) completion(BackgroundFetchResult::newData);
    }
};

// Counts memory warnings that reach the root screen controller.
struct WarnedController : ViewController {
    int warnings = 0;
    void didReceiveMemoryWarning() override { ++warnings; }
};

class PhoneAutomationTest : public AppFixture {
protected:
    void SetUp() override {
        // The app delegate must be launched before a root controller can be shown.
        launch(app);
        screenController = std::make_shared<WarnedController>();
        showRoot(screenController);
    }
    // Initialised at construction, before SetUp passes it to launch.
    std::shared_ptr<RecordingDelegate> app = std::make_shared<RecordingDelegate>();
    std::shared_ptr<WarnedController> screenController;
};

TEST_F(PhoneAutomationTest, TheBundlePointsAtTheStubServer) {
    auto& bundle = base::Bundle::main();
    for (const char* key : {"BackendBaseURL", "BackOfficeBaseURL", "MapCloudBaseURL", "StoreLookupBaseURL",
                            "StorePageBaseURL"})
        EXPECT_EQ(bundle.stringForKey(key), server().baseURL()) << key;
    EXPECT_EQ(bundle.stringForKey("ReachabilityHost"), "127.0.0.1");
    EXPECT_TRUE(services::Reachability::shared().isReachable());
}

TEST_F(PhoneAutomationTest, LifeCycleUrlsAndMemoryWarnings) {
    EXPECT_EQ(run("background").line(), "ok in the background");
    EXPECT_EQ(Application::shared().applicationState(), ApplicationState::background);
    EXPECT_TRUE(Succeeded(run("foreground")));
    EXPECT_EQ(Application::shared().applicationState(), ApplicationState::active);
    EXPECT_TRUE(Succeeded(run("memory-warning")));
    // The delegate sees the launch and then each command, in the order it was sent.
    EXPECT_EQ(app->events, (std::vector<std::string>{"launch", "background", "foreground", "memory"}));
    // A memory-warning command reaches the visible root controller exactly once.
    EXPECT_EQ(screenController->warnings, 1);

    EXPECT_EQ(run("openurl morvela://pay?result=0").line(), "ok handled");
    EXPECT_EQ(run("openurl other://x").line(), "ok not handled");
    EXPECT_EQ(app->urls, (std::vector<std::string>{"morvela://pay?result=0", "other://x"}));
    // Extra arguments are refused with the command's usage line.
    EXPECT_EQ(run("background now").line(), "error: usage: background");
    EXPECT_EQ(run("openurl").line(), "error: usage: openurl URL");
}

TEST_F(PhoneAutomationTest, PushDeliversObjectPayloadsOnly) {
    // The escaped quotes keep the whole JSON object as a single command argument.
    EXPECT_TRUE(Succeeded(run(R"(push "{\"aps\":{\"alert\":\"新订单\"},\"type\":\"1\"}")")));
    ASSERT_EQ(app->payloads.size(), 1u);
    EXPECT_EQ(app->payloads[0]["aps"]["alert"], "新订单");
    // An array, broken JSON, a missing argument and an empty string all fail, and none reaches the
    // delegate, so the count stays at one.
    for (const char* bad : {"push [1,2]", "push {broken", "push", "push \"\""})
        EXPECT_FALSE(run(bad).ok) << bad;
    EXPECT_EQ(app->payloads.size(), 1u);
}

TEST_F(PhoneAutomationTest, MessageReachesThePushClientAsItIs) {
    std::vector<std::string> contents;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        services::PushClient::kNetworkDidReceiveMessageNotification, nullptr,
        [&](const base::Notification& n) { contents.push_back(n.userInfo.value("content", std::string())); });
    EXPECT_TRUE(Succeeded(run(R"(message "{\"orderId\":7}")")));
    EXPECT_TRUE(Succeeded(run("message not-json")));  // the app decides what to make of it
    EXPECT_EQ(contents, (std::vector<std::string>{"{\"orderId\":7}", "not-json"}));
}

TEST_F(PhoneAutomationTest, NetworkSwitchAndLocation) {
    // Switching the network off turns off both the global switch and reachability.
    EXPECT_EQ(run("network off").line(), "ok network off");
    EXPECT_FALSE(services::Reachability::isNetworkEnabled());
    EXPECT_FALSE(services::Reachability::shared().isReachable());
    EXPECT_TRUE(Succeeded(network(true)));
    EXPECT_TRUE(services::Reachability::shared().isReachable());
    EXPECT_EQ(run("network maybe").line(), "error: usage: network on|off");

    EXPECT_TRUE(Succeeded(run("location 39.9042 116.4074")));
    auto fix = services::LocationSimulator::location();
    ASSERT_TRUE(fix);
    EXPECT_DOUBLE_EQ(fix->latitude, 39.9042);
    EXPECT_DOUBLE_EQ(fix->longitude, 116.4074);
    // An out-of-range latitude fails and leaves the earlier fix in place, as the last check shows.
    EXPECT_FALSE(run("location 91 0").ok);
    EXPECT_EQ(run("location north east").line(), "error: usage: location LAT LON");
    EXPECT_DOUBLE_EQ(services::LocationSimulator::location()->latitude, 39.9042);
}

TEST_F(PhoneAutomationTest, IdleWaitsForRequestsInFlight) {
    // The stub answers only after 0.2 seconds, so idle must wait for the request; afterwards
    // nothing is in flight and the completion has already set the label.
    server().on("GET", "/slow", StubServer::Reply::text("done").after(0.2));
    auto label = Label::create(Rect(20, 100, 200, 30));
    screenController->view()->addSubview(label);
    services::HttpClient::shared().get(server().url("/slow"), [label](const services::HttpResponse&) {
        label->setText("Answered");
    });
    EXPECT_TRUE(Succeeded(run("idle")));
    EXPECT_EQ(services::HttpClient::shared().inFlightCount(), 0u);
    EXPECT_TRUE(Succeeded(absent("Nothing")));
    EXPECT_TRUE(isVisible("Answered"));
}

// Records each picked file name, adding " (no image)" when no image came with it, and dismisses
// the picker on both pick and cancel, so nothing is left presented.
struct PickerAnswers : services::ImagePickerControllerDelegate {
    std::vector<std::string> picked;
    int cancels = 0;
    void didFinishPickingMediaWithInfo(services::ImagePickerController& picker,
                                       const services::ImagePickerInfo& info) override {
        picked.push_back(info.fileName + (info.originalImage ? "" : " (no image)"));
        picker.dismissViewController(true);
    }
    void didCancel(services::ImagePickerController& picker) override {
        ++cancels;
        picker.dismissViewController(true);
    }
};

TEST_F(PhoneAutomationTest, PhotosAndCameraFeedTheImagePicker) {
    auto folder = data().path() / "Photos";
    std::filesystem::create_directories(folder);
    for (const char* name : {"shop.png", "menu.png"})
        ASSERT_TRUE(Succeeded(run("snapshot " + CommandLine::quote((folder / name).string()))));
    // photos loads the folder into the library and replies with how many pictures it found.
    EXPECT_EQ(run("photos " + CommandLine::quote(folder.string())).line(), "ok 2 photos");
    EXPECT_EQ(run("photos /no/such/folder").line(), "error: no folder /no/such/folder");
    EXPECT_FALSE(run("camera /no/such/file.png").ok);
    // The failed camera command leaves the device with no camera.
    EXPECT_FALSE(services::PhotoLibrary::hasCamera());

    auto answers = std::make_shared<PickerAnswers>();
    auto picker = services::ImagePickerController::create();
    picker->setDelegate(answers);
    screenController->presentViewController(picker, true);
    // settle lets the presentation finish before the first tap.
    automation().settle();
    EXPECT_TRUE(Succeeded(tap("menu.png")));
    EXPECT_EQ(answers->picked, std::vector<std::string>{"menu.png"});

    // The camera command feeds shop.png as the camera's picture, which makes the camera source
    // available.
    EXPECT_TRUE(Succeeded(camera((folder / "shop.png").string())));
    ASSERT_TRUE(services::ImagePickerController::isSourceTypeAvailable(services::ImagePickerController::SourceType::camera));
    auto camera = services::ImagePickerController::create();
    camera->setSourceType(services::ImagePickerController::SourceType::camera);
    camera->setDelegate(answers);
    screenController->presentViewController(camera, true);
    automation().settle();
    // The shutter is retitled by its own tap; the answer names what was tapped.
    EXPECT_EQ(tap("拍照").line(), "ok tapped Button \"拍照\"");
    // Confirming the shot sends it to the delegate, which dismisses the picker.
    EXPECT_EQ(tap("使用照片").line(), "ok tapped Button \"使用照片\"");
    ASSERT_EQ(answers->picked.size(), 2u);
    // find rather than equality, since the camera answer only needs to mention the source file.
    EXPECT_NE(answers->picked[1].find("shop.png"), std::string::npos) << answers->picked[1];
    EXPECT_FALSE(screenController->presentedViewController());
}

}  // namespace
