#pragma once
#include "sim/SimOptions.h"

#include <functional>
#include <memory>
#include <string>

class EmbeddedBackend;
namespace base {
class ObserverToken;
}
namespace ui {
class Automation;
}
namespace services {
class PhoneAutomation;
}

// The simulated phone around the app: its data folder and settings stores, its screen, the
// back end it reaches (the embedded demo one unless given an address), its sensors and
// other apps, and the automation that drives it. start() prepares everything; launchApp()
// starts the merchant app through its delegate, as the phone's home screen would.
class SimPhone {
public:
    using Printer = std::function<void(const std::string&)>;

    explicit SimPhone(SimOptions options, Printer print);
    ~SimPhone();
    SimPhone(const SimPhone&) = delete;
    SimPhone& operator=(const SimPhone&) = delete;

    // False with error() when the data folder or the demo back end cannot be set up.
    bool start();
    // `settle`: let the launch's transitions finish before answering (as after a command).
    bool launchApp(bool settle = true);
    // Lets go of the app, its windows and the back end (the settings stay on disk).
    void shutdown();

    const std::string& error() const { return error_; }
    const SimOptions& options() const { return options_; }
    std::string backendURL() const { return backendURL_; }
    ui::Automation& automation() { return *automation_; }

    // "http://host:port/path" → "host" (brackets of an IPv6 literal dropped); "" when malformed.
    static std::string hostOf(const std::string& url);

    // On the virtual clock, how long in real time the loop waits for outside work (a request)
    // before it moves time on: past the HTTP client's own limits (10 s connect, 30 s request).
    static constexpr double requestWait = 60;

private:
    void applyAddresses();
    void applySensors();
    void registerCommands();

    SimOptions options_;
    Printer print_;
    std::unique_ptr<EmbeddedBackend> backend_;
    std::string backendURL_;
    std::unique_ptr<ui::Automation> automation_;
    std::unique_ptr<services::PhoneAutomation> phoneAutomation_;
    std::unique_ptr<base::ObserverToken> cameraWanted_;
    std::string error_;
    bool started_ = false;
};
