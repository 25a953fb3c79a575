/*
 * Tests cover the main run loop and the shared clock. In manual mode runFor and runUntil move
 * simulated time from deadline to deadline, so timers and delayed posts fire at exact virtual
 * times starting from zero. Each test also covers part of the rest: task and timer order,
 * repeating and dropped timers, exceptions, and posts from other threads. They cover the
 * external-work count, which keeps a manual-clock time-out from firing while another thread is
 * still working, and the switch to a real clock. The last tests cover the dispatch queues and
 * semaphores that post onto the loop.
 */
#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Semaphore.h"
#include "tests/support/TestDataFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using base::Clock;
using base::RunLoop;

namespace {

class RunLoopTest : public ::testing::Test {
protected:
    TestDataFolder data;
    RunLoop& loop = RunLoop::main();
    Clock& clock = Clock::shared();
    std::vector<std::string> events;
    // The clock reading is rounded to milliseconds, so a timer at 0.5 s records "early@500".
    void note(const std::string& e) { events.push_back(e + "@" + std::to_string(std::llround(clock.now() * 1000))); }
};

TEST_F(RunLoopTest, TimersFireInDeadlineOrderAtTheirDeadlines) {
    auto late = loop.scheduleTimer(3.0, false, [&] { note("late"); });
    loop.postDelayed(1.0, [&] { note("delayed"); });
    auto early = loop.scheduleTimer(0.5, false, [&] { note("early"); });
    auto tie = loop.scheduleTimer(1.0, false, [&] { note("tie"); });  // same deadline: scheduling order
    loop.post([&] { note("task"); });

    loop.runFor(2.0);
    // The plain post runs first at time 0. The delayed call and the timer both due at 1.0 run in
    // the order they were scheduled. The timer at 3.0 lies beyond this 2 s run.
    EXPECT_EQ(events, (std::vector<std::string>{"task@0", "early@500", "delayed@1000", "tie@1000"}));
    EXPECT_DOUBLE_EQ(clock.now(), 2.0);
    EXPECT_TRUE(late->isValid());
    EXPECT_FALSE(early->isValid());  // a one-shot timer is spent once fired
    // The second run continues from 2.0 to 4.0, which reaches the late timer.
    loop.runFor(2.0);
    EXPECT_EQ(events.back(), "late@3000");
}

TEST_F(RunLoopTest, RepeatingTimerKeepsItsPeriodUntilInvalidated) {
    std::shared_ptr<base::Timer> timer;
    int fired = 0;
    timer = loop.scheduleTimer(0.3, true, [&] {
        note("tick");
        if (++fired == 4) timer->invalidate();
    });
    loop.post([&] { clock.advance(0.1); });  // late work does not shift the period
    loop.runFor(5.0);
    EXPECT_EQ(events, (std::vector<std::string>{"tick@300", "tick@600", "tick@900", "tick@1200"}));
    // After the fourth tick invalidates the timer, no valid timer remains, so nextTimerIn is
    // negative.
    EXPECT_LT(loop.nextTimerIn(), 0);
}

TEST_F(RunLoopTest, DroppedTimerNoLongerFiresButDelayedCallsOwnTheirs) {
    int timerFired = 0, delayedFired = 0;
    auto timer = loop.scheduleTimer(1.0, false, [&] { ++timerFired; });
    loop.postDelayed(1.0, [&] { ++delayedFired; });
    // Dropping the only shared_ptr cancels the timer. The postDelayed call returns no handle and
    // still fires.
    timer.reset();
    loop.runFor(2.0);
    EXPECT_EQ(timerFired, 0);
    EXPECT_EQ(delayedFired, 1);
}

TEST_F(RunLoopTest, ThrowingTaskOrTimerIsLoggedAndTheLoopGoesOn) {
    base::Log::Capture log;
    bool after = false;
    loop.post([] { throw std::runtime_error("boom"); });
    // A thrown value that is not a std::exception is caught too and logged as an unknown
    // exception.
    loop.postDelayed(0.5, [] { throw 42; });
    loop.postDelayed(1.0, [&] { after = true; });
    loop.runFor(1.0);
    EXPECT_TRUE(after);
    EXPECT_TRUE(log.contains("boom"));
    EXPECT_TRUE(log.contains("unknown exception"));
}

TEST_F(RunLoopTest, RunUntilStopsAtPredicateOrLimit) {
    bool flag = false;
    loop.postDelayed(2.0, [&] { flag = true; });
    // When the limit passes before the predicate holds, runUntil returns false and leaves the
    // clock at the limit.
    EXPECT_FALSE(loop.runUntil([&] { return flag; }, 1.5));
    EXPECT_DOUBLE_EQ(clock.now(), 1.5);
    EXPECT_TRUE(loop.runUntil([&] { return flag; }, 10.0));
    EXPECT_DOUBLE_EQ(clock.now(), 2.0);  // stops at once, not at the limit
}

TEST_F(RunLoopTest, TasksPostedFromOtherThreadsRunOnTheLoop) {
    std::atomic<int> ran{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) loop.post([&] { ++ran; });
        });
    for (auto& t : threads) t.join();
    // runFor(0.0) runs tasks already queued without moving time.
    loop.runFor(0.0);
    EXPECT_EQ(ran.load(), 200);
}

