/*
 * Turns the simulator's command line into a SimOptions value. CLI11 binds each flag and option
 * straight to a field; the screen text and the location are then checked by hand, each with its
 * own message, and an empty data folder is replaced by the default one. parse tells the caller
 * through exitCode whether to stop: CLI11's own status for --help or a parse error, 2 for a bad
 * screen or location, and 0 when the options are returned.
 */
#include "sim/SimOptions.h"

#include "platform/services/LocationSimulator.h"

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <filesystem>
#include <iostream>

// Splits at the first x or X, so "375x667" gives 375 by 667, while "375x667x2" fails because the
// height part "667x2" holds a non-digit.
std::optional<ui::Size> SimOptions::parseScreen(const std::string& text) {
    auto x = text.find_first_of("xX");
    if (x == std::string::npos) return std::nullopt;
    auto number = [](const std::string& part) -> std::optional<int> {
        // Digits only and at most five of them, so std::stoi never meets a sign, a space or a
        // value too large for an int, and never throws.
        if (part.empty() || part.size() > 5 || part.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        return std::stoi(part);
    };
    auto w = number(text.substr(0, x));
    auto h = number(text.substr(x + 1));
    // Both sides must lie in 100 to 4096 points: "50x667" and "5000x667" both give nothing.
    if (!w || !h || *w < 100 || *h < 100 || *w > 4096 || *h > 4096) return std::nullopt;
    return ui::Size{static_cast<double>(*w), static_cast<double>(*h)};
}

// A non-empty XDG_DATA_HOME wins. Otherwise the folder goes under HOME/.local/share, and with no
// HOME it goes under the current directory instead.
std::string SimOptions::defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return (std::filesystem::path(xdg) / "morvela-merchant").string();
    const char* home = std::getenv("HOME");
    std::filesystem::path base = home && *home ? std::filesystem::path(home) : std::filesystem::current_path();
    return (base / ".local" / "share" / "morvela-merchant").string();
}

std::optional<SimOptions> SimOptions::parse(int argc, char** argv, int& exitCode) {
    SimOptions o;
    // Kept as text so the size can be checked after CLI11 is done. The default here matches the
    // one in SimOptions.
    std::string screen = "375x667";
    std::string location;
    CLI::App app{"morvela-sim: the phone the Morvela merchant app runs on"};
    app.add_flag("--headless", o.headless, "no window: automation commands from --script or stdin");
    app.add_option("--script", o.script, "automation commands from this file (one a line) instead of stdin")
        ->check(CLI::ExistingFile);
    app.add_option("--backend", o.backendURL,
                   "back-end base address (default: the demo back end, started in-process on a free port)");
    app.add_option("--office", o.officeURL, "back-office base address (default: the back end's)");
    app.add_option("--mapcloud", o.mapCloudURL, "map-cloud base address (default: the back end's)");
    app.add_option("--store", o.storeURL, "app store lookup and page base address (default: the back end's)");
    app.add_option("--data-dir", o.dataDir, "the app's data folder (default: ~/.local/share/morvela-merchant)");
    app.add_option("--screen", screen, "screen size in points, WxH (320x480, 375x667, 414x736 ...)")
        ->default_str("375x667");
    app.add_option("--scale", o.scale, "pixels per point")->check(CLI::Range(1.0, 4.0))->default_str("2");
    app.add_option("--location", location, "the device's position, LAT,LON");
    app.add_option("--photos", o.photosDir, "folder of images the photo library shows")->check(CLI::ExistingDirectory);
    app.add_option("--camera", o.cameraFile, "image the camera sees")->check(CLI::ExistingFile);
    app.add_flag("--offline", o.offline, "start with the network switched off");
    app.add_flag("--bench", o.bench, "measure launch, rendering, taps and memory, print the figures and exit");
    app.add_flag("--first-frame", o.firstFrame, "headless: launch, render the first frame, print \"frame\" and exit");
    app.add_flag("--verbose", o.verbose, "headless: echo the app's log on stderr");
    app.add_flag("--real-time", o.realTime,
                 "headless: run on the real clock (default: a virtual clock that skips the time the app only waits)");
    // CLI11 throws for --help as well as for bad input. app.exit prints the help or the message
    // and returns the status to end with.
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        exitCode = app.exit(e);
        return std::nullopt;
    }
    auto size = parseScreen(screen);
    if (!size) {
        std::cerr << "--screen: expected WxH in points (100 to 4096 each), got \"" << screen << "\"\n";
        exitCode = 2;
        return std::nullopt;
    }
    o.screen = *size;
    if (!location.empty()) {
        // Only validated here. The text is kept as given and parsed again when the phone applies
        // its sensors.
        if (!services::LocationSimulator::parse(location)) {
            std::cerr << "--location: expected LAT,LON on the globe, got \"" << location << "\"\n";
            exitCode = 2;
            return std::nullopt;
        }
        o.location = location;
    }
    // Filled after parsing, so an explicit --data-dir is never overwritten.
    if (o.dataDir.empty()) o.dataDir = defaultDataDir();
    exitCode = 0;
    return o;
}
