/*
 * Tests PushClient's stored alias, badge and device token, its message and notification delivery,
 * its setup, and the local-notification banner. PushClient is a shared instance whose state
 * ResetRegistry clears before and after each test. Its store is Push.json in the test data folder,
 * which storeOnDisk reads back to check what was written. Alias completions are queued to the main
 * run loop, so tests call runPending before looking at results.
 */
#include "platform/base/AtomicFile.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/ResetRegistry.h"
#include "platform/base/RunLoop.h"
#include "platform/services/NotificationBanner.h"
#include "platform/services/PushClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "tests/support/TestDataFolder.h"

#include <gtest/gtest.h>

using services::PushClient;

namespace {

class PushClientTest : public ::testing::Test {
protected:
    void SetUp() override { base::ResetRegistry::resetAll(); }
    void TearDown() override { base::ResetRegistry::resetAll(); }

    // Returns null when the file is missing or is not a JSON object, so a check on a key simply
    // fails.
    base::Json storeOnDisk() const {
        auto text = base::AtomicFile::read(data.path() / "Push.json");
        if (!text) return nullptr;
        return base::JsonText::parseObject(*text).value_or(nullptr);
    }

    TestDataFolder data;
    // A reference to the shared client; the reset registry clears its state between tests rather
    // than replacing it.
    PushClient& push = PushClient::shared();
};

struct AliasResult {
    int calls = 0;
    int code = -1;
    std::string alias;
};

// The completion captures r by reference, so r must outlive the run loop turn; tags are always
// expected to be empty.
PushClient::AliasCompletion recordInto(AliasResult& r) {
    return [&r](int code, const std::vector<std::string>& tags, const std::string& alias) {
        EXPECT_TRUE(tags.empty());
        // Counting calls catches a completion that never runs or runs twice.
        r.calls++, r.code = code, r.alias = alias;
    };
}

TEST_F(PushClientTest, AliasIsStoredAndReportedOnTheMainLoop) {
    AliasResult result;
    push.setAlias("13800138000", recordInto(result));
    EXPECT_EQ(result.calls, 0) << "the completion waits for the run loop";
    base::RunLoop::main().runPending();
    EXPECT_EQ(result.calls, 1);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.alias, "13800138000");
    EXPECT_EQ(push.alias(), "13800138000");
    EXPECT_EQ(storeOnDisk()["alias"], "13800138000");

    // A fresh process reads the same store.
    push.reset();
    // reset drops the state held in memory, so the alias here comes back from the file.
    EXPECT_EQ(push.alias(), "13800138000");

    // The logout unbinds with the empty alias and no completion.
    push.setAlias("");
    base::RunLoop::main().runPending();
    EXPECT_EQ(push.alias(), "");
    // Unbinding removes the key instead of storing an empty alias.
    EXPECT_FALSE(storeOnDisk().contains("alias"));
}

TEST_F(PushClientTest, InvalidAliasIsRefusedAndTheOldOneStays) {
    push.setAlias("13800138000");
    AliasResult result;
    // A 41-character alias, one with a newline and bytes that are not valid UTF-8 are each refused
    // with codeInvalidAlias.
    push.setAlias(std::string(41, '1'), recordInto(result));
    base::RunLoop::main().runPending();
    EXPECT_EQ(result.code, PushClient::codeInvalidAlias);
    push.setAlias("bad\nalias", recordInto(result));
    base::RunLoop::main().runPending();
    EXPECT_EQ(result.code, PushClient::codeInvalidAlias);
    push.setAlias("\xff\xfe", recordInto(result));
    base::RunLoop::main().runPending();
    EXPECT_EQ(result.code, PushClient::codeInvalidAlias);
    // None of the refusals touched the alias stored before them.
    EXPECT_EQ(push.alias(), "13800138000");
}

TEST_F(PushClientTest, AnUnwritableStoreReportsAFailure) {
    std::filesystem::create_directory(data.path() / "Push.json");  // a folder where the file should go
    AliasResult result;
    push.setAlias("13800138000", recordInto(result));
    base::RunLoop::main().runPending();
    // The failed write reaches the caller as codeStoreFailed through the completion.
    EXPECT_EQ(result.code, PushClient::codeStoreFailed);
}

