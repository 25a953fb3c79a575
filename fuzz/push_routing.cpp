// Push payloads and custom messages through the app delegate's routing, on an app launched once
// (network off, manual clock). The first byte picks the delivery and the app's state; the rest
// is the payload (JSON) or the message's content.
#include "shell/AppDelegate.h"

#include "fuzz/FuzzInput.h"
#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Json.h"
#include "platform/base/Keychain.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/base/UserDefaults.h"
#include "platform/services/PushClient.h"
#include "platform/services/Reachability.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

std::filesystem::path& dataFolder() {
    static std::filesystem::path folder;
    return folder;
}

void launchOnce() {
    static bool launched = false;
    if (launched) return;
    launched = true;
    std::string pattern = (std::filesystem::temp_directory_path() / "morvela-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    dataFolder() = pattern;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(dataFolder(), ec);
    });
    base::Log::setConsole(false);
    base::DispatchQueue::markMainThread();
    base::Clock::shared().useManual(0.0);
    base::UserDefaults::standard().load(dataFolder());
    base::Keychain::shared().load(dataFolder());
    services::Reachability::setNetworkEnabled(false);
    // Leaked on purpose: the app lives as long as the process, as on the phone.
    auto* delegate = new std::shared_ptr<AppDelegate>(std::make_shared<AppDelegate>());
    ui::Application::shared().launch(*delegate);
    base::RunLoop::main().runFor(1.0);
}

// Whatever a delivery opened goes again, so inputs do not pile up screens.
void closePresented() {
    auto window = ui::Application::shared().delegate()->window();
    if (!window || !window->rootViewController()) return;
    auto root = window->rootViewController();
    if (root->presentedViewController()) root->dismissViewController(false);
    base::RunLoop::main().runFor(0.5);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    launchOnce();
    if (size == 0) return 0;
    uint8_t mode = data[0];
    std::string text = fuzzText(data + 1, size - 1);
    auto& app = ui::Application::shared();
    bool inBackground = (mode & 2) != 0;
    if (inBackground) app.enterBackground();
    if (mode & 1) {
        services::PushClient::shared().deliverCustomMessage(text);
    } else {
        (void)AppDelegate::dictionaryWithJsonString(text);
        if (auto payload = base::JsonText::parse(text); payload && payload->is_object())
            app.deliverRemoteNotification(*payload, [](ui::BackgroundFetchResult) {});
    }
    base::RunLoop::main().runFor(0.5);
    if (inBackground) app.enterForeground();
    closePresented();
    return 0;
}
