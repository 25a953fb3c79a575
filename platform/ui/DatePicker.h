#pragma once
#include "platform/ui/Control.h"

#include <optional>
#include <string>

namespace ui {

enum class DatePickerMode { time, date, dateAndTime };

// A date wheel. Dates are seconds since 1970; shown in local time. A change made by the user
// (or the automation through selectDate) clamps to the limits and sends value-changed;
// setDate from code clamps and sends nothing.
class DatePicker : public Control {
public:
    static std::shared_ptr<DatePicker> create(Rect frame = {});
    explicit DatePicker(Rect frame = {});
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

    // As the user turning the wheels.
    void selectDate(double secondsSince1970);
    // "yyyy-MM-dd", "HH:mm" or "yyyy-MM-dd HH:mm" by mode, local time.
    std::string dateText() const;
    static std::string formatLocal(double secondsSince1970, const char* pattern);

    Size intrinsicContentSize() const override { return {320, 216}; }
    Size sizeThatFits(Size) const override { return {320, 216}; }
    void draw(Painter& painter, const Rect& rect) override;

private:
    double clamp(double d) const;

    double date_;
    std::optional<double> minimumDate_, maximumDate_;
    DatePickerMode mode_ = DatePickerMode::dateAndTime;
};

}  // namespace ui
