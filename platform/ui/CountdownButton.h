#pragma once
#include "platform/base/Timer.h"
#include "platform/ui/Button.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {

// A button that counts down once a second (timed by the main run loop's clock), disabled
// while it counts. The changing rule titles it with the seconds left ("%ds" by default);
// at the end it is enabled again and the finished rule titles it (by default the title it
// had before the count).
class CountdownButton : public Button {
public:
    using ChangingRule = std::function<std::string(CountdownButton&, int secondsLeft)>;
    using FinishedRule = std::function<std::string(CountdownButton&, int totalSeconds)>;
    using TouchedHandler = std::function<void(CountdownButton&, int tag)>;

    static std::shared_ptr<CountdownButton> create(Rect frame = {}, ButtonType type = ButtonType::custom);
    explicit CountdownButton(ButtonType type = ButtonType::custom, Rect frame = {});
    ~CountdownButton() override;
    std::string className() const override { return "CountdownButton"; }

    void setCountDownChanging(ChangingRule rule) { changing_ = std::move(rule); }
    void setCountDownFinished(FinishedRule rule) { finished_ = std::move(rule); }
    // Runs on touch-up-inside with the button's tag.
    void setTouchedHandler(TouchedHandler handler);

    // Starts (or restarts) a count from `seconds` (at least 1).
    void startCountDown(int seconds);
    // Ends the count now, as if it had run out.
    void stopCountDown();
    bool isCounting() const { return counting_; }
    int secondsLeft() const { return left_; }

private:
    void tick();
    void finish();

    ChangingRule changing_;
    FinishedRule finished_;
    TouchedHandler touched_;
    std::shared_ptr<base::Timer> timer_;
    std::string titleBefore_;
    int total_ = 0;
    int left_ = 0;
    bool counting_ = false;
    bool touchedInstalled_ = false;
};

}  // namespace ui
