#pragma once
#include <filesystem>
#include <string>

namespace services {

// Writes a crash report when the process dies: an uncaught exception (std::terminate) or a
// fatal signal (SIGSEGV, SIGABRT, SIGBUS, SIGFPE). The report goes to
// <folder>/crash-<YYYYMMDD-HHMMSS>.txt using async-signal-safe calls only, then the signal is
// raised again with the default action, so the process still dies as it would have.
class CrashReporter {
public:
    // `details` (a few lines: version, channel) is copied into every report. Installing again
    // replaces the folder and details. Answers false when the folder cannot be created or the
    // path is too long.
    static bool install(const std::filesystem::path& folder, const std::string& details);
    // Restores the handlers that were there before install().
    static void uninstall();
    static bool isInstalled();
};

}  // namespace services
