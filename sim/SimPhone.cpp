/*
 * Builds the simulated phone in start(). It marks the main thread and picks the clock, then sets
 * up the data folder with its log, defaults and keychain, and the screen. Next come the back end
 * (the embedded demo one or the given address) and the bundle overrides that point the app at it,
 * then the sensors and the helper apps, and last the automation with its extra commands. launchApp
 * hands an AppDelegate to the shared Application only once start() has succeeded. shutdown undoes
 * start, guarded by started_, so the destructor may call it after an explicit shutdown. Clock,
 * RunLoop, Bundle, Screen and Log are process-wide, so what start sets on them holds for the whole
 * process.
 */
#include "sim/SimPhone.h"

#include "shell/AppDelegate.h"
#include "app/StandardNavigationBar.h"
#include "platform/base/Bundle.h"
#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Keychain.h"
#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"
#include "platform/base/UserDefaults.h"
#include "platform/services/HttpClient.h"
#include "platform/services/LocationSimulator.h"
#include "platform/services/PhoneAutomation.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/services/Reachability.h"
#include "platform/ui/Application.h"
#include "platform/ui/Automation.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextEngine.h"
#include "sim/EmbeddedBackend.h"
#include "sim/apps/ChatApp.h"
#include "sim/apps/PaymentApps.h"
#include "sim/apps/PhoneApps.h"

#include <filesystem>
#include <system_error>

using ui::CommandResult;

SimPhone::SimPhone(SimOptions options, Printer print) : options_(std::move(options)), print_(std::move(print)) {}

SimPhone::~SimPhone() { shutdown(); }

