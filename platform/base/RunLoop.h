#pragma once
#include "platform/base/Timer.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace base {

// The main thread's loop: posted tasks (any thread may post), delayed calls and timers,
// all timed by Clock. With a manual clock, runFor() advances the clock itself and fires due
// timers in deadline order. A task that throws is logged and the loop goes on.
class RunLoop {
public:
    static RunLoop& main();

    void post(std::function<void()> task);
    void postDelayed(double seconds, std::function<void()> task);
    // The loop keeps only a weak reference: the caller owns the timer.
    std::shared_ptr<Timer> scheduleTimer(double interval, bool repeats, std::function<void()> action);

    // Runs tasks and timers until the predicate holds (checked after each step) or the limit
    // (seconds of Clock time) passes; answers whether the predicate held.
    bool runUntil(const std::function<bool()>& predicate, double limitSeconds);
    void runFor(double seconds);
    // Runs everything already due (tasks and timers), without moving a manual clock.
    void runPending();
    // Blocks until quit() (the simulator's main loop).
    void run();
    void quit();

    // Posted tasks waiting, or a live timer already due.
    bool hasPendingTasks() const;
    // Seconds until the next live timer fires; negative when none.
    double nextTimerIn() const;
    // The same for timers that fire once (delayed calls): repeating ones left out.
    double nextOneShotIn() const;
    // Wakes a blocking run() (e.g. from a window event source).
    void wake();

    // Drops every task and timer and forgets outside work (tests start clean).
    void reset();

    // Work running off the main thread that will post its completion here (a network
    // request, a background upload). While any is outstanding, a manual-clock runUntil/runFor
    // waits in real time (up to externalWorkWait()) for that post before it moves the clock,
    // so a time-out timer cannot overtake an answer that is already on its way.
    void beginExternalWork();
    void endExternalWork();  // call after posting the completion
    int externalWorkCount() const;
    double externalWorkWait() const;
    void setExternalWorkWait(double seconds);  // default 5 s of real time

private:
    RunLoop() = default;
    struct Scheduled {
        double when;
        unsigned long long seq;
        std::weak_ptr<Timer> timer;
        std::shared_ptr<Timer> owned;  // delayed calls own their timer
    };
    bool runOneDueStep(double now);
    void schedule(const std::shared_ptr<Timer>& timer, bool owned);
    bool runLoop(const std::function<bool()>* predicate, double limitSeconds, bool untilQuit);
    void runManualUntil(const std::function<bool()>* predicate, double end, bool untilQuit, bool& held);
    void runRealUntil(const std::function<bool()>* predicate, double end, bool untilQuit, bool& held);
    double nextDeadlineLocked() const;  // earliest live timer; +inf when none
    bool dueLocked(double now) const;

    mutable std::mutex mutex_;
    std::condition_variable wakeup_;
    std::deque<std::function<void()>> tasks_;
    std::vector<Scheduled> timers_;
    unsigned long long seq_ = 0;
    bool quit_ = false;
    bool woken_ = false;
    int externalWork_ = 0;
    unsigned long long externalEpoch_ = 0;  // moves on every begin/end
    double externalWait_ = 5.0;
};

}  // namespace base
