#pragma once
#include <string>
#include <vector>

// Times a whole process from its start to its first line on stdout (the bench's launch
// figures: the app to its first rendered frame, and the bare frame program).
class LaunchTimer {
public:
    // Milliseconds; negative when the program could not start or printed nothing.
    static double toFirstLine(const std::vector<std::string>& argv);
};
