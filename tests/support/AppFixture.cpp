/*
 * Builds each test's app world. The constructor resets all registered shared state, points the
 * main bundle's back-end URL keys at the fixture's stub server, and creates the UI automation and
 * the phone automation on top of it. The destructor lets held answers go and cancels open requests
 * before the window and run loop are dropped, so no answer reaches a screen being torn down.
 * holdAnswers and releaseAnswers work as a pair around the run loop's outside-work wait. The
 * remaining methods settle the automation after showing screens or forward single commands to the
 * automations.
 */
#include "tests/support/AppFixture.h"

#include "shell/ShellRoutes.h"
#include "app/StandardNavigationBar.h"

#include "platform/base/Bundle.h"
#include "platform/base/ResetRegistry.h"
#include "platform/base/RunLoop.h"
#include "platform/services/HttpClient.h"
#include "platform/services/PhoneAutomation.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace {

// Real seconds a command waits for a request while answers are held.
constexpr double kHeldAnswerWait = 0.05;

}  // namespace

AppFixture::AppFixture() {
    // Runs first, so state left by an earlier test is gone before the bundle overrides are set.
    base::ResetRegistry::resetAll();
    auto& bundle = base::Bundle::main();
    // All five keys get the same stub server URL, so every service the app calls lands on this one
    // server.
    for (const char* key : {"BackendBaseURL", "BackOfficeBaseURL", "MapCloudBaseURL", "StoreLookupBaseURL",
                            "StorePageBaseURL"})
        bundle.setOverride(key, server_.baseURL());
    bundle.setOverride("ReachabilityHost", "127.0.0.1");
    automation_ = std::make_unique<ui::Automation>();
    automation_->setBackImageName(StandardNavigationBar::backImageName);
    // Created after automation_ because it is given a reference to it.
    phone_ = std::make_unique<services::PhoneAutomation>(*automation_);
    // Screens made without a launch still open the screens of other folders.
    ShellRoutes::install();
}

AppFixture::~AppFixture() {
    server_.release();
    // No answer may reach a screen that is going away.
    services::HttpClient::shared().cancelAll();
    // Editing is ended on the window while it still exists; then the run loop, the window and
    // finally the registered state are reset.
    if (window_) window_->endEditing(true);
    base::RunLoop::main().reset();
    window_.reset();
    base::ResetRegistry::resetAll();
}

void AppFixture::holdAnswers(const std::string& path) {
    auto& loop = base::RunLoop::main();
    // Only the first hold saves the wait. After two holdAnswers calls and one releaseAnswers, the
    // wait from before the first hold is restored.
    if (!savedOutsideWait_) savedOutsideWait_ = loop.externalWorkWait();
    loop.setExternalWorkWait(kHeldAnswerWait);
    server_.hold(path);
}

void AppFixture::releaseAnswers() {
    // With nothing saved the wait is left as it is. Clearing the saved value lets the next hold
    // save afresh.
    if (savedOutsideWait_) base::RunLoop::main().setExternalWorkWait(*savedOutsideWait_);
    savedOutsideWait_.reset();
    server_.release();
}

void AppFixture::useScreen(ui::Size size) { ui::Screen::main().setSize(size); }

bool AppFixture::launch(std::shared_ptr<ui::ApplicationDelegate> delegate, const base::Json& options) {
    bool ok = ui::Application::shared().launch(std::move(delegate), options);
    // Settled before returning, so the caller sees the screen after pending work has run.
    automation_->settle();
    return ok;
}

std::shared_ptr<ui::Window> AppFixture::showRoot(std::shared_ptr<ui::ViewController> controller) {
    // Replaces any earlier window_ with one the size of the main screen's bounds.
    window_ = ui::Window::create(ui::Screen::main().bounds());
    window_->setRootViewController(controller);
    window_->makeKeyAndVisible();
    window_->layoutIfNeeded();
    automation_->settle();
    return window_;
}

std::shared_ptr<ui::NavigationController> AppFixture::showInNavigation(std::shared_ptr<ui::ViewController> controller) {
    auto navigation = ui::NavigationController::create(std::move(controller));
    showRoot(navigation);
    return navigation;
}

// Returns the automation's window, which need not be window_.
std::shared_ptr<ui::Window> AppFixture::window() const { return automation_->window(); }

ui::CommandResult AppFixture::run(const std::string& line) { return automation_->execute(line); }

ui::CommandResult AppFixture::push(const base::Json& payload) { return services::PhoneAutomation::push(payload); }
ui::CommandResult AppFixture::message(const base::Json& content) {
    // A string is passed as it is; any other JSON is sent as its dump.
    return services::PhoneAutomation::message(content.is_string() ? content.get<std::string>() : content.dump());
}
ui::CommandResult AppFixture::background() { return services::PhoneAutomation::background(); }
ui::CommandResult AppFixture::foreground() { return services::PhoneAutomation::foreground(); }
ui::CommandResult AppFixture::openURL(const std::string& url) { return services::PhoneAutomation::openURL(url); }
ui::CommandResult AppFixture::memoryWarning() { return services::PhoneAutomation::memoryWarning(); }
ui::CommandResult AppFixture::network(bool on) { return services::PhoneAutomation::network(on); }
ui::CommandResult AppFixture::location(double latitude, double longitude) {
    return services::PhoneAutomation::location(latitude, longitude);
}
ui::CommandResult AppFixture::camera(const std::string& file) { return services::PhoneAutomation::camera(file); }
ui::CommandResult AppFixture::photos(const std::string& dir) { return services::PhoneAutomation::photos(dir); }
