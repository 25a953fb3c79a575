#pragma once
#include "platform/ui/Geometry.h"

#include <optional>
#include <string>

// What the phone is started with: its model (screen, scale), where the app keeps its data,
// which back end it talks to and what its sensors report.
struct SimOptions {
    bool headless = false;
    std::string script;  // commands from this file; stdin when empty
    std::string backendURL;  // empty: the demo back end runs in-process
    std::string officeURL;
    std::string mapCloudURL;
    std::string storeURL;
    std::string dataDir;
    ui::Size screen{375, 667};
    double scale = 2;
    std::optional<std::string> location;  // "LAT,LON", checked by parse
    std::string photosDir;
    std::string cameraFile;
    bool offline = false;
    bool bench = false;
    bool firstFrame = false;  // launch, render one frame, print "frame", exit (the bench times it)
    bool verbose = false;
    // Headless on the real clock instead of the virtual one (the window mode always is).
    bool realTime = false;

    // Headless runs on a virtual clock: time the app would only wait through costs nothing.
    bool virtualClock() const { return headless && !realTime; }

    // Parses the command line. Nothing (with the exit status in `exitCode`) when the program
    // should stop at once: --help, or a bad option (its message is already printed).
    static std::optional<SimOptions> parse(int argc, char** argv, int& exitCode);

    // "WxH" in points; nothing for a malformed or absurd size.
    static std::optional<ui::Size> parseScreen(const std::string& text);
    static std::string defaultDataDir();
};
