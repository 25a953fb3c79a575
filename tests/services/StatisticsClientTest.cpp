/*
 * Tests StatisticsClient's event and page counters and its crash reporting through CrashReporter.
 * Crashes happen in a forked child so the test process survives. The child aborts, faults, raises
 * a signal or throws, the handler writes a crash-*.txt under Logs in the data folder, and the
 * parent checks that the child still died of the expected signal and then reads the report. Crash
 * reporting is installed only when it is enabled and the client has been started with a non-empty
 * key, and uninstall or disabling removes it.
 */
#include "platform/base/AtomicFile.h"
#include "platform/services/CrashReporter.h"
#include "platform/services/StatisticsClient.h"
#include "tests/support/TestDataFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

using services::StatisticsClient;

namespace {

class StatisticsClientTest : public ::testing::Test {
protected:
    // The shared client keeps state between tests, so it is reset on both sides.
    void SetUp() override { stats.reset(); }
    void TearDown() override { stats.reset(); }

    // Runs `crash` in a forked child; answers the signal that ended it (0 when it exited).
    static int crashChild(const std::function<void()>& crash) {
        // The child is a copy of the parent with the handler already installed, so its report
        // lands in the same data folder.
        pid_t pid = ::fork();
        if (pid == 0) {
            // noexcept: an exception must end in std::terminate, not in the test framework's
            // handler of this copy of the process.
            [&]() noexcept { crash(); }();
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A normal exit reads as 0; only death by a signal gives the number the cases compare
        // with.
        return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }

    std::vector<std::string> reports() const {
        std::vector<std::string> out;
        auto dir = data.path() / "Logs";
        // No Logs folder means no report has been written.
        if (!std::filesystem::exists(dir)) return out;
        for (auto& entry : std::filesystem::directory_iterator(dir)) {
            auto name = entry.path().filename().string();
            if (name.starts_with("crash-") && name.ends_with(".txt")) {
                out.push_back(base::AtomicFile::read(entry.path()).value_or(""));
            }
        }
        return out;
    }

    // A real fault, which the sanitizers pass on to the handler: a store through a null pointer
    // would be stopped by the undefined-behaviour sanitizer before it faults.
    static void writeToAnUnmappedPage() {
        // A single page with no access: the store faults with SIGSEGV at a non-null address, which
        // the report prints as the fault address.
        void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (page == MAP_FAILED) return;
        *static_cast<volatile int*>(page) = 1;
    }

    TestDataFolder data;
    StatisticsClient& stats = StatisticsClient::shared();
};

TEST_F(StatisticsClientTest, CrashInAChildWritesOneReportAndTheChildStillDies) {
    stats.start("9c1ab47e02d3f8b6a5e7c0d4", "App Store");
    stats.setLogEnabled(false);
    stats.setCrashReportEnabled(true);
    ASSERT_TRUE(services::CrashReporter::isInstalled());
    // Reports go to Logs inside the data folder.
    EXPECT_EQ(stats.crashFolder(), data.path() / "Logs");

    struct Case {
        const char* name;
        std::function<void()> crash;
        int signal;
        const char* reason;
    } cases[] = {
        {"abort", [] { std::abort(); }, SIGABRT, "reason: SIGABRT (6)"},
        {"bad write", [] { writeToAnUnmappedPage(); }, SIGSEGV, "reason: SIGSEGV (11)\nfault address: 0x"},
        {"bus", [] { std::raise(SIGBUS); }, SIGBUS, "reason: SIGBUS"},
        {"fpe", [] { std::raise(SIGFPE); }, SIGFPE, "reason: SIGFPE"},
        {"uncaught", [] { throw std::runtime_error("订单解析失败"); }, SIGABRT,
         "reason: uncaught exception: 订单解析失败"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Logs is emptied before each case so that exactly one report belongs to each crash.
        std::filesystem::remove_all(data.path() / "Logs");
        EXPECT_EQ(crashChild(c.crash), c.signal) << c.name;
        auto found = reports();
        EXPECT_EQ(found.size(), 1u) << c.name;
        if (found.size() != 1) continue;
        EXPECT_NE(found[0].find(c.reason), std::string::npos) << c.name << "\n" << found[0];
        // The report carries the version and the channel passed to start, but never the key.
        EXPECT_NE(found[0].find("version: 1.2.0\nchannel: App Store\n"), std::string::npos) << found[0];
        EXPECT_NE(found[0].find("backtrace:\n"), std::string::npos);
        EXPECT_EQ(found[0].find("9c1ab47e02d3f8b6a5e7c0d4"), std::string::npos) << "the app key stays out";
    }
}

TEST_F(StatisticsClientTest, NoReportWhenOffOrUninstalled) {
    stats.start("key", "App Store");
    // Started, but crash reporting was never enabled: the child still dies of SIGABRT and writes
    // nothing.
    EXPECT_EQ(crashChild([] { std::abort(); }), SIGABRT);
    EXPECT_TRUE(reports().empty());

    stats.setCrashReportEnabled(true);
    // uninstall removes the handler even while reporting is enabled.
    stats.uninstall();
    EXPECT_EQ(crashChild([] { std::abort(); }), SIGABRT);
    EXPECT_TRUE(reports().empty());

    stats.setCrashReportEnabled(true);
    stats.setCrashReportEnabled(false);
    // Disabling right after enabling uninstalls the handler at once.
    EXPECT_FALSE(services::CrashReporter::isInstalled());
}

TEST_F(StatisticsClientTest, CrashReportsChosenBeforeStartApplyAtStart) {
    // Enabling before start only records the choice. An empty key leaves the client unstarted, and
    // the handler appears at the first start with a key.
    stats.setCrashReportEnabled(true);
    EXPECT_FALSE(services::CrashReporter::isInstalled());
    stats.start("", "App Store");  // no key: stays off
    EXPECT_FALSE(stats.isStarted());
    EXPECT_FALSE(services::CrashReporter::isInstalled());
    stats.start("key", "App Store");
    EXPECT_TRUE(services::CrashReporter::isInstalled());
}

TEST_F(StatisticsClientTest, CountsEventsAndPageViewsOnceStarted) {
    // Events sent before start are not counted.
    stats.event("login");
    EXPECT_EQ(stats.eventCount("login"), 0);
    stats.start("key", "App Store");
    stats.event("login");
    stats.event("login");
    // A begin and end pair counts as one page view.
    stats.beginLogPageView("MainViewController");
    stats.endLogPageView("MainViewController");
    EXPECT_EQ(stats.eventCount("login"), 2);
    EXPECT_EQ(stats.pageViewCount("MainViewController"), 1);
    EXPECT_EQ(stats.eventCount("other"), 0);
}

}  // namespace
