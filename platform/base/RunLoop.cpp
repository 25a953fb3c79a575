/*
 * Runs the main thread's posted tasks and timers against Clock time. Each step takes the oldest
 * posted task, or else the earliest due live timer, and runs it after unlocking, so callbacks may
 * post or schedule. runLoop picks a manual-clock driver or a real-clock driver. The manual driver
 * jumps the clock to the next deadline when nothing is due. The real-clock driver sleeps on the
 * condition variable until a deadline, a post, wake() or quit(). Outside-work counting makes the
 * manual driver pause in real time for completions from other threads.
 */
#include "platform/base/RunLoop.h"

#include "platform/base/Clock.h"
#include "platform/base/Log.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <limits>

namespace base {

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();
// A repeating timer with no interval would starve everything else.
constexpr double kMinRepeat = 0.0001;
// The longest single blocking wait; the loop re-checks its state afterwards anyway.
constexpr double kMaxWait = 3600.0;
// Cap on steps run without the clock moving; runPending and the manual driver use it to break a
// task that keeps re-posting itself.
constexpr long kMaxStepsWithoutTime = 1000000;

// An owned entry (a delayed call) is judged through the pointer it holds. Any other entry counts
// only while the caller still holds the timer. Either way the timer must also still be valid.
bool alive(const std::weak_ptr<Timer>& weak, const std::shared_ptr<Timer>& owned) {
    if (owned) return owned->isValid();
    auto t = weak.lock();
    return t && t->isValid();
}

void runGuarded(const std::function<void()>& fn, const char* what) {
    try {
        if (fn) fn();
    } catch (const std::exception& e) {
        Log::write(std::string("RunLoop: ") + what + " threw: " + e.what());
    } catch (...) {
        Log::write(std::string("RunLoop: ") + what + " threw an unknown exception");
    }
}

// Negative waits become zero, and infinite or huge ones become kMaxWait, so an infinite deadline
// still gives a finite wait.
std::chrono::duration<double> waitDuration(double seconds) {
    return std::chrono::duration<double>(std::clamp(seconds, 0.0, kMaxWait));
}
}  // namespace

RunLoop& RunLoop::main() {
    static RunLoop* loop = new RunLoop();  // never destroyed: threads may post during exit
    return *loop;
}

void RunLoop::post(std::function<void()> task) {
    // An empty function is dropped rather than queued, so a step never calls a null task.
    if (!task) return;
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wakeup_.notify_all();
}

void RunLoop::postDelayed(double seconds, std::function<void()> task) {
    if (!task) return;
    // Passed as owned: the caller gets no handle, so the entry itself keeps the timer alive until
    // it fires.
    schedule(std::make_shared<Timer>(seconds, false, std::move(task)), true);
}

std::shared_ptr<Timer> RunLoop::scheduleTimer(double interval, bool repeats, std::function<void()> action) {
    auto timer = std::make_shared<Timer>(interval, repeats, std::move(action));
    schedule(timer, false);
    return timer;
}

void RunLoop::schedule(const std::shared_ptr<Timer>& timer, bool owned) {
    double now = Clock::shared().now();
    {
        std::lock_guard lock(mutex_);
        // The deadline counts from the moment of scheduling. seq records insertion order to break
        // ties between equal deadlines.
        timer->fireDate_ = now + timer->interval_;
        timers_.push_back(Scheduled{timer->fireDate_, seq_++, timer, owned ? timer : nullptr});
    }
    wakeup_.notify_all();
}

double RunLoop::nextDeadlineLocked() const {
    double next = kInf;
    for (const auto& s : timers_)
        if (s.when < next && alive(s.timer, s.owned)) next = s.when;
    return next;
}

bool RunLoop::dueLocked(double now) const {
    for (const auto& s : timers_)
        if (s.when <= now && alive(s.timer, s.owned)) return true;
    return false;
}

bool RunLoop::runOneDueStep(double now) {
    std::function<void()> task;
    std::shared_ptr<Timer> timer;
    {
        std::lock_guard lock(mutex_);
        // Posted tasks go before timers, even overdue ones.
        if (!tasks_.empty()) {
            task = std::move(tasks_.front());
            tasks_.pop_front();
        } else {
            std::erase_if(timers_, [](const Scheduled& s) { return !alive(s.timer, s.owned); });
            auto due = timers_.end();
            for (auto it = timers_.begin(); it != timers_.end(); ++it) {
                if (it->when > now) continue;
                // The earliest deadline wins; equal deadlines go by seq, i.e. by scheduling order.
                if (due == timers_.end() || it->when < due->when || (it->when == due->when && it->seq < due->seq))
                    due = it;
            }
            if (due == timers_.end()) return false;
            Scheduled entry = std::move(*due);
            timers_.erase(due);
            timer = entry.owned ? entry.owned : entry.timer.lock();
            if (!timer) return true;
            if (timer->repeats_) {
                // Keep the period: the next deadline counts from this one, skipping any missed.
                double period = std::max(timer->interval_, kMinRepeat);
                // E.g. period 1, deadline 10, now 12.5: steps = floor(2.5) + 1 = 3, so the next
                // deadline is 13 and the missed 11 and 12 are skipped. Firing on time (now 10)
                // gives steps 1 and deadline 11.
                double steps = std::floor((now - entry.when) / period) + 1.0;
                entry.when += std::max(steps, 1.0) * period;
                entry.seq = seq_++;
                timer->fireDate_ = entry.when;
                timers_.push_back(std::move(entry));
            }
        }
    }
    if (task) {
        runGuarded(task, "a task");
        return true;
    }
    // Run after unlocking, so the action may itself schedule, post or invalidate timers.
    runGuarded(timer->action_, "a timer");
    // A one-shot timer becomes invalid only after its action has run, so isValid() is still true
    // inside the action.
    if (!timer->repeats_) timer->valid_ = false;
    return true;
}

