/*
 * Shows a date as a vertical wheel of rows one step apart, with the chosen date in the centre
 * band. offset_ is the wheel's fractional turn, in rows, away from date_. Dragging sets it
 * directly, rubber-banded past the limits; releases, taps and turnBy animate it on a per-frame
 * timer toward a whole row. When the turn settles, date_ moves by that many steps, offset_ returns
 * to 0, and valueChanged fires if the date changed. A generation counter lets a newer turn or a
 * stop void a pending settle.
 */
#include "platform/ui/DatePicker.h"

#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Timer.h"
#include "platform/ui/Activity.h"
#include "platform/ui/Painter.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace ui {

namespace {
constexpr double kDragSlop = 10;          // points a finger moves before a touch turns the wheel
constexpr double kRubberBand = 0.5;       // share of the finger's travel past a limit
constexpr double kMomentum = 0.1;         // seconds of the release speed the wheel keeps going
constexpr double kStaleRelease = 0.1;     // a finger that stood still this long lifts without speed
constexpr double kFrame = 1.0 / 60;
constexpr double kNoLimit = 1e9;

double now() { return base::Clock::shared().now(); }
}  // namespace

std::shared_ptr<DatePicker> DatePicker::create(Rect frame) { return std::make_shared<DatePicker>(frame); }

// Starts at the current wall-clock time; there are no limits yet to clamp it to.
DatePicker::DatePicker(Rect frame) : Control(frame), date_(base::Clock::shared().wallTime()) {
    setBackgroundColor(Color::whiteColor());
}

DatePicker::~DatePicker() {
    if (timer_) timer_->invalidate();
}

double DatePicker::clamp(double d) const {
    if (minimumDate_ && d < *minimumDate_) d = *minimumDate_;
    if (maximumDate_ && d > *maximumDate_) d = *maximumDate_;
    return d;
}

// The date and dateAndTime modes both turn by a day of 86400 seconds.
double DatePicker::step() const { return mode_ == DatePickerMode::time ? 60 : 86400; }

const char* DatePicker::pattern() const {
    switch (mode_) {
        case DatePickerMode::date: return "%Y-%m-%d";
        case DatePickerMode::time: return "%H:%M";
        case DatePickerMode::dateAndTime: return "%Y-%m-%d %H:%M";
    }
    return "%Y-%m-%d";
}

// Sets the date at once and cancels any turn, but sends no valueChanged; selectDate does send it.
void DatePicker::setDate(double d, bool) {
    stopTurning();
    offset_ = 0;
    date_ = clamp(d);
    setNeedsDisplay();
}

void DatePicker::setMinimumDate(std::optional<double> d) {
    minimumDate_ = d;
    // Tightening a limit pulls the current date inside it without sending valueChanged.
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
    stopTurning();
    offset_ = 0;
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
    // strftime returns 0 when the text would not fit in 64 bytes, which yields an empty string.
    size_t n = std::strftime(buf, sizeof buf, pattern, &tm);
    return std::string(buf, n);
}

std::string DatePicker::dateText() const { return formatLocal(date_, pattern()); }

// --- the wheel's limits

double DatePicker::lowestRow() const {
    // The lowest whole row still at or after the minimum: a minimum 2.5 days back gives ceil(-2.5)
    // = -2. The 1e-9 keeps a noisy -2.9999999999 at -3 rather than -2.
    return minimumDate_ ? std::ceil((*minimumDate_ - date_) / step() - 1e-9) : -kNoLimit;
}

double DatePicker::highestRow() const {
    return maximumDate_ ? std::floor((*maximumDate_ - date_) / step() + 1e-9) : kNoLimit;
}

double DatePicker::banded(double raw) const {
    double lo = lowestRow(), hi = highestRow();
    // Past a limit the wheel moves half as far as the finger: 2 rows beyond the highest row shows
    // as 1.
    if (raw < lo) return lo - (lo - raw) * kRubberBand;
    if (raw > hi) return hi + (raw - hi) * kRubberBand;
    return raw;
}

