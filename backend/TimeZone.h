#pragma once
#include <optional>
#include <string>

// The one time zone in which the back end writes, shows and filters by its times (order and
// record times, record-number days, the order day filter, the member counts' calendar).
class TimeZone {
public:
    // "" or "local": the machine's local time, as the simulated phone shows it; "UTC" or an
    // offset such as "+08:00", "-0530", "+8". Nothing for other text.
    static std::optional<TimeZone> named(const std::string& name);
    static TimeZone local() { return TimeZone(std::nullopt); }

    // "yyyy-MM-dd HH:mm:ss".
    std::string text(double seconds) const;
    // The start of the calendar day, of the week (from Monday) and of the month holding seconds.
    double dayStart(double seconds) const;
    double weekStart(double seconds) const;
    double monthStart(double seconds) const;
    // The seconds from the start of the day "yyyy-MM-dd" to the start of the next; nothing when
    // the text names no calendar day.
    std::optional<std::pair<double, double>> day(const std::string& text) const;

private:
    explicit TimeZone(std::optional<long> offset) : offset_(offset) {}
    std::optional<long> offset_;  // seconds east of UTC; nothing: the machine's local time
};