TEST_F(RunLoopTest, ManualClockWaitsForOutsideWorkBeforeATimeOut) {
    // The answer is on its way from another thread; the 30 s time-out must not overtake it.
    std::string outcome;
    loop.postDelayed(30.0, [&] { if (outcome.empty()) outcome = "timeout"; });
    // While the external-work count is above zero, the manual clock does not jump to the 30 s
    // deadline. The loop waits in real time for the worker's post, and the clock stays at 0.
    loop.beginExternalWork();
    std::thread worker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        loop.post([&] { if (outcome.empty()) outcome = "answer"; });
        // The work ends after the post, so the answer is queued before the loop may advance time.
        loop.endExternalWork();
    });
    EXPECT_TRUE(loop.runUntil([&] { return !outcome.empty(); }, 60.0));
    worker.join();
    EXPECT_EQ(outcome, "answer");
    EXPECT_DOUBLE_EQ(clock.now(), 0.0);
}

TEST_F(RunLoopTest, StuckOutsideWorkCostsOneWaitPerRun) {
    base::Log::Capture log;
    // Sets how long the loop waits in real time for outside work before it logs and advances
    // anyway.
    loop.setExternalWorkWait(0.05);
    int ticks = 0;
    auto timer = loop.scheduleTimer(1.0, true, [&] { ++ticks; });
    loop.beginExternalWork();  // never ends
    auto start = std::chrono::steady_clock::now();
    loop.runFor(20.0);
    // All 20 ticks come, although the work never ends, and the run takes well under 500 ms, so the
    // 0.05 s wait is not paid before each tick.
    EXPECT_EQ(ticks, 20);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_TRUE(log.contains("did not answer in time"));
    // Balances the begin above and sets the wait back to 5 s.
    loop.endExternalWork();
    loop.setExternalWorkWait(5.0);
}

TEST_F(RunLoopTest, RealClockBlocksUntilAPostOrDeadline) {
    // With the real clock the loop blocks until another thread posts or the next deadline comes.
    clock.useReal();
    bool fired = false, posted = false;
    loop.postDelayed(0.05, [&] { fired = true; });
    std::thread poster([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        loop.post([&] { posted = true; });
    });
    EXPECT_TRUE(loop.runUntil([&] { return fired && posted; }, 5.0));
    poster.join();

    // run() has no limit, so the quit must reach the loop as a posted task from another thread.
    std::thread quitter([&] { loop.post([&] { loop.quit(); }); });
    loop.run();  // returns once the posted quit runs
    quitter.join();
    clock.useManual();
}

TEST_F(RunLoopTest, ManualWallTimeMovesWithTheClock) {
    // In manual mode wall time advances with the simulated clock, so 90 s of running moves it by
    // exactly 90.
    clock.setManualWallTime(1700000000.0);
    loop.runFor(90.0);
    EXPECT_DOUBLE_EQ(clock.wallTime(), 1700000090.0);
}

