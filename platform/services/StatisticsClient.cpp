/*
 * Counts events and page views in memory for the app's statistics, and turns crash reporting on or
 * off. start must come first: before it, events and page views are ignored, and a crash-report
 * setting is only stored until start applies it. Crash reports go to a Logs folder inside the
 * app's data folder, with the app version and the channel as details.
 */
#include "platform/services/StatisticsClient.h"

#include "platform/base/Bundle.h"
#include "platform/base/Log.h"
#include "platform/base/ResetRegistry.h"
#include "platform/services/CrashReporter.h"
#include "platform/services/DataFolder.h"

namespace services {

StatisticsClient& StatisticsClient::shared() {
    static StatisticsClient client;
    return client;
}

void StatisticsClient::start(const std::string& appKey, const std::string& channel) {
    if (appKey.empty()) {
        base::Log::write("statistics: no app key; the client stays off");
        return;
    }
    started_ = true;
    channel_ = channel;
    auto data = DataFolder::path();
    // With no data folder the crash folder stays empty, and applyCrashReports then installs
    // nothing.
    crashFolder_ = data.empty() ? data : data / "Logs";
    if (logEnabled_) base::Log::write("statistics: started, channel " + channel);
    applyCrashReports();
}

void StatisticsClient::setCrashReportEnabled(bool on) {
    // Before start this only stores the flag; start applies it.
    crashReports_ = on;
    if (started_) applyCrashReports();
}

void StatisticsClient::applyCrashReports() {
    // Turning reports off uninstalls the reporter right away.
    if (!crashReports_) {
        CrashReporter::uninstall();
        return;
    }
    if (crashFolder_.empty()) {
        base::Log::write("statistics: no data folder; crash reports are off");
        return;
    }
    std::string details = "version: " + base::Bundle::main().stringForKey("CFBundleShortVersionString") +
                          "\nchannel: " + channel_ + "\n";
    if (!CrashReporter::install(crashFolder_, details)) {
        base::Log::write("statistics: cannot prepare the crash report folder " + crashFolder_.string());
    }
}

void StatisticsClient::event(const std::string& eventId) {
    if (!started_) return;
    // A new id starts at zero, so its first event counts as 1.
    events_[eventId]++;
    if (logEnabled_) base::Log::write("statistics: event " + eventId);
}

int StatisticsClient::eventCount(const std::string& eventId) const {
    auto it = events_.find(eventId);
    return it == events_.end() ? 0 : it->second;
}

void StatisticsClient::beginLogPageView(const std::string& page) {
    if (!started_) return;
    pageViews_[page]++;
    if (logEnabled_) base::Log::write("statistics: page " + page);
}

// Page views are counted at begin; the end call records nothing.
void StatisticsClient::endLogPageView(const std::string& page) { (void)page; }

int StatisticsClient::pageViewCount(const std::string& page) const {
    auto it = pageViews_.find(page);
    return it == pageViews_.end() ? 0 : it->second;
}

void StatisticsClient::uninstall() { CrashReporter::uninstall(); }

void StatisticsClient::reset() {
    // The reporter is uninstalled first, then assigning a fresh client returns every field to its
    // default, including started_ and both counts.
    uninstall();
    *this = StatisticsClient();
}

}  // namespace services

namespace {

// Registers this client's reset in the services layer at static initialization.
[[maybe_unused]] const bool registeredReset =
    base::ResetRegistry::add("services::StatisticsClient", base::ResetRegistry::Layer::services, [] {
        services::StatisticsClient::shared().reset();
    });

}  // namespace
