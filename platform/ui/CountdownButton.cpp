/*
 * Runs a once-a-second countdown on a button. startCountDown saves the normal title, disables the
 * button, shows the first value and schedules a repeating main-run-loop timer. The timer reaches
 * tick through a weak pointer, and tick lowers the count and retitles until it hits zero. finish
 * then stops the timer, re-enables the button and sets the finished title.
 */
#include "platform/ui/CountdownButton.h"

#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"

#include <algorithm>

namespace ui {

std::shared_ptr<CountdownButton> CountdownButton::create(Rect frame, ButtonType type) {
    return std::make_shared<CountdownButton>(type, frame);
}

CountdownButton::CountdownButton(ButtonType type, Rect frame) : Button(type, frame) {}

CountdownButton::~CountdownButton() {
    if (timer_) timer_->invalidate();
}

void CountdownButton::setTouchedHandler(TouchedHandler handler) {
    touched_ = std::move(handler);
    // Only the first call installs the action; later calls just replace the handler it reads.
    if (touchedInstalled_) return;
    touchedInstalled_ = true;
    // The button owns the action, so `this` is alive whenever it runs.
    addAction(
        [this](Control&) {
            if (!touched_) return;
            // The copy lets the handler call setTouchedHandler while it runs.
            auto handler = touched_;
            try {
                handler(*this, tag());
            } catch (const std::exception& e) {
                // A std::exception is logged rather than escaping into the control's action
                // dispatch.
                base::Log::write(std::string("countdown button handler failed: ") + e.what());
            }
        },
        ControlEvent::touchUpInside);
}

void CountdownButton::startCountDown(int seconds) {
    if (timer_) timer_->invalidate();
    // On a restart, the title saved by the first count is kept, not the countdown text now shown.
    if (!counting_) titleBefore_ = titleForState(ControlState::normal).value_or("");
    // Zero or negative counts become 1: startCountDown(0) shows "1s" and finishes at the first
    // tick.
    total_ = std::max(1, seconds);
    left_ = total_;
    counting_ = true;
    setEnabled(false);
    setTitle(changing_ ? changing_(*this, left_) : std::to_string(left_) + "s");
    std::weak_ptr<Responder> weakSelf = weak_from_this();
    timer_ = base::RunLoop::main().scheduleTimer(1.0, true, [weakSelf] {
        // Casts because weak_from_this yields a Responder; once the button is destroyed the lock
        // fails and the tick is skipped.
        if (auto self = std::dynamic_pointer_cast<CountdownButton>(weakSelf.lock())) self->tick();
    });
}

void CountdownButton::tick() {
    if (!counting_) return;
    --left_;
    if (left_ <= 0) {
        finish();
        return;
    }
    setTitle(changing_ ? changing_(*this, left_) : std::to_string(left_) + "s");
}

void CountdownButton::stopCountDown() {
    if (counting_) finish();
}

void CountdownButton::finish() {
    if (timer_) timer_->invalidate();
    timer_.reset();
    counting_ = false;
    left_ = 0;
    setEnabled(true);
    setTitle(finished_ ? finished_(*this, total_) : titleBefore_);
}

}  // namespace ui
