#pragma once
#include "platform/ui/Control.h"

#include <memory>
#include <optional>
#include <string>

namespace base {
class Timer;
}

namespace ui {

enum class DatePickerMode { time, date, dateAndTime };

// A date wheel: one column of rows a day apart (a minute in time mode), the chosen one in the
// band at the centre. Dates are seconds since 1970, shown in local time.
//
// A person turns it as a phone's wheel: a finger drags it, and on release it keeps moving
// briefly and settles on a whole row; a tap on a row above or below the centre turns to that
// row; turnBy (the window's mouse wheel) turns it by rows. Rows outside the limits are drawn
// grey, a drag past a limit follows the finger half as far, and the wheel springs back to the
// limit. The value changes only once the wheel has settled, with value-changed; the turning
// holds ui::Activity, so automation waits for it. setDate from code clamps and sends nothing.
class DatePicker : public Control {
public:
    static constexpr double kRowHeight = 36;

    static std::shared_ptr<DatePicker> create(Rect frame = {});
    explicit DatePicker(Rect frame = {});
    ~DatePicker() override;
    std::string className() const override { return "DatePicker"; }
    std::string automationText() const override { return dateText(); }

    double date() const { return date_; }
    void setDate(double secondsSince1970, bool animated = false);
    std::optional<double> minimumDate() const { return minimumDate_; }
    void setMinimumDate(std::optional<double> d);
    std::optional<double> maximumDate() const { return maximumDate_; }
    void setMaximumDate(std::optional<double> d);
    DatePickerMode datePickerMode() const { return mode_; }
    void setDatePickerMode(DatePickerMode m);

    // As the user turning the wheel straight to that date: clamped, value-changed at once.
    void selectDate(double secondsSince1970);
    // Turns the wheel by whole rows (positive: later), as notches of a mouse wheel do; a turn
    // under way goes on from where it was heading.
    void turnBy(int rows);
    // Where the wheel stands, in rows from the chosen date (fractions while it moves).
    double wheelOffset() const { return offset_; }
    // A finger on it, or moving by itself towards a row.
    bool isTurning() const { return tracking_ || timer_ != nullptr; }
    // "yyyy-MM-dd", "HH:mm" or "yyyy-MM-dd HH:mm" by mode, local time.
    std::string dateText() const;
    static std::string formatLocal(double secondsSince1970, const char* pattern);

    Size intrinsicContentSize() const override { return {320, 216}; }
    Size sizeThatFits(Size) const override { return {320, 216}; }
    void draw(Painter& painter, const Rect& rect) override;

    void touchesBegan(const Touches& touches) override;
    void touchesMoved(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;
    void touchesCancelled(const Touches& touches) override;

private:
    double clamp(double d) const;
    double step() const;
    const char* pattern() const;
    // The rows the wheel may rest on, from the chosen date.
    double lowestRow() const;
    double highestRow() const;
    // A finger's raw offset with the part past a limit halved.
    double banded(double raw) const;
    void trackTo(double y);
    void release();
    void turnTo(double row);
    void tick();
    void settled(unsigned generation);
    void stopTurning();

    double date_;
    std::optional<double> minimumDate_, maximumDate_;
    DatePickerMode mode_ = DatePickerMode::dateAndTime;

    double offset_ = 0;  // rows from date_ at the centre
    // the finger
    bool tracking_ = false;
    bool dragging_ = false;
    bool caught_ = false;  // the finger stopped a turning wheel: its lift is no tap
    double touchStartY_ = 0;
    double rawAtStart_ = 0;
    double lastY_ = 0;
    double lastTime_ = 0;
    double velocity_ = 0;  // rows a second
    // the turn towards a row
    double turnFrom_ = 0;
    double turnTo_ = 0;
    double turnStart_ = 0;
    double turnDuration_ = 0;
    unsigned generation_ = 0;
    std::shared_ptr<base::Timer> timer_;
};

}  // namespace ui
