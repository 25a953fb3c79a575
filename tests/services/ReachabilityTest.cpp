#include "platform/base/Bundle.h"
#include "platform/base/Clock.h"
#include "platform/base/ResetRegistry.h"
#include "platform/base/RunLoop.h"
#include "platform/services/Reachability.h"
#include "tests/support/TestDataFolder.h"

#include <gtest/gtest.h>

using services::Reachability;

namespace {

class ReachabilityTest : public ::testing::Test {
protected:
    void TearDown() override { base::ResetRegistry::resetAll(); }
    // The answer once the lookup the first question started has come back.
    static bool settled(const Reachability& monitor) {
        monitor.isReachable();
        auto& loop = base::RunLoop::main();
        loop.runUntil([&] {
            return monitor.status() != Reachability::Status::unknown && loop.externalWorkCount() == 0;
        }, 10);
        return monitor.isReachable();
    }

    TestDataFolder data;  // the manual clock, a clean loop
};

TEST_F(ReachabilityTest, HostMustResolveAndTheNetworkSwitchMustBeOn) {
    struct Case {
        std::string host;
        bool networkOn;
        bool reachable;
    } cases[] = {
        {"127.0.0.1", true, true},
        {"::1", true, true},
        {"localhost", true, true},
        {"127.0.0.1", false, false},
        {"localhost", false, false},
        {"no-such-host.invalid", true, false},
        {"", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host + (c.networkOn ? " on" : " off"));
        Reachability::setNetworkEnabled(true);
        Reachability monitor(c.host);
        settled(monitor);
        Reachability::setNetworkEnabled(c.networkOn);
        EXPECT_EQ(monitor.isReachable(), c.reachable);
    }
}

TEST_F(ReachabilityTest, ANameIsLookedUpOffTheCallingThreadAndKeptCurrent) {
    Reachability monitor("no-such-host.invalid");
    // The first question does not wait for the lookup: the request gets to try.
    EXPECT_TRUE(monitor.isReachable());
    auto& loop = base::RunLoop::main();
    // `idle` waits for the lookup (or it has answered already).
    EXPECT_TRUE(loop.externalWorkCount() > 0 || monitor.status() != Reachability::Status::unknown);
    EXPECT_FALSE(settled(monitor));
    EXPECT_EQ(monitor.status(), Reachability::Status::unreachable);

    // Known answers stay until they are old; then the next question looks again.
    EXPECT_FALSE(monitor.isReachable());
    EXPECT_EQ(loop.externalWorkCount(), 0);
    base::Clock::shared().advance(Reachability::refreshInterval);
    EXPECT_FALSE(monitor.isReachable());  // the old answer while the new lookup runs
    loop.runUntil([&] { return loop.externalWorkCount() == 0; }, 10);
    EXPECT_FALSE(monitor.isReachable());
}

TEST_F(ReachabilityTest, SharedMonitorProbesTheBundleHost) {
    base::Bundle::main().setOverride("ReachabilityHost", "127.0.0.1");
    EXPECT_TRUE(Reachability::shared().isReachable());
    base::Bundle::main().setOverride("ReachabilityHost", "no-such-host.invalid");
    EXPECT_FALSE(settled(Reachability::shared()));
    base::Bundle::main().setOverride("ReachabilityHost", "localhost");
    EXPECT_TRUE(settled(Reachability::shared()));
}

}  // namespace
