#pragma once
#include <fstream>
#include <string>

// The process's peak resident memory since the last reset (Linux: clear_refs and VmHWM), so a
// bench figure is what its scenario made, not what the files made for it cost.
inline void resetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

inline double peakSinceResetMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    return 0;
}