bool RunLoop::runUntil(const std::function<bool()>& predicate, double limitSeconds) {
    return runLoop(&predicate, limitSeconds, false);
}

void RunLoop::runFor(double seconds) { runLoop(nullptr, seconds, false); }

void RunLoop::run() {
    runLoop(nullptr, kInf, true);
    // quit_ is cleared so a later run() blocks again instead of returning at once.
    std::lock_guard lock(mutex_);
    quit_ = false;
}

void RunLoop::runPending() {
    // A task that keeps re-posting itself must not hang the caller.
    for (long i = 0; i < kMaxStepsWithoutTime; ++i)
        if (!runOneDueStep(Clock::shared().now())) return;
    Log::write("RunLoop: runPending stopped after a million steps");
}

bool RunLoop::runLoop(const std::function<bool()>* predicate, double limitSeconds, bool untilQuit) {
    // An empty std::function predicate is treated as none, so it is never called.
    if (predicate && !*predicate) predicate = nullptr;
    double start = Clock::shared().now();
    // A non-positive limit becomes zero, so only what is already due runs; e.g. a limit of -1 from
    // start 5 gives end 5. A NaN limit yields a NaN end, which the next line turns into start.
    double end = untilQuit ? kInf : start + (limitSeconds > 0 ? limitSeconds : 0.0);
    if (std::isnan(end)) end = start;
    bool held = false;
    if (Clock::shared().isManual())
        runManualUntil(predicate, end, untilQuit, held);
    else
        runRealUntil(predicate, end, untilQuit, held);
    return held;
}

void RunLoop::runManualUntil(const std::function<bool()>* predicate, double end, bool untilQuit, bool& held) {
    Clock& clock = Clock::shared();
    // After one fruitless wait, wait again only once the outside work changed; a worker stuck
    // for good must not cost every later step of this run the whole wait.
    bool gaveUpOnExternal = false;
    unsigned long long gaveUpAt = 0;
    double lastNow = clock.now();
    long stepsAtThisTime = 0;
    for (;;) {
        if (predicate && (*predicate)()) {
            held = true;
            return;
        }
        double now = clock.now();
        // The step counter restarts whenever the clock has moved, so only steps at one instant
        // count towards the cap.
        if (now != lastNow) lastNow = now, stepsAtThisTime = 0;
        if (runOneDueStep(now)) {
            // Manual time only moves between steps; a task that re-posts itself forever would
            // otherwise hang the test instead of failing it.
            if (++stepsAtThisTime > kMaxStepsWithoutTime) {
                Log::write("RunLoop: tasks keep re-posting themselves; giving up this run");
                return;
            }
            continue;
        }
        std::unique_lock lock(mutex_);
        if (untilQuit && quit_) return;
        if (!tasks_.empty()) continue;
        // The epoch moved since giving up, meaning some outside work began or ended, so waiting is
        // worth trying again.
        if (gaveUpOnExternal && externalEpoch_ != gaveUpAt) gaveUpOnExternal = false;
        if (externalWork_ > 0 && !gaveUpOnExternal) {
            // A real-time wait. It ends early when a completion is posted, all outside work has
            // ended, wake() is called or quit arrives.
            bool arrived = wakeup_.wait_for(lock, waitDuration(externalWait_), [&] {
                return !tasks_.empty() || externalWork_ == 0 || woken_ || (untilQuit && quit_);
            });
            woken_ = false;
            if (!arrived) {
                gaveUpOnExternal = true;
                gaveUpAt = externalEpoch_;
                Log::write("RunLoop: outside work did not answer in time; moving the clock on");
            }
            continue;
        }
        double next = nextDeadlineLocked();
        // Nothing is runnable now, so the manual clock jumps to the next deadline within the
        // limit. The next pass then finds that timer due.
        if (next <= end) {
            lock.unlock();
            if (next > now) clock.setManualTime(next);
            continue;
        }
        if (untilQuit) {
            // run() with nothing scheduled in range waits in real time for a post, wake or quit,
            // re-checking at least every kMaxWait.
            wakeup_.wait_for(lock, waitDuration(kMaxWait), [&] { return !tasks_.empty() || quit_ || woken_; });
            woken_ = false;
            continue;
        }
        lock.unlock();
        // Work ran out before the limit, and the clock still ends at the limit as if the time had
        // passed. An infinite limit leaves the clock where it is.
        if (end > now && std::isfinite(end)) clock.setManualTime(end);
        held = predicate && (*predicate)();
        return;
    }
}

