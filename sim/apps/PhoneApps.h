#pragma once
#include <filesystem>
#include <functional>
#include <string>

// The phone's other apps the merchant app hands URLs to, registered with ui::Application as
// scheme handlers: the dialer ("tel:"), the app store's page (http(s) under the bundle's
// "StorePageBaseURL"), the chat app ("weixin:", "wechat:"; shares go to ChatApp), the payment
// apps (PaymentApps: WeChat Pay inside "weixin:", Alipay) and the speaker that plays the system
// sounds. Each says
// what it did on one line through `print` (stdout in the simulator). The simulator installs
// them all; a test installs the ones it talks to (tests/support/TestPhoneApps).
class PhoneApps {
public:
    using Printer = std::function<void(const std::string&)>;
    enum App : unsigned {
        dialer = 1,
        store = 2,
        chat = 4,
        speaker = 8,
        payment = 16,
        all = dialer | store | chat | speaker | payment
    };

    static void install(const std::filesystem::path& dataDir, Printer print, unsigned apps = all);
    static void uninstall();

    // The dialer's number from a "tel:" URL ("tel:", "tel://", any blanks and dashes dropped).
    static std::string numberFromTelURL(const std::string& url);
    // Whether `url` lies under the store page base address.
    static bool isStorePage(const std::string& url, const std::string& storeBase);
};
