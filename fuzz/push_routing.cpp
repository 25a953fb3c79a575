// Push payloads and custom messages through the app delegate's routing, on an app launched once
// (network off, manual clock). The first byte picks the delivery, the app's state and the
// button that answers an alert; the rest is the payload (JSON) or the message's content.
#include "shell/AppDelegate.h"
#include "shell/QELJPushHelper.h"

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
#include "platform/ui/AlertView.h"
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
    // The settings and the push state are saved with fsync on every delivery: memory is quicker.
    std::error_code ec;
    auto base = std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                               : std::filesystem::temp_directory_path();
    std::string pattern = (base / "morvela-fuzz-XXXXXX").string();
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
    // The app lives as long as the process, as on the phone.
    static auto delegate = std::make_shared<AppDelegate>();
    ui::Application::shared().launch(delegate);
    base::RunLoop::main().runFor(1.0);
}

// The push client keeps every notification it was handed (for tests); start it afresh now and
// then so a long run does not grow without end.
void forgetDeliveries() {
    static int deliveries = 0;
    if (++deliveries % 1000) return;
    services::PushClient::shared().reset();
    QELJPushHelper::setupWithOptions(base::Json::object());
}

// Whatever a delivery opened goes again, so inputs do not pile up screens: its alerts are
// answered (with their first or their last button) and a presented screen is dismissed.
void closePresented(bool lastButton) {
    for (auto& alert : ui::AlertView::visibleAlerts()) {
        int buttons = alert->numberOfButtons();
        if (buttons > 0) alert->dismissWithClickedButtonIndex(lastButton ? buttons - 1 : 0, false);
        base::RunLoop::main().runPending();
    }
    auto window = ui::Application::shared().delegate()->window();
    if (!window || !window->rootViewController()) return;
    auto root = window->rootViewController();
    if (!root->presentedViewController()) return;
    root->dismissViewController(false);
    base::RunLoop::main().runPending();
}

}  // namespace

// The launched app keeps state from one input to the next (caches, fonts, the push client's
// store), which the per-input leak check takes for leaks and answers with a scan of the whole
// heap after every input. Address and undefined-behaviour checks stay on.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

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
    base::RunLoop::main().runPending();
    if (inBackground) app.enterForeground();
    closePresented((mode & 4) != 0);
    forgetDeliveries();
    return 0;
}
