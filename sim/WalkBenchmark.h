#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The first-start walk a new user scripts, timed as they would time it: `morvela-sim
// --headless --script` on a fresh data folder with the embedded demo back end, wall time from
// start to exit. Sixteen commands: the guide pages, the demo shop's login, home, settings,
// logout and the second login, with no `idle` or `wait` (the commands wait for themselves).
class WalkBenchmark {
public:
    static const char* const script;
    static constexpr int commands = 16;

    // Seconds for one run of `executable` with the walk and the extra arguments; nothing when
    // it could not run or a command failed.
    static std::optional<double> runOnce(const std::filesystem::path& executable,
                                         const std::vector<std::string>& extraArguments = {});
};
