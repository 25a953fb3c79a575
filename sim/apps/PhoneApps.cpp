/*
 * Registers the selected phone apps, chosen by bitmask, as scheme handlers on the shared
 * application, each reporting through print. The dialer and store handlers use numberFromTelURL
 * and isStorePage; the chat handler sends WeChat Pay URLs to PaymentApps when payment is also
 * installed, shares to ChatApp, and prints anything else. uninstall removes every scheme, the
 * sound listener and the payment apps, whichever subset was installed.
 */
#include "sim/apps/PhoneApps.h"

#include "platform/base/Bundle.h"
#include "platform/base/Log.h"
#include "platform/base/Str.h"
#include "platform/services/SystemSound.h"
#include "platform/ui/Application.h"
#include "sim/apps/ChatApp.h"
#include "sim/apps/PaymentApps.h"

#include <fstream>

std::string PhoneApps::numberFromTelURL(const std::string& url) {
    // Everything after the first colon; a URL without one is read whole.
    std::string rest = url.substr(url.find(':') == std::string::npos ? 0 : url.find(':') + 1);
    while (!rest.empty() && rest.front() == '/') rest.erase(rest.begin());
    std::string number;
    for (char c : rest) {
        if (c == '?' || c == ';') break;  // parameters are not part of the number
        if ((c >= '0' && c <= '9') || c == '+' || c == '*' || c == '#') number += c;
    }
    return number;
}

bool PhoneApps::isStorePage(const std::string& url, const std::string& storeBase) {
    // Without a configured base no URL is a store page, so the http handlers decline all.
    if (storeBase.empty()) return false;
    std::string prefix = base::Str::lower(storeBase);
    while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
    std::string u = base::Str::lower(url);
    // Compared case-insensitively against the base with its trailing slashes removed.
    if (u.compare(0, prefix.size(), prefix) != 0) return false;
    // "http://host:80" must not match "http://host:8080/...".
    return u.size() == prefix.size() || u[prefix.size()] == '/' || u[prefix.size()] == '?';
}

void PhoneApps::install(const std::filesystem::path& dataDir, Printer print, unsigned apps) {
    auto& app = ui::Application::shared();
    if (apps & dialer) {
        // dataDir and print are copied into the closure, so it does not depend on install's
        // arguments.
        app.registerSchemeHandler("tel", [dataDir, print](const std::string& url) {
            std::string number = numberFromTelURL(url);
            // A URL with no number is declined.
            if (number.empty()) return false;
            print("dialer: calling " + number);
            std::ofstream calls(dataDir / "Calls.log", std::ios::app);
            if (calls) calls << number << "\n";
            // A failed record is logged, but the call still counts as handled.
            if (!calls) base::Log::write("dialer: cannot record the call in Calls.log");
            return true;
        });
    }
    if (apps & store) {
        auto page = [print](const std::string& url) {
            // The base is read from the bundle on each URL, not once at install.
            if (!isStorePage(url, base::Bundle::main().stringForKey("StorePageBaseURL"))) return false;
            print("store: " + url);
            return true;
        };
        app.registerSchemeHandler("http", page);
        app.registerSchemeHandler("https", page);
    }
    if (apps & chat) {
        // Whether payment is installed is fixed at install time.
        bool pays = apps & payment;
        auto open = [print, pays](const std::string& url) {
            if (pays && PaymentApps::isWeChatPay(url)) return PaymentApps::handle("wechat pay", url);
            // Shares are kept in Shares.jsonl rather than printed.
            if (ChatApp::shared().openURL(url)) return true;
            print("chat: " + url);
            return true;
        };
        app.registerSchemeHandler("weixin", open);
        app.registerSchemeHandler("wechat", open);
    }
    if (apps & speaker) {
        services::SystemSound::setListener([print](int soundId) {
            print(soundId == services::SystemSound::vibrate ? "audio: vibrate"
                                                            : "audio: system sound " + std::to_string(soundId));
        });
    }
    // Installs Alipay's handler and the printer; WeChat Pay also needs chat.
    if (apps & payment) PaymentApps::install(print);
}

void PhoneApps::uninstall() {
    auto& app = ui::Application::shared();
    // Unregisters every scheme install can register, whichever were installed.
    for (const char* scheme : {"tel", "http", "https", "weixin", "wechat"}) app.unregisterSchemeHandler(scheme);
    services::SystemSound::setListener(nullptr);
    PaymentApps::uninstall();
}
