#pragma once
#include <filesystem>
#include <string>
#include <vector>

// The built morvela-sim run as a child process: arguments, text on its stdin, a time limit.
struct SimProcess {
    int exitCode = -1;  // -1: killed at the time limit or did not start
    std::string out;    // stdout
    std::string err;    // stderr

    // The script lines that pass the guide pages and sign the demo shop in.
    static constexpr const char* kDemoSignIn =
        "swipe left\nswipe left\nswipe left\ntap 马上行动\nfill 手机号 13800000000\nfill 密码 123456\ntap 登录\nidle\n";
    // The script lines that enter the demo shop's pay password on the open pad and confirm it.
    static constexpr const char* kDemoPayPassword = "tap 6\ntap 5\ntap 4\ntap 3\ntap 2\ntap 1\ntap 确定\n";

    static std::filesystem::path executable();
    static SimProcess run(const std::vector<std::string>& args, const std::string& input = {},
                          double timeLimitSeconds = 120, const std::vector<std::string>& environment = {});
    // Another of the sim's executables, run the same way.
    static SimProcess runProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                                 const std::string& input = {}, double timeLimitSeconds = 120,
                                 const std::vector<std::string>& environment = {});
    // stdout's lines.
    std::vector<std::string> lines() const;
};
