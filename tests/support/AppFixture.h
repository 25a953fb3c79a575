#pragma once
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/ui/Automation.h"
#include "platform/ui/Geometry.h"
#include "tests/support/StubServer.h"
#include "tests/support/TestDataFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class ApplicationDelegate;
class NavigationController;
class ViewController;
class Window;
}  // namespace ui
namespace services {
class PhoneAutomation;
}

// A phone for one screen test: a fresh data folder, the manual clock at 0, a 375 x 667 screen
// (useScreen() picks another before anything is shown), captured log lines, a stub server on
// 127.0.0.1 that every back-end address of the bundle points at (and the reachability probe),
// and the automation commands as calls. Start the app through its delegate (launch) or show
// any screen (showRoot, showInNavigation). Derive test fixtures from it or use it directly
// with TEST_F.
class AppFixture : public ::testing::Test {
public:
    AppFixture();
    ~AppFixture() override;

    // --- the phone
    void useScreen(ui::Size size);
    bool launch(std::shared_ptr<ui::ApplicationDelegate> delegate, const base::Json& options = base::Json::object());
    // A window of its own with `controller` as its root, key and visible.
    std::shared_ptr<ui::Window> showRoot(std::shared_ptr<ui::ViewController> controller);
    // `controller` at the bottom of a new navigation stack shown as the root.
    std::shared_ptr<ui::NavigationController> showInNavigation(std::shared_ptr<ui::ViewController> controller);
    std::shared_ptr<ui::Window> window() const;

    // --- commands (see ui::Automation and services::PhoneAutomation)
    ui::CommandResult run(const std::string& line);
    ui::CommandResult tap(const std::string& text) { return automation().tap(text); }
    ui::CommandResult tapAt(double x, double y) { return automation().tapAt(x, y); }
    ui::CommandResult back() { return automation().back(); }
    ui::CommandResult fill(const std::string& field, const std::string& text) { return automation().fill(field, text); }
    ui::CommandResult type(const std::string& text) { return automation().type(text); }
    ui::CommandResult erase(int count = -1) { return automation().erase(count); }
    ui::CommandResult done() { return automation().done(); }
    ui::CommandResult swipe(const std::string& direction) { return run("swipe " + direction); }
    ui::CommandResult pull() { return automation().pull(); }
    ui::CommandResult scrollEnd() { return automation().scrollEnd(); }
    ui::CommandResult wait(double seconds) { return automation().wait(seconds); }
    ui::CommandResult idle() { return automation().idle(); }
    ui::CommandResult expect(const std::string& text) { return automation().expect(text); }
    ui::CommandResult absent(const std::string& text) { return automation().absent(text); }
    ui::CommandResult dump() { return automation().dump(); }
    ui::CommandResult screen() { return automation().screen(); }
    ui::CommandResult snapshot(const std::string& path) { return automation().snapshot(path); }
    ui::CommandResult defaults(const std::string& key = {}) { return automation().defaults(key); }
    ui::CommandResult push(const base::Json& payload);
    ui::CommandResult message(const base::Json& content);
    ui::CommandResult background();
    ui::CommandResult foreground();
    ui::CommandResult openURL(const std::string& url);
    ui::CommandResult memoryWarning();
    ui::CommandResult network(bool on);
    ui::CommandResult location(double latitude, double longitude);
    ui::CommandResult camera(const std::string& file);
    ui::CommandResult photos(const std::string& dir);

    // Answers on `path` wait at the server until releaseAnswers(), as on a slow network; until
    // then commands wait for requests only briefly, so a test can act while one is out.
    void holdAnswers(const std::string& path);
    void releaseAnswers();

    // The visible texts in reading order.
    std::vector<std::string> texts() const { return automation_->visibleTexts(); }
    bool isVisible(const std::string& text) const { return automation_->isVisible(text); }

    ui::Automation& automation() { return *automation_; }
    StubServer& server() { return server_; }
    const TestDataFolder& data() const { return data_; }
    base::Log::Capture& log() { return log_; }

private:
    TestDataFolder data_;
    base::Log::Capture log_;
    StubServer server_;
    std::unique_ptr<ui::Automation> automation_;
    std::unique_ptr<services::PhoneAutomation> phone_;
    std::shared_ptr<ui::Window> window_;
    std::optional<double> savedOutsideWait_;
};

// A CommandResult as a gtest assertion: prints the command's answer line on failure.
inline ::testing::AssertionResult Succeeded(const ui::CommandResult& result) {
    if (result.ok) return ::testing::AssertionSuccess() << result.line();
    return ::testing::AssertionFailure() << result.line();
}