// --- turning

void DatePicker::turnBy(int rows) {
    // A turn already running continues from its target, so two quick turnBy(1) calls end two rows
    // on.
    double from = timer_ ? turnTo_ : std::round(offset_);
    turnTo(std::clamp(from + rows, lowestRow(), highestRow()));
}

void DatePicker::turnTo(double row) {
    stopTurning();
    turnFrom_ = offset_;
    turnTo_ = row;
    turnStart_ = now();
    double distance = std::abs(row - offset_);
    // 0.25 s plus 0.04 s per row, capped at 0.8 s: 5 rows take 0.45 s, and 14 rows or more take
    // 0.8 s.
    turnDuration_ = std::clamp(0.25 + 0.04 * distance, 0.25, 0.8);
    // The settle posted below carries this generation; stopTurning or a later turn bumps it, so a
    // stale settle returns early.
    unsigned generation = ++generation_;
    std::weak_ptr<DatePicker> weak = sharedAs<DatePicker>();
    // A zero-distance turn, or one where sharedAs gives no picker, settles at once without
    // animating.
    if (distance < 1e-9 || weak.expired()) {
        settled(generation);
        return;
    }
    // A frame past the end, so that a loop waiting for stillness sees the value settled.
    Activity::hold(turnDuration_ + kFrame, "the date wheel turning");
    timer_ = base::RunLoop::main().scheduleTimer(kFrame, true, [weak] {
        if (auto s = weak.lock()) s->tick();
    });
    // The settle is posted apart from the frame timer, so the final row is applied even if no tick
    // lands exactly at the end.
    base::RunLoop::main().postDelayed(turnDuration_, [weak, generation] {
        if (auto s = weak.lock()) s->settled(generation);
    });
}

void DatePicker::tick() {
    double u = std::clamp((now() - turnStart_) / turnDuration_, 0.0, 1.0);
    // Cubic ease-out: halfway through the time, the wheel has covered 1 - 0.5^3 = 87.5% of the
    // distance.
    double eased = 1 - std::pow(1 - u, 3);
    offset_ = turnFrom_ + (turnTo_ - turnFrom_) * eased;
    setNeedsDisplay();
}

void DatePicker::settled(unsigned generation) {
    if (generation != generation_) return;
    stopTurning();
    double rows = std::round(turnTo_);
    offset_ = 0;
    double old = date_;
    // The date moves by whole steps and is clamped again; offset_ was reset to 0 because date_ now
    // carries the turn.
    date_ = clamp(date_ + rows * step());
    setNeedsDisplay();
    if (date_ != old) sendActionsForControlEvents(ControlEvent::valueChanged);
}

void DatePicker::stopTurning() {
    // Bumping the generation voids any settle still pending.
    ++generation_;
    if (timer_) timer_->invalidate();
    timer_.reset();
}

// --- the finger

void DatePicker::touchesBegan(const Touches& touches) {
    if (touches.empty() || !isEnabled()) return;
    // A finger that stops a moving wheel only catches it; lifting without a drag then snaps to the
    // nearest row instead of acting as a tap.
    caught_ = timer_ != nullptr;
    stopTurning();
    tracking_ = true;
    dragging_ = false;
    touchStartY_ = lastY_ = touches.front().y;
    // The drag starts from the current fractional offset, so catching the wheel mid-turn does not
    // make it jump.
    rawAtStart_ = offset_;
    lastTime_ = now();
    velocity_ = 0;
}

void DatePicker::touchesMoved(const Touches& touches) {
    if (touches.empty() || !tracking_) return;
    double y = touches.front().y;
    // Moves under 10 points leave the touch a possible tap; once past that, every move drags, even
    // back inside the slop.
    if (!dragging_ && std::abs(y - touchStartY_) < kDragSlop) return;
    dragging_ = true;
    trackTo(y);
}

