/*
 * Registers the phone-level automation commands. Each command checks its word arguments, reports a
 * usage failure when they do not fit, and otherwise calls a static method that changes a
 * process-wide service and then settles the run loop before answering. The registered lambdas
 * capture only values and function pointers, never this object.
 */
#include "platform/services/PhoneAutomation.h"

#include "platform/services/LocationSimulator.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/services/PushClient.h"
#include "platform/services/Reachability.h"
#include "platform/ui/Application.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace services {

namespace {

using ui::CommandResult;
using Arguments = ui::Automation::Arguments;

// Every argument error answers "usage: " followed by the command's expected form.
CommandResult usage(const std::string& text) { return CommandResult::failure("usage: " + text); }

// The whole word must be a finite number: "12.5" passes, "12abc" fails because strtod stops short
// of the end, "inf" and "nan" fail the finiteness test, and "" is refused before strtod runs.
bool parseNumber(const std::string& word, double& out) {
    if (word.empty()) return false;
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    return end == word.c_str() + word.size() && std::isfinite(out);
}

// Lets what the event started run, as after a UI command.
CommandResult settled(CommandResult result) {
    // Every successful command ends here; failures return at once without settling.
    ui::Automation::settle();
    return result;
}

}  // namespace

PhoneAutomation::PhoneAutomation(ui::Automation& automation) {
    automation.registerCommand("network", [](const Arguments& a) {
        // Exactly one argument, and only "on" or "off".
        if (a.size() == 1 && (a[0] == "on" || a[0] == "off")) return network(a[0] == "on");
        return usage("network on|off");
    });
    automation.registerCommand("location", [](const Arguments& a) {
        double lat = 0, lon = 0;
        if (a.size() != 2 || !parseNumber(a[0], lat) || !parseNumber(a[1], lon)) return usage("location LAT LON");
        return location(lat, lon);
    });
    automation.registerCommand("camera", [](const Arguments& a) {
        if (a.size() != 1) return usage("camera FILE");
        return camera(a[0]);
    });
    automation.registerCommand("photos", [](const Arguments& a) {
        if (a.size() != 1) return usage("photos DIR");
        return photos(a[0]);
    });
    automation.registerCommand("push", [](const Arguments& a) {
        if (a.size() != 1) return usage("push JSON");
        // The argument must parse as a JSON object; anything else fails before anything is
        // delivered.
        auto payload = base::JsonText::parseObject(a[0]);
        if (!payload) return CommandResult::failure("push needs a JSON object");
        return push(*payload);
    });
    automation.registerCommand("message", [](const Arguments& a) {
        if (a.size() != 1) return usage("message JSON");
        return message(a[0]);
    });
    automation.registerCommand("openurl", [](const Arguments& a) {
        if (a.size() != 1) return usage("openurl URL");
        return openURL(a[0]);
    });
    // Registers a command that takes no arguments; the automation is captured by reference but
    // used only while the constructor runs, and each registered lambda keeps its own copy of the
    // name.
    auto lifeCycle = [&automation](const std::string& name, CommandResult (*call)()) {
        automation.registerCommand(name, [name, call](const Arguments& a) {
            if (!a.empty()) return usage(name);
            return call();
        });
    };
    lifeCycle("background", &PhoneAutomation::background);
    lifeCycle("foreground", &PhoneAutomation::foreground);
    lifeCycle("memory-warning", &PhoneAutomation::memoryWarning);
}

CommandResult PhoneAutomation::network(bool on) {
    Reachability::setNetworkEnabled(on);
    return settled(CommandResult::success(on ? "network on" : "network off"));
}

CommandResult PhoneAutomation::location(double latitude, double longitude) {
    // A location the simulator refuses fails without settling.
    if (!LocationSimulator::setLocation({latitude, longitude}))
        return CommandResult::failure("the location is off the globe");
    return settled(CommandResult::success("location set"));
}

CommandResult PhoneAutomation::camera(const std::string& file) {
    std::error_code ec;
    // The error_code overload does not throw, so an unreadable path simply counts as no file; a
    // directory also fails.
    if (file.empty() || !std::filesystem::is_regular_file(file, ec))
        return CommandResult::failure("no image file " + file);
    // Stored as an absolute path, so a later change of the working directory does not change which
    // file is meant.
    PhotoLibrary::setCameraImage(std::filesystem::absolute(file, ec));
    return settled(CommandResult::success("the camera sees " + std::filesystem::path(file).filename().string()));
}

CommandResult PhoneAutomation::photos(const std::string& dir) {
    std::error_code ec;
    if (dir.empty() || !std::filesystem::is_directory(dir, ec)) return CommandResult::failure("no folder " + dir);
    PhotoLibrary::setFolder(std::filesystem::absolute(dir, ec));
    // Counted after the folder is set, so the answer reports the new folder's image files.
    return settled(CommandResult::success(std::to_string(PhotoLibrary::imageFiles().size()) + " photos"));
}

CommandResult PhoneAutomation::push(const base::Json& payload) {
    // Checked again here because push() can be called directly, not only through the command.
    if (!payload.is_object()) return CommandResult::failure("push needs a JSON object");
    ui::Application::shared().deliverRemoteNotification(payload);
    return settled(CommandResult::success("delivered"));
}

CommandResult PhoneAutomation::message(const std::string& content) {
    PushClient::shared().deliverCustomMessage(content);
    return settled(CommandResult::success("delivered"));
}

CommandResult PhoneAutomation::background() {
    ui::Application::shared().enterBackground();
    return settled(CommandResult::success("in the background"));
}

CommandResult PhoneAutomation::foreground() {
    ui::Application::shared().enterForeground();
    return settled(CommandResult::success("in the foreground"));
}

CommandResult PhoneAutomation::openURL(const std::string& url) {
    if (url.empty()) return CommandResult::failure("openurl needs a URL");
    bool handled = ui::Application::shared().openURLFromOutside(url);
    // A URL the app does not handle is still a success; the text tells which it was.
    return settled(CommandResult::success(handled ? "handled" : "not handled"));
}

CommandResult PhoneAutomation::memoryWarning() {
    ui::Application::shared().memoryWarning();
    return settled(CommandResult::success());
}

}  // namespace services