TEST_F(RunLoopTest, PendingWorkAndNextTimer) {
    EXPECT_FALSE(loop.hasPendingTasks());
    EXPECT_LT(loop.nextTimerIn(), 0);
    auto timer = loop.scheduleTimer(2.0, false, [] {});
    bool ran = false;
    loop.post([&] { ran = true; });
    EXPECT_TRUE(loop.hasPendingTasks());
    // nextTimerIn gives the seconds until the earliest valid timer, or a negative number when none
    // is left.
    EXPECT_DOUBLE_EQ(loop.nextTimerIn(), 2.0);
    loop.runPending();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(loop.hasPendingTasks());
    EXPECT_DOUBLE_EQ(clock.now(), 0.0);  // runPending never moves the clock
    timer->invalidate();
    EXPECT_LT(loop.nextTimerIn(), 0);
}

TEST_F(RunLoopTest, EndlessRepostingDoesNotHang) {
    base::Log::Capture log;
    // Each run of this task posts the task again, so the queue never empties.
    std::function<void()> again = [&] { loop.post(again); };
    loop.post(again);
    loop.runFor(1.0);
    // Under the manual clock the loop notices the endless re-posting, logs it and returns instead
    // of spinning forever.
    EXPECT_TRUE(log.contains("re-posting"));

    clock.useReal();
    loop.runFor(0.01);  // returns although every task posts another
    // reset clears the re-posting task still queued before the test returns to the manual clock.
    loop.reset();
    clock.useManual();
}

TEST_F(RunLoopTest, DispatchQueuesAndSemaphore) {
    base::Semaphore done;
    std::atomic<bool> onMain{true};
    std::atomic<int> mainRan{0};
    base::DispatchQueue::global().async([&] {
        // Work on the global queue runs off the main thread, while main().async queues onto the
        // loop, which runs only when the test drives it with runFor.
        onMain = base::DispatchQueue::isMainThread();
        base::DispatchQueue::main().async([&] { mainRan = base::DispatchQueue::isMainThread() ? 1 : -1; });
        done.signal();
    });
    EXPECT_TRUE(done.waitFor(5.0));
    EXPECT_FALSE(onMain.load());
    loop.runFor(0.0);
    EXPECT_EQ(mainRan.load(), 1);

    // Background work finishing later in real time still beats a manual-clock time-out.
    std::string outcome;
    loop.postDelayed(10.0, [&] { if (outcome.empty()) outcome = "timeout"; });
    base::DispatchQueue::global().async([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        base::DispatchQueue::main().async([&] { if (outcome.empty()) outcome = "done"; });
    });
    // The outcome shows that the loop waited for the background task before jumping to the 10 s
    // deadline.
    loop.runFor(10.0);
    EXPECT_EQ(outcome, "done");

    bool late = false;
    // asyncAfter on the main queue is a delayed post on the loop: at 0.9 s it is not yet due, and
    // 0.1 s more makes it due.
    base::DispatchQueue::main().asyncAfter(1.0, [&] { late = true; });
    loop.runFor(0.9);
    EXPECT_FALSE(late);
    loop.runFor(0.1);
    EXPECT_TRUE(late);
}

TEST(SemaphoreTest, CountsAndTimesOut) {
    // A starting count of 1 lets the first waitFor(0.0) succeed at once, and the next wait times
    // out.
    base::Semaphore s(1);
    EXPECT_EQ(s.count(), 1);
    EXPECT_TRUE(s.waitFor(0.0));
    EXPECT_FALSE(s.waitFor(0.02));
    std::thread t([&] { s.signal(); });
    s.wait();
    t.join();
    EXPECT_EQ(s.count(), 0);
    // A negative timeout with a count of zero returns false.
    EXPECT_FALSE(s.waitFor(-1.0));
}

}  // namespace

namespace {

// A waiter that owns its semaphore destroys it as soon as wait() returns; the signaller must
// be done with it by then (a sanitizer build reports the use after free otherwise).
TEST(SemaphoreTest, AWaiterMayDestroyItsSemaphoreAsSoonAsItWakes) {
    // The 500 rounds give the race between signal() returning and the waiter freeing the semaphore
    // many chances to show.
    for (int i = 0; i < 500; ++i) {
        auto owned = std::make_unique<base::Semaphore>();
        base::Semaphore* semaphore = owned.get();
        std::thread signaller([semaphore] { semaphore->signal(); });
        owned->wait();
        owned.reset();
        signaller.join();
    }
}

}  // namespace