void DatePicker::trackTo(double y) {
    double t = now(), dt = t - lastTime_;
    if (dt > 0) {
        double speed = (lastY_ - y) / kRowHeight / dt;
        // Speed is in rows per second, positive when the finger moves up; the 0.7/0.3 blend
        // smooths out uneven move timings.
        velocity_ = 0.7 * speed + 0.3 * velocity_;
        lastTime_ = t;
    }
    lastY_ = y;
    // The finger moving up brings later rows to the centre.
    offset_ = banded(rawAtStart_ + (touchStartY_ - y) / kRowHeight);
    setNeedsDisplay();
}

void DatePicker::touchesEnded(const Touches& touches) {
    if (!tracking_) return;
    tracking_ = false;
    if (dragging_) {
        if (!touches.empty()) trackTo(touches.front().y);
        release();
        return;
    }
    if (caught_ || touches.empty()) {
        turnTo(std::clamp(std::round(offset_), lowestRow(), highestRow()));
        return;
    }
    // A tap on a row above or below the band turns to it.
    double rows = std::round((touches.front().y - bounds().midY()) / kRowHeight);
    // The tap's distance from the centre, rounded to whole rows, is added to the current row and
    // kept within the limits.
    turnTo(std::clamp(std::round(offset_) + rows, lowestRow(), highestRow()));
}

void DatePicker::touchesCancelled(const Touches&) {
    if (!tracking_) return;
    tracking_ = false;
    turnTo(std::clamp(std::round(offset_), lowestRow(), highestRow()));
}

void DatePicker::release() {
    // A finger that rested more than 0.1 s before lifting gives no fling.
    if (now() - lastTime_ > kStaleRelease) velocity_ = 0;
    // Example: a release at 20 rows per second adds 20 * 0.1 = 2 rows before rounding.
    double projected = offset_ + velocity_ * kMomentum;
    // Past a limit it springs back to the last row it may show.
    turnTo(std::clamp(std::round(projected), lowestRow(), highestRow()));
}

// --- drawing

void DatePicker::draw(Painter& painter, const Rect& rect) {
    // The wheel: the row at the centre in the band, its neighbours smaller and fainter; rows
    // the limits exclude in grey.
    Rect b = bounds();
    double mid = b.midY();
    Color line = Color::white(0.8);
    painter.fillRect(Rect(b.x(), mid - kRowHeight / 2, b.width(), 0.5), line);
    painter.fillRect(Rect(b.x(), mid + kRowHeight / 2, b.width(), 0.5), line);
    // Enough rows to cover half the height on each side, plus one, so that rows cut off at the
    // edges are still drawn.
    int reach = static_cast<int>(std::ceil(b.height() / 2 / kRowHeight)) + 1;
    int first = static_cast<int>(std::floor(offset_)) - reach, last = static_cast<int>(std::ceil(offset_)) + reach;
    for (int k = first; k <= last; ++k) {
        double distance = std::abs(k - offset_);
        Rect row(b.x(), mid - kRowHeight / 2 + (k - offset_) * kRowHeight, b.width(), kRowHeight);
        if (row.maxY() < rect.y() || row.y() > rect.maxY() || row.maxY() < b.y() || row.y() > b.maxY()) continue;
        double value = date_ + k * step();
        // A row counts as outside when clamping would move its date.
        bool outside = clamp(value) != value;
        // Rows that may be chosen fade with distance but stay darker than the excluded ones.
        double fade = std::clamp(1 - 0.2 * distance, 0.45, 1.0);
        Color color = outside ? Color::white(0.85) : (distance < 0.5 ? Color::black() : Color::white(0.4, fade));
        Painter::TextStyle style{Font::systemFont(distance < 0.5 ? 21 : 18), color, TextAlignment::center};
        painter.drawText(formatLocal(value, pattern()), row, style);
    }
}

}  // namespace ui
