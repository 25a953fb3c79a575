#include "platform/base/Bundle.h"
#include "platform/services/Reachability.h"

#include <gtest/gtest.h>

using services::Reachability;

namespace {

class ReachabilityTest : public ::testing::Test {
protected:
    void SetUp() override { Reachability::setNetworkEnabled(true); }
    void TearDown() override {
        Reachability::setNetworkEnabled(true);
        base::Bundle::main().clearOverrides();
    }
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
        Reachability::setNetworkEnabled(c.networkOn);
        EXPECT_EQ(Reachability(c.host).isReachable(), c.reachable) << c.host << " network " << c.networkOn;
    }
}

TEST_F(ReachabilityTest, SharedMonitorProbesTheBundleHost) {
    base::Bundle::main().setOverride("ReachabilityHost", "127.0.0.1");
    EXPECT_TRUE(Reachability::shared().isReachable());
    base::Bundle::main().setOverride("ReachabilityHost", "no-such-host.invalid");
    EXPECT_FALSE(Reachability::shared().isReachable());
}

}  // namespace