std::string SimPhone::hostOf(const std::string& url) {
    auto scheme = url.find("://");
    if (scheme == std::string::npos) return {};
    std::string rest = url.substr(scheme + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (auto at = rest.rfind('@'); at != std::string::npos) rest = rest.substr(at + 1);
    // An IPv6 literal such as "[::1]:8080" gives "::1". A missing ']' gives "".
    if (!rest.empty() && rest.front() == '[') {
        auto close = rest.find(']');
        return close == std::string::npos ? std::string() : rest.substr(1, close - 1);
    }
    // Without a colon, find returns npos and substr keeps the whole rest.
    return rest.substr(0, rest.find(':'));
}

bool SimPhone::start() {
    namespace fs = std::filesystem;
    // Marked before any singleton below is made, so the code this call runs on counts as the main
    // thread.
    base::DispatchQueue::markMainThread();
    // The phone's fonts come up with the phone: Pango reads the font configuration on a thread
    // of its own, which then overlaps the app's launch instead of holding up its first text.
    ui::TextEngine::shared();
    if (options_.virtualClock()) {
        // The clock jumps over the app's waits; an answer on its way is awaited in real time,
        // up to longer than any request may take.
        base::Clock::shared().useManual(0);
        base::RunLoop::main().setExternalWorkWait(requestWait);
    } else {
        base::Clock::shared().useReal();
    }

    const fs::path data = options_.dataDir;
    std::error_code ec;
    // Checked before create_directories, so permissions are narrowed only on a folder that this
    // call makes. A folder that already exists keeps its mode.
    const bool isNew = !fs::exists(data, ec);
    // Also creates the data folder itself, since Logs lies inside it.
    fs::create_directories(data / "Logs", ec);
    // The folder holds the keychain and the shop's data: the owner's only, when we make it.
    if (isNew && !ec) fs::permissions(data, fs::perms::owner_all, fs::perm_options::replace, ec);
    // is_directory also catches a path that exists but is a file, which create_directories cannot
    // turn into a folder.
    if (ec || !fs::is_directory(data)) {
        error_ = "cannot create the data folder " + data.string() + (ec ? ": " + ec.message() : "");
        return false;
    }
    // The log echoes to the console in window mode. Headless, it does so only with --verbose, so
    // stdout and stderr stay free for command answers.
    base::Log::setConsole(!options_.headless || options_.verbose);
    // The log file, defaults and keychain all live in the folder just checked. The bundle is
    // loaded here, before applyAddresses puts its overrides on it.
    base::Log::openFile(data);
    base::UserDefaults::standard().load(data);
    base::Keychain::shared().load(data);
    base::Bundle::main().load();

    ui::Screen::main().setSize(options_.screen);
    ui::Screen::main().setScale(options_.scale);

    // The demo back end keeps its database inside the data folder, so a fresh folder starts with a
    // fresh demo shop. On failure it is released and started_ stays false, so shutdown has nothing
    // to undo.
    if (options_.backendURL.empty()) {
        backend_ = std::make_unique<EmbeddedBackend>();
        if (!backend_->start((data / "demo-backend.sqlite").string())) {
            error_ = "the demo back end did not start: " + backend_->error();
            backend_.reset();
            return false;
        }
        backendURL_ = backend_->baseURL();
    } else {
        backendURL_ = options_.backendURL;
    }
    // Must follow the back-end choice: the overrides and the reachability host come from
    // backendURL_.
    applyAddresses();
    applySensors();
    PhoneApps::install(data, print_);

    // The automation comes last. PhoneAutomation is built on a reference to it, and the commands
    // are registered on it.
    automation_ = std::make_unique<ui::Automation>();
    automation_->setBackImageName(StandardNavigationBar::backImageName);
    phoneAutomation_ = std::make_unique<services::PhoneAutomation>(*automation_);
    registerCommands();
    started_ = true;
    return true;
}

void SimPhone::applyAddresses() {
    auto& bundle = base::Bundle::main();
    // Any address not given on the command line falls back to the back end's own.
    auto orBackend = [this](const std::string& url) { return url.empty() ? backendURL_ : url; };
    bundle.setOverride("BackendBaseURL", backendURL_);
    bundle.setOverride("BackOfficeBaseURL", orBackend(options_.officeURL));
    bundle.setOverride("MapCloudBaseURL", orBackend(options_.mapCloudURL));
    bundle.setOverride("StoreLookupBaseURL", orBackend(options_.storeURL));
    // --store serves both the lookup and the page address.
    bundle.setOverride("StorePageBaseURL", orBackend(options_.storeURL));
    std::string host = hostOf(backendURL_);
    // When no host can be read from the back-end address, the bundle's ReachabilityHost is left as
    // it is.
    if (!host.empty()) bundle.setOverride("ReachabilityHost", host);
}

void SimPhone::applySensors() {
    // Parsed again from the text that SimOptions::parse already accepted. A failed parse simply
    // leaves the location unset.
    if (options_.location) {
        if (auto where = services::LocationSimulator::parse(*options_.location))
            services::LocationSimulator::setLocation(*where);
    }
    if (!options_.photosDir.empty()) services::PhotoLibrary::setFolder(options_.photosDir);
    if (!options_.cameraFile.empty()) services::PhotoLibrary::setCameraImage(options_.cameraFile);
    services::Reachability::setNetworkEnabled(!options_.offline);
    // Once: a scanner looking through a camera without a picture waits for one.
    auto told = std::make_shared<bool>(false);
    cameraWanted_ = base::NotificationCenter::defaultCenter().addObserver(
        services::PhotoLibrary::cameraPictureWanted, nullptr, [print = print_, told](const base::Notification&) {
            if (*told) return;
            *told = true;
            print("camera: no picture yet; start with --camera FILE or type camera FILE");
        });
}

// chat and pay set how the simulated outside apps answer the merchant app. Example: "chat fail
// timeout" makes the chat app fail with "timeout", while "chat fail" fails with an empty error.
void SimPhone::registerCommands() {
    using Arguments = ui::Automation::Arguments;
    automation_->registerCommand("chat", [](const Arguments& a) {
        using Outcome = ChatApp::Outcome;
        auto& chat = ChatApp::shared();
        if (a.size() == 1 && a[0] == "success") chat.setOutcome(Outcome::success);
        else if (a.size() == 1 && a[0] == "cancel") chat.setOutcome(Outcome::cancel);
        else if (!a.empty() && a.size() <= 2 && a[0] == "fail") chat.setOutcome(Outcome::fail, a.size() == 2 ? a[1] : "");
        else return CommandResult::failure("usage: chat success|cancel|fail [ERROR]");
        return CommandResult::success(std::string("the chat app answers ") + ChatApp::outcomeName(chat.outcome()));
    });
    automation_->registerCommand("pay", [](const Arguments& a) {
        using Outcome = PaymentApps::Outcome;
        if (a.size() == 1 && a[0] == "success") PaymentApps::setOutcome(Outcome::success);
        else if (a.size() == 1 && a[0] == "cancel") PaymentApps::setOutcome(Outcome::cancel);
        else if (a.size() == 1 && a[0] == "fail") PaymentApps::setOutcome(Outcome::fail);
        else if (a.size() == 1 && a[0] == "stay") PaymentApps::setOutcome(Outcome::stay);
        else return CommandResult::failure("usage: pay success|cancel|fail|stay");
        return CommandResult::success(std::string("the payment apps answer ") +
                                      PaymentApps::outcomeName(PaymentApps::outcome()));
    });
    // The command list is read when help runs, so its answer also names the commands registered
    // after this one.
    ui::Automation* automation = automation_.get();
    automation_->registerCommand("help", [automation](const Arguments& a) {
        if (!a.empty()) return CommandResult::failure("usage: help");
        std::string names;
        for (const auto& name : automation->commandNames()) names += (names.empty() ? "" : " ") + name;
        return CommandResult::success(names);
    });
}

// Returns false without touching the Application when start() has not succeeded.
bool SimPhone::launchApp(bool settle) {
    if (!started_) return false;
    bool launched = ui::Application::shared().launch(std::make_shared<AppDelegate>(), base::Json::object());
    if (settle) automation_->settle();
    return launched;
}

// started_ is cleared first, so a second call (from the destructor after an explicit shutdown)
// returns at once.
void SimPhone::shutdown() {
    if (!started_) return;
    started_ = false;
    // No answer may reach a screen that is going away.
    if (auto* client = services::HttpClient::sharedIfMade()) client->cancelAll();
    // The settings are written to disk before the app and its windows are let go.
    base::UserDefaults::standard().synchronize();
    ui::Application::shared().reset();
    // Runs what the reset left queued while the helper apps, the automation and the back end still
    // exist.
    base::RunLoop::main().runPending();
    PhoneApps::uninstall();
    cameraWanted_.reset();
    // phoneAutomation_ goes before automation_ because it holds a reference to it. The log file
    // closes last, after everything else is released.
    phoneAutomation_.reset();
    automation_.reset();
    backend_.reset();
    base::Log::closeFile();
}