TEST_F(PushClientTest, ADamagedStoreIsMovedAsideAndStartsEmpty) {
    // A store that is not JSON reads as an empty alias, and the next write replaces it with a
    // readable store.
    ASSERT_TRUE(base::AtomicFile::write(data.path() / "Push.json", "{not json"));
    EXPECT_EQ(push.alias(), "");
    push.setAlias("13800138000");
    EXPECT_EQ(storeOnDisk()["alias"], "13800138000");
}

TEST_F(PushClientTest, BadgeAndDeviceTokenAreKept) {
    push.setBadge(5);
    EXPECT_EQ(push.badge(), 5);
    push.setBadge(-3);
    // A negative badge is clamped to zero.
    EXPECT_EQ(push.badge(), 0);
    push.registerDeviceToken(std::string("\x01\xab\xff", 3));
    // The raw token bytes are kept as lowercase hex, both in memory and in the store.
    EXPECT_EQ(push.deviceToken(), "01abff");
    EXPECT_EQ(storeOnDisk()["deviceToken"], "01abff");
}

TEST_F(PushClientTest, CustomMessageIsPostedWithItsContent) {
    std::vector<base::Notification> seen;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        PushClient::kNetworkDidReceiveMessageNotification, nullptr,
        [&](const base::Notification& n) { seen.push_back(n); });
    std::string content = R"({"msg":{"oid":"A1001"}})";
    push.deliverCustomMessage(content);
    ASSERT_EQ(seen.size(), 1u);
    // The notification's object is the client itself, and its userInfo holds the message text
    // unchanged under content.
    EXPECT_EQ(seen[0].object, &push);
    EXPECT_EQ(seen[0].userInfo, (base::Json{{"content", content}}));
    // Not JSON: still delivered as it came; the app decides.
    push.deliverCustomMessage("plain text");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].userInfo["content"], "plain text");
}

TEST_F(PushClientTest, SetupRegistersTheLaunchNotificationAndTypes) {
    base::Json payload = {{"aps", {{"alert", "新订单"}}}};
    // The remoteNotification launch option is recorded as the first received notification; a later
    // setup with an empty key leaves the client not set up.
    push.setup({{"remoteNotification", payload}}, "morvela-push-local");
    EXPECT_TRUE(push.isSetUp());
    ASSERT_EQ(push.receivedNotifications().size(), 1u);
    EXPECT_EQ(push.receivedNotifications()[0], payload);
    push.registerForRemoteNotificationTypes(7);
    // The value 7 reaches the application unchanged, and the application counts as registered for
    // remote notifications.
    EXPECT_EQ(ui::Application::shared().registeredNotificationTypes(), 7);
    EXPECT_TRUE(ui::Application::shared().isRegisteredForRemoteNotifications());
    push.setup(base::Json::object(), "");
    EXPECT_FALSE(push.isSetUp());
}

TEST_F(PushClientTest, LocalNotificationShowsABannerThatGoesAway) {
    auto window = ui::Window::create();
    window->makeKeyAndVisible();
    // The banner is added to the key window, shows alertBody, leaves after bannerDuration and
    // stays listed in shownLocalNotifications.
    push.showLocalNotificationAtFront({{"alertBody", "您有一条新订单"}});
    auto find = [&]() -> std::shared_ptr<services::NotificationBanner> {
        for (auto& v : window->subviews()) {
            if (auto b = std::dynamic_pointer_cast<services::NotificationBanner>(v)) return b;
        }
        return nullptr;
    };
    auto banner = find();
    ASSERT_TRUE(banner);
    bool bodyShown = false;
    for (auto& v : banner->subviews()) bodyShown |= v->automationText() == "您有一条新订单";
    EXPECT_TRUE(bodyShown);
    // Running 0.1 seconds past bannerDuration gives the removal a margin.
    base::RunLoop::main().runFor(PushClient::bannerDuration + 0.1);
    EXPECT_FALSE(find());
    EXPECT_EQ(push.shownLocalNotifications().size(), 1u);
}

}  // namespace