void RunLoop::runRealUntil(const std::function<bool()>* predicate, double end, bool untilQuit, bool& held) {
    Clock& clock = Clock::shared();
    for (;;) {
        if (predicate && (*predicate)()) {
            held = true;
            return;
        }
        double now = clock.now();
        if (now >= end) {
            // Time is up: finish what is already due, but not what those steps post in turn,
            // so a stream of posts cannot hold the caller past its limit.
            size_t due;
            {
                std::lock_guard lock(mutex_);
                due = tasks_.size();
                for (const auto& t : timers_)
                    if (t.when <= now && alive(t.timer, t.owned)) ++due;
            }
            // Stops early once no step is left or the predicate holds.
            for (size_t k = 0; k < due && runOneDueStep(now); ++k)
                if (predicate && (*predicate)()) break;
            held = predicate && (*predicate)();
            return;
        }
        if (runOneDueStep(now)) continue;
        std::unique_lock lock(mutex_);
        if (untilQuit && quit_) return;
        if (!tasks_.empty()) continue;
        // A consumed wake() only forces another pass round the loop.
        if (woken_) {
            woken_ = false;
            continue;
        }
        // For run() the end is infinite, so only timers bound the wait. With no timer,
        // waitDuration caps it at kMaxWait.
        double wakeAt = std::min(nextDeadlineLocked(), end);
        // A timer scheduled meanwhile also notifies, and the loop then recomputes the deadline.
        wakeup_.wait_for(lock, waitDuration(wakeAt - now), [&] { return !tasks_.empty() || quit_ || woken_; });
    }
}

void RunLoop::quit() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wakeup_.notify_all();
}

bool RunLoop::hasPendingTasks() const {
    double now = Clock::shared().now();
    std::lock_guard lock(mutex_);
    return !tasks_.empty() || dueLocked(now);
}

double RunLoop::nextTimerIn() const {
    double now = Clock::shared().now();
    std::lock_guard lock(mutex_);
    double next = nextDeadlineLocked();
    // kInf means no live timer, which is reported as -1. An overdue timer reports 0 rather than a
    // negative value.
    if (next == kInf) return -1.0;
    return std::max(0.0, next - now);
}

double RunLoop::nextOneShotIn() const {
    double now = Clock::shared().now();
    std::lock_guard lock(mutex_);
    double next = kInf;
    for (const auto& s : timers_) {
        // Repeating timers are skipped without ending the scan, so the earliest one-shot among
        // them still wins.
        if (s.when >= next || !alive(s.timer, s.owned)) continue;
        auto timer = s.owned ? s.owned : s.timer.lock();
        if (timer && !timer->repeats()) next = s.when;
    }
    if (next == kInf) return -1.0;
    return std::max(0.0, next - now);
}

void RunLoop::wake() {
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
    }
    wakeup_.notify_all();
}

void RunLoop::reset() {
    std::deque<std::function<void()>> tasks;
    std::vector<Scheduled> timers;
    {
        std::lock_guard lock(mutex_);
        // Dropping owned entries releases delayed-call timers. Timers that callers still hold keep
        // their valid flag; only their loop entry disappears. seq_ and externalEpoch_ keep
        // counting, since they are only compared.
        tasks.swap(tasks_);
        timers.swap(timers_);
        quit_ = false;
        woken_ = false;
        externalWork_ = 0;
        externalWait_ = 5.0;
    }
    // Destroyed outside the lock: a task's captures may post or log while going away.
}

void RunLoop::beginExternalWork() {
    std::lock_guard lock(mutex_);
    // Every begin and every end bumps the epoch, so a manual run that gave up waiting notices new
    // activity.
    ++externalWork_;
    ++externalEpoch_;
}

void RunLoop::endExternalWork() {
    {
        std::lock_guard lock(mutex_);
        // An unmatched end is ignored rather than letting the count go negative.
        if (externalWork_ > 0) --externalWork_;
        ++externalEpoch_;
    }
    // Notifies so that a manual run waiting on outside work re-checks its condition.
    wakeup_.notify_all();
}

double RunLoop::externalWorkWait() const {
    std::lock_guard lock(mutex_);
    return externalWait_;
}

void RunLoop::setExternalWorkWait(double seconds) {
    std::lock_guard lock(mutex_);
    // Zero, negative or NaN becomes zero; a manual run then gives up at once and moves the clock.
    externalWait_ = seconds > 0 ? seconds : 0.0;
}

int RunLoop::externalWorkCount() const {
    std::lock_guard lock(mutex_);
    return externalWork_;
}

}  // namespace base
