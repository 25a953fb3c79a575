#pragma once
#include <filesystem>
#include <string>
#include <vector>

// The built morvela-sim run as a child process: arguments, text on its stdin, a time limit.
struct SimProcess {
    int exitCode = -1;  // -1: killed at the time limit or did not start
    std::string out;    // stdout
    std::string err;    // stderr

    static std::filesystem::path executable();
    static SimProcess run(const std::vector<std::string>& args, const std::string& input = {},
                          double timeLimitSeconds = 120, const std::vector<std::string>& environment = {});
    // stdout's lines.
    std::vector<std::string> lines() const;
};
