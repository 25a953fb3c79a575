#pragma once
#include <filesystem>
#include <map>
#include <string>

namespace services {

// The usage-statistics and crash-report client: counts events and page views for the
// session and, with crash reports on, writes a report to <data>/Logs/ when the app crashes
// (CrashReporter). The data folder is taken when the client starts.
class StatisticsClient {
public:
    static StatisticsClient& shared();

    // An empty app key leaves the client off (logged).
    void start(const std::string& appKey, const std::string& channel);
    bool isStarted() const { return started_; }
    const std::string& channel() const { return channel_; }

    // Echoes what the client records to the system log.
    void setLogEnabled(bool on) { logEnabled_ = on; }
    bool isLogEnabled() const { return logEnabled_; }
    // Takes effect at once when started, else at start().
    void setCrashReportEnabled(bool on);
    bool isCrashReportEnabled() const { return crashReports_; }
    // Where crash reports go; empty before start or without a data folder.
    const std::filesystem::path& crashFolder() const { return crashFolder_; }

    void event(const std::string& eventId);
    int eventCount(const std::string& eventId) const;
    void beginLogPageView(const std::string& page);
    void endLogPageView(const std::string& page);
    int pageViewCount(const std::string& page) const;

    // Removes the crash handlers (tests).
    void uninstall();
    // Back to a client that was never started (tests); removes the handlers.
    void reset();

private:
    StatisticsClient() = default;
    void applyCrashReports();

    bool started_ = false;
    bool logEnabled_ = true;
    bool crashReports_ = false;
    std::string channel_;
    std::filesystem::path crashFolder_;
    std::map<std::string, int> events_;
    std::map<std::string, int> pageViews_;
};

}  // namespace services
