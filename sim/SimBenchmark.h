#pragma once
#include "platform/ui/Geometry.h"
#include "sim/SimOptions.h"

#include <filesystem>

#include <ostream>
#include <string>
#include <vector>

// `morvela-sim --bench`: one run of the real app on a fresh data folder against the demo back
// end (or --backend), printing side by side: launch to the first rendered login frame and a
// bare Cairo frame of the same size, the first and the later render time of each main screen
// at the scale, a press and a tap to the next rendered frame, frames in motion (RenderScenes),
// the resident memory after visiting every screen, and the wall time of the headless
// first-start walk.
namespace ui {
class Automation;
}

class SimBenchmark {
public:
    explicit SimBenchmark(SimOptions options) : options_(std::move(options)) {}
    // False when the phone could not be set up (the reason goes to `out`).
    bool run(std::ostream& out);

    static constexpr int repetitions = 30;
    static constexpr int walkRepetitions = 5;
    // A quarter of a 60 Hz frame: what one screen's render, or a tap to its frame, may take.
    static constexpr double frameBudgetMs = 16.7 / 4;
    // VmRSS of this process in KiB; -1 when /proc cannot tell.
    static long residentKiB();
    static double median(std::vector<double> values);

    // Whole processes timed from their start to their first frame, `runs` times each: the app
    // (`--first-frame` against `backendURL`, past the guide pages on a copy of `data`'s
    // settings) and the bare Cairo + Pango program.
    struct Launches {
        std::vector<std::string> app, bare;  // the command lines
        std::vector<double> appMs, bareMs;
        double ratio() const { return median(appMs) / median(bareMs); }
    };
    static Launches processLaunches(const std::string& backendURL, const std::filesystem::path& data, ui::Size screen,
                                    double scale, int runs);

    // The order list the scrolling figure loads.
    static constexpr int scrollOrders = 10000;

private:
    // Frames in motion: the map's first render, a cube and a ripple transition, the order
    // list scrolled a row at a time.
    static void sceneFigures(std::ostream& out, ui::Automation& automation, double scale);
    // The headless walk (WalkBenchmark) run as separate processes, on the virtual clock and once
    // on the real one.
    static void walkFigures(std::ostream& out);

    SimOptions options_;
};
