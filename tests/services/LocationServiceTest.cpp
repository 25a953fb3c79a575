/*
 * Tests that LocationService hands positions from LocationSimulator to its delegate later on the
 * main run loop, drops them once stopped, and that the simulator parses and checks coordinates.
 * Each fixture test clears shared state through ResetRegistry before and after it runs, creates a
 * fresh service and attaches a Recorder that keeps every delivered coordinate. Fixes only show up
 * once the main RunLoop is driven with runPending or runFor. Each test therefore alternates
 * starting, stopping and moving the simulated position with explicit loop runs.
 */
#include "platform/base/ResetRegistry.h"
#include "platform/base/RunLoop.h"
#include "platform/services/LocationService.h"
#include "platform/services/LocationSimulator.h"
#include "tests/support/TestDataFolder.h"

#include <gtest/gtest.h>

#include <vector>

using services::Coordinate;
using services::LocationService;
using services::LocationSimulator;
using services::UserLocation;

namespace {

// Keeps every delivered coordinate in arrival order; when stopOnFix is set it stops that service
// from inside the callback, so a test can see what follows a first-fix-only consumer.
struct Recorder : services::LocationServiceDelegate {
    std::vector<Coordinate> fixes;
    std::shared_ptr<LocationService> stopOnFix;  // behaves like the map screen: first fix only
    void didUpdateUserLocation(const UserLocation& location) override {
        fixes.push_back(location.coordinate);
        if (stopOnFix) stopOnFix->stop();
    }
};

class LocationServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Resetting before create keeps a simulated position or service state left by an earlier
        // test from leaking in; the no-position test depends on that.
        base::ResetRegistry::resetAll();
        service = LocationService::create();
        recorder = std::make_shared<Recorder>();
        // The fixture's recorder field keeps this delegate alive for the whole test.
        service->setDelegate(recorder);
    }
    void TearDown() override { base::ResetRegistry::resetAll(); }

    TestDataFolder data;
    std::shared_ptr<LocationService> service;
    std::shared_ptr<Recorder> recorder;
};

TEST_F(LocationServiceTest, FixArrivesShortlyAfterStartOnTheMainLoop) {
    ASSERT_TRUE(LocationSimulator::setLocation({31.230416, 121.473701}));
    service->start();
    EXPECT_TRUE(service->isRunning());
    // runPending drains only work already queued, so an empty list here proves delivery waits for
    // the delay and does not happen inside start.
    base::RunLoop::main().runPending();
    EXPECT_TRUE(recorder->fixes.empty()) << "the fix must not arrive synchronously";
    // The extra 0.01 seconds gives the delayed delivery a small margin past fixDelay.
    base::RunLoop::main().runFor(LocationService::fixDelay + 0.01);
    ASSERT_EQ(recorder->fixes.size(), 1u);
    EXPECT_EQ(recorder->fixes[0], (Coordinate{31.230416, 121.473701}));
    // The service keeps the last fix as userLocation as well as handing it to the delegate.
    ASSERT_TRUE(service->userLocation());
    EXPECT_EQ(service->userLocation()->coordinate, recorder->fixes[0]);
}

TEST_F(LocationServiceTest, StopDropsTheFixOnItsWayAndLaterPositions) {
    LocationSimulator::setLocation({10, 20});
    service->start();
    // Stopping before the loop ever runs must cancel the queued fix, and a position change while
    // stopped must also stay undelivered for a full second.
    service->stop();
    EXPECT_FALSE(service->isRunning());
    LocationSimulator::setLocation({11, 21});
    base::RunLoop::main().runFor(1);
    EXPECT_TRUE(recorder->fixes.empty());
}

TEST_F(LocationServiceTest, WithoutAPositionNothingArrivesUntilOneIsSet) {
    service->start();
    // With no simulated position, five seconds of loop time deliver nothing; a position set later
    // arrives within half a second.
    base::RunLoop::main().runFor(5);
    EXPECT_TRUE(recorder->fixes.empty());
    LocationSimulator::setLocation({22.543099, 114.057868});
    base::RunLoop::main().runFor(0.5);
    ASSERT_EQ(recorder->fixes.size(), 1u);
    EXPECT_EQ(recorder->fixes[0], (Coordinate{22.543099, 114.057868}));
    // A running service hears every later change.
    LocationSimulator::setLocation({22.5, 114.1});
    base::RunLoop::main().runFor(0.5);
    ASSERT_EQ(recorder->fixes.size(), 2u);
    EXPECT_EQ(recorder->fixes[1], (Coordinate{22.5, 114.1}));
}

TEST_F(LocationServiceTest, RestartAfterStoppingOnTheFirstFixTakesTheLatestPosition) {
    recorder->stopOnFix = service;
    LocationSimulator::setLocation({1, 2});
    service->start();
    base::RunLoop::main().runFor(0.5);
    LocationSimulator::setLocation({3, 4});  // stopped: not delivered
    base::RunLoop::main().runFor(0.5);
    ASSERT_EQ(recorder->fixes.size(), 1u);
    // Restarting must read the current position {3, 4} rather than replay {1, 2}; the recorder
    // stops the service again, so it ends not running.
    service->start();
    base::RunLoop::main().runFor(0.5);
    ASSERT_EQ(recorder->fixes.size(), 2u);
    EXPECT_EQ(recorder->fixes[1], (Coordinate{3, 4}));
    EXPECT_FALSE(service->isRunning());
}

TEST_F(LocationServiceTest, StartingTwiceDeliversOneFix) {
    LocationSimulator::setLocation({1, 2});
    service->start();
    // A second start while already running must not queue a second delivery.
    service->start();
    base::RunLoop::main().runFor(0.5);
    EXPECT_EQ(recorder->fixes.size(), 1u);
}

TEST_F(LocationServiceTest, ADestroyedServiceAndAGoneDelegateAreSafe) {
    LocationSimulator::setLocation({1, 2});
    service->start();
    // Dropping the only reference destroys the service with a fix still pending, and the loop run
    // must not reach the recorder; the other service has an empty delegate yet still records
    // userLocation.
    service.reset();
    auto other = LocationService::create();
    other->start();
    other->setDelegate(std::weak_ptr<services::LocationServiceDelegate>());
    base::RunLoop::main().runFor(0.5);
    EXPECT_TRUE(recorder->fixes.empty());
    ASSERT_TRUE(other->userLocation());
}

// parse accepts two numbers split by whitespace or a comma, with surrounding spaces and signs, and
// refuses out-of-range latitude or longitude, NaN, one or three values, non-numbers and empty
// text.
TEST(LocationSimulatorTest, ParsesAndRefusesPositions) {
    struct Case {
        std::string text;
        std::optional<Coordinate> expected;
    } cases[] = {
        {"31.23 121.47", Coordinate{31.23, 121.47}},
        {"31.23,121.47", Coordinate{31.23, 121.47}},
        {" -33.8688 , 151.2093 ", Coordinate{-33.8688, 151.2093}},
        {"+1\t-2", Coordinate{1, -2}},
        {"91 0", std::nullopt},
        {"0 181", std::nullopt},
        {"nan 0", std::nullopt},
        {"31.23", std::nullopt},
        {"a b", std::nullopt},
        {"1 2 3", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(LocationSimulator::parse(c.text), c.expected) << c.text;
    // After clearing, a latitude of 100 is refused by setLocation and leaves no location, so
    // setLocation applies the same range check as parse.
    LocationSimulator::clearLocation();
    EXPECT_FALSE(LocationSimulator::setLocation({100, 0}));
    EXPECT_FALSE(LocationSimulator::location());
}

}  // namespace
