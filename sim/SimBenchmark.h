#pragma once
#include "sim/SimOptions.h"

#include <ostream>
#include <string>
#include <vector>

// `morvela-sim --bench`: one run of the real app on a fresh data folder against the demo back
// end (or --backend), printing side by side: launch to the first rendered login frame and a
// bare Cairo frame of the same size, the render time of each main screen at the scale, tap
// to the next rendered frame, the resident memory after visiting every screen, and the wall
// time of the headless first-start walk.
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

private:
    // The headless walk (WalkBenchmark) run as separate processes, on the virtual clock and once
    // on the real one.
    static void walkFigures(std::ostream& out);

    SimOptions options_;
};
