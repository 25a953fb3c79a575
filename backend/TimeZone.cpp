/*
 * Converts between epoch seconds and calendar fields in one zone: a fixed offset east of UTC, or
 * the machine's local time. partsOf and secondsOf are the two directions. With an offset they
 * shift by it and use the UTC routines; without one they use the local-time routines. The public
 * methods split seconds into fields, zero or move some of them, and rebuild seconds, relying on
 * the rebuild to normalise fields that run out of range.
 */
#include "backend/TimeZone.h"

#include <cmath>
#include <ctime>
#include <regex>

namespace {

std::tm partsOf(double seconds, const std::optional<long>& offset) {
    // floor keeps a negative fraction in the earlier second, so -0.5 becomes -1, not 0. With
    // +08:00 (28800), seconds 0 become t = 28800, which gmtime reads as 08:00:00 on the epoch's
    // day.
    std::time_t t = static_cast<std::time_t>(std::floor(seconds)) + offset.value_or(0);
    std::tm parts{};
    if (offset)
        gmtime_r(&t, &parts);
    else
        localtime_r(&t, &parts);
    return parts;
}

// The inverse, normalising fields out of range (a day 0 is the month's eve).
double secondsOf(std::tm parts, const std::optional<long>& offset) {
    if (!offset) {
        // The fields still carry the daylight-saving flag of the instant they came from; -1 makes
        // mktime decide it afresh for the changed wall time.
        parts.tm_isdst = -1;
        return static_cast<double>(std::mktime(&parts));
    }
    // Taking the offset back off: dayStart at +08:00 of seconds 0 yields fields 00:00:00, timegm
    // gives 0, and the result is -28800.
    return static_cast<double>(timegm(&parts) - *offset);
}

}  // namespace

std::optional<TimeZone> TimeZone::named(const std::string& name) {
    if (name.empty() || name == "local") return local();
    if (name == "UTC") return TimeZone(0L);
    // Hours of one or two digits, then optional minutes with or without a colon. "-0530" gives
    // -(5*3600 + 30*60) = -19800, and "+8" gives 28800.
    static const std::regex offset(R"(([+-])(\d{1,2})(?::?(\d{2}))?)");
    std::smatch m;
    if (!std::regex_match(name, m, offset)) return std::nullopt;
    long hours = std::stol(m[2]), minutes = m[3].matched ? std::stol(m[3]) : 0;
    if (hours > 14 || minutes > 59) return std::nullopt;
    long seconds = hours * 3600 + minutes * 60;
    return TimeZone(m[1] == "-" ? -seconds : seconds);
}

std::string TimeZone::text(double seconds) const {
    std::tm parts = partsOf(seconds, offset_);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

double TimeZone::dayStart(double seconds) const {
    std::tm parts = partsOf(seconds, offset_);
    parts.tm_hour = parts.tm_min = parts.tm_sec = 0;
    return secondsOf(parts, offset_);
}

double TimeZone::weekStart(double seconds) const {
    std::tm parts = partsOf(seconds, offset_);
    parts.tm_hour = parts.tm_min = parts.tm_sec = 0;
    // (tm_wday + 6) % 7 counts days since Monday: Sunday (0) goes back 6 and Monday (1) goes back
    // 0. A day of month at or below zero is folded into the month before by the rebuild.
    parts.tm_mday -= (parts.tm_wday + 6) % 7;
    return secondsOf(parts, offset_);
}

double TimeZone::monthStart(double seconds) const {
    std::tm parts = partsOf(seconds, offset_);
    parts.tm_hour = parts.tm_min = parts.tm_sec = 0;
    parts.tm_mday = 1;
    return secondsOf(parts, offset_);
}

std::optional<std::pair<double, double>> TimeZone::day(const std::string& text) const {
    static const std::regex shape(R"((\d{4})-(\d{2})-(\d{2}))");
    std::smatch m;
    if (!std::regex_match(text, m, shape)) return std::nullopt;
    std::tm parts{};
    parts.tm_year = std::stoi(m[1]) - 1900;
    parts.tm_mon = std::stoi(m[2]) - 1;
    parts.tm_mday = std::stoi(m[3]);
    if (parts.tm_mon < 0 || parts.tm_mon > 11 || parts.tm_mday < 1) return std::nullopt;
    double start = secondsOf(parts, offset_);
    // 2026-02-30 would roll over into March: not a calendar day.
    if (partsOf(start, offset_).tm_mday != parts.tm_mday) return std::nullopt;
    // The end is rebuilt the same way from the next day's fields, so in local time the span
    // follows mktime across a daylight-saving change rather than being a fixed 86400.
    parts.tm_mday += 1;
    return std::make_pair(start, secondsOf(parts, offset_));
}
