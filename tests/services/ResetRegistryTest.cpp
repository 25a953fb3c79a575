/*
 * Puts nine shared objects across the service and ui layers into non-default states, calls
 * base::ResetRegistry::resetAll once, and checks that each is back at its fresh-phone default. It
 * then reads the registry's list of names. It checks that services::Reachability is registered and
 * that services::ShareClient comes before ui::Application in the reset order.
 */
#include "platform/base/ResetRegistry.h"
#include "platform/services/CameraAuthorization.h"
#include "platform/services/ImageLoader.h"
#include "platform/services/LocationSimulator.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/services/Reachability.h"
#include "platform/services/ShareClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "tests/support/TestDataFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Each shared object registers its own reset, so one call leaves the phone as a fresh one.
TEST(ResetRegistryTest, OneCallResetsEverySharedObject) {
    // The data folder must exist first, because the defaults checked after the reset, such as the
    // image loader's directory, resolve under it.
    TestDataFolder data;
    services::Reachability::setNetworkEnabled(false);
    services::LocationSimulator::setLocation({30.5, 104.06});
    services::CameraAuthorization::setStatus(services::CameraAuthorization::Status::denied);
    services::PhotoLibrary::setFolder(data.path());
    services::ShareClient::shared().registerApp("key", {services::SharePlatform::WeChatSession});
    services::ImageLoader::shared().setDiskDirectory(data.path() / "elsewhere");
    ui::Application::shared().setApplicationIconBadgeNumber(3);
    ui::Screen::main().setSize({320, 480});
    ui::View::setAnimationsEnabled(false);

    base::ResetRegistry::resetAll();

    EXPECT_TRUE(services::Reachability::isNetworkEnabled());
    EXPECT_FALSE(services::LocationSimulator::location());
    EXPECT_EQ(services::CameraAuthorization::status(), services::CameraAuthorization::Status::notDetermined);
    EXPECT_TRUE(services::PhotoLibrary::folder().empty());
    EXPECT_FALSE(services::ShareClient::shared().isRegistered());
    // The image loader's disk directory goes back to Caches/images inside the data folder, not
    // merely to empty.
    EXPECT_EQ(services::ImageLoader::shared().diskDirectory(), data.path() / "Caches" / "images");
    EXPECT_EQ(ui::Application::shared().applicationIconBadgeNumber(), 0);
    // 375 is the default width the reset restores after the 320x480 override.
    EXPECT_EQ(ui::Screen::main().size().width, 375);
    EXPECT_TRUE(ui::View::areAnimationsEnabled());

    // Upper layers first: a service's reset may still call into the ui layer.
    auto names = base::ResetRegistry::names();
    // Gives the index of a name in the list, or names.size() when it is absent, which is how the
    // next line tests that the name is registered.
    auto at = [&](const std::string& name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
    EXPECT_LT(at("services::Reachability"), static_cast<long>(names.size()));
    // A smaller index means the object is reset earlier.
    EXPECT_LT(at("services::ShareClient"), at("ui::Application"));
}

}  // namespace
