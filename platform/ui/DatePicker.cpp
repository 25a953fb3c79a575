#include "platform/ui/DatePicker.h"

#include "platform/base/Clock.h"
#include "platform/ui/Painter.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace ui {

std::shared_ptr<DatePicker> DatePicker::create(Rect frame) { return std::make_shared<DatePicker>(frame); }

DatePicker::DatePicker(Rect frame) : Control(frame), date_(base::Clock::shared().wallTime()) {
    setBackgroundColor(Color::whiteColor());
}

double DatePicker::clamp(double d) const {
    if (minimumDate_ && d < *minimumDate_) d = *minimumDate_;
    if (maximumDate_ && d > *maximumDate_) d = *maximumDate_;
    return d;
}

void DatePicker::setDate(double d, bool) {
    date_ = clamp(d);
    setNeedsDisplay();
}

void DatePicker::setMinimumDate(std::optional<double> d) {
    minimumDate_ = d;
    date_ = clamp(date_);
    setNeedsDisplay();
}

void DatePicker::setMaximumDate(std::optional<double> d) {
    maximumDate_ = d;
    date_ = clamp(date_);
    setNeedsDisplay();
}

void DatePicker::setDatePickerMode(DatePickerMode m) {
    mode_ = m;
    setNeedsDisplay();
}

void DatePicker::selectDate(double d) {
    double c = clamp(d);
    bool changed = c != date_;
    date_ = c;
    setNeedsDisplay();
    if (changed) sendActionsForControlEvents(ControlEvent::valueChanged);
}

std::string DatePicker::formatLocal(double seconds, const char* pattern) {
    std::time_t t = static_cast<std::time_t>(std::floor(seconds));
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[64];
    size_t n = std::strftime(buf, sizeof buf, pattern, &tm);
    return std::string(buf, n);
}

std::string DatePicker::dateText() const {
    switch (mode_) {
        case DatePickerMode::date: return formatLocal(date_, "%Y-%m-%d");
        case DatePickerMode::time: return formatLocal(date_, "%H:%M");
        case DatePickerMode::dateAndTime: return formatLocal(date_, "%Y-%m-%d %H:%M");
    }
    return {};
}

void DatePicker::draw(Painter& painter, const Rect& rect) {
    // A wheel: the chosen value in the band, its neighbours faded above and below.
    double rowHeight = 36, mid = rect.midY();
    Color line = Color::white(0.8);
    painter.fillRect(Rect(rect.x(), mid - rowHeight / 2, rect.width(), 0.5), line);
    painter.fillRect(Rect(rect.x(), mid + rowHeight / 2, rect.width(), 0.5), line);
    double step = mode_ == DatePickerMode::time ? 60 : 86400;
    const char* pattern = mode_ == DatePickerMode::date ? "%Y-%m-%d" : (mode_ == DatePickerMode::time ? "%H:%M" : "%Y-%m-%d %H:%M");
    for (int i = -2; i <= 2; ++i) {
        Painter::TextStyle style{Font::systemFont(i == 0 ? 21 : 18), i == 0 ? Color::black() : Color::white(0.6, 1 - 0.3 * std::abs(i)),
                                 TextAlignment::center};
        Rect row(rect.x(), mid - rowHeight / 2 + i * rowHeight, rect.width(), rowHeight);
        if (row.maxY() < rect.y() || row.y() > rect.maxY()) continue;
        painter.drawText(formatLocal(date_ + i * step, pattern), row, style);
    }
}

}  // namespace ui
