/*
 * Sets up a signed-in merchant before each test. It writes the session's user defaults and
 * password, makes a Photos folder inside the test data folder holding one 60 x 40 PNG, and grants
 * camera access. Helpers find the top screen through the window and build back-end JSON answers:
 * retvalue 0 with msg ok for success, and -1 with a message for refusals.
 */
#pragma once
#include "net/Session.h"
#include "platform/base/UserDefaults.h"
#include "platform/services/CameraAuthorization.h"
#include "platform/services/ImageLoader.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tests/support/AppFixture.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// A signed-in merchant: the settings and password a login leaves, a photo folder with one
// picture, the camera allowed, empty image caches.
class MerchantScreensFixture : public AppFixture {
protected:
    static constexpr const char* kAccount = "13800138000";
    static constexpr const char* kPassword = "135790";
    static constexpr const char* kQrcode = "QR0042";
    static constexpr long long kShopId = 42;

    // Runs after AppFixture's constructor, so these values are set after the base fixture's setup
    // and before any test body shows a screen.
    MerchantScreensFixture() {
        auto& d = base::UserDefaults::standard();
        d.setString("token", "tok-42");
        d.setString("userName", kAccount);
        d.setString("qrcode", kQrcode);
        d.setInteger("shopId", kShopId);
        d.setString("shopname", "老街小馆");
        d.setString("picture", "shop.png");
        d.setString("shopphone", "02788886666");
        d.synchronize();
        Session::setPassword(kPassword);

        photosDir = data().path() / "Photos";
        std::filesystem::create_directory(photosDir);
        // The photo folder holds only this one file when the library is pointed at it.
        writeFile(photosDir / "new.png", ui::Image::solid({60, 40}, 0xFF2266AA)->pngData());
        services::PhotoLibrary::setFolder(photosDir);
        services::CameraAuthorization::setStatus(services::CameraAuthorization::Status::authorized);
    }

    static void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // The screen on top of the window's presentation chain, or of its navigation stack.
    std::shared_ptr<ui::ViewController> topScreen() const {
        auto win = window();
        auto top = win ? win->topViewController() : nullptr;
        // Only one navigation controller is looked into, so a navigation stack nested inside
        // another is not unwrapped further.
        if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(top)) return nav->topViewController();
        return top;
    }

    std::shared_ptr<ui::NavigationController> rootNavigation() const {
        auto win = window();
        // Null when there is no window, or when its root is not a navigation controller.
        return win ? std::dynamic_pointer_cast<ui::NavigationController>(win->rootViewController()) : nullptr;
    }

    static base::Json good(const base::Json& extra = base::Json::object()) {
        base::Json answer = {{"retvalue", 0}, {"msg", "ok"}};
        // Keys from extra are copied over the defaults, so extra can also replace retvalue or msg.
        // Example: good({{"list", arr}}) gives retvalue 0, msg ok and list.
        for (auto it = extra.begin(); it != extra.end(); ++it) answer[it.key()] = it.value();
        return answer;
    }
    static base::Json failed(const std::string& message) { return {{"retvalue", -1}, {"msg", message}}; }
    // The back end's two refusals every list and detail meets.
    static constexpr const char* kNoDataText = "无此数据!!";
    static constexpr const char* kExpiredText = "登录失效,请重新登录!";
    static base::Json noData() { return failed(kNoDataText); }
    static base::Json expired() { return failed(kExpiredText); }

    std::filesystem::path photosDir;
};
