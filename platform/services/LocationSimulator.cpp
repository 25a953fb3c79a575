/*
 * Holds the simulated position behind a mutex and parses text into coordinates. setLocation stores
 * a valid coordinate and then tells every running LocationService to schedule a fix. clearLocation
 * only forgets the position, so services get no further fixes. location hands out a copy taken
 * under the lock.
 */
#include "platform/services/LocationSimulator.h"

#include "platform/base/ResetRegistry.h"
#include "platform/services/LocationService.h"

#include <charconv>
#include <mutex>

namespace services {

namespace {

std::mutex& positionMutex() {
    static std::mutex m;
    return m;
}

std::optional<Coordinate>& position() {
    static std::optional<Coordinate> p;
    return p;
}

// Trims blanks and tabs and allows one leading plus sign, which from_chars does not accept.
// from_chars must then consume the whole rest, so "12.5x" or an empty field gives nothing.
std::optional<double> parseNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    if (text.front() == '+') text.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

bool LocationSimulator::setLocation(Coordinate coordinate) {
    if (!coordinate.isValid()) return false;
    {
        std::lock_guard lock(positionMutex());
        position() = coordinate;
    }
    LocationService::simulatedPositionChanged();
    return true;
}

void LocationSimulator::clearLocation() {
    std::lock_guard lock(positionMutex());
    position().reset();
}

std::optional<Coordinate> LocationSimulator::location() {
    std::lock_guard lock(positionMutex());
    return position();
}

std::optional<Coordinate> LocationSimulator::parse(const std::string& text) {
    std::string_view all(text);
    size_t split = all.find(',');
    // Without a comma, the first blank after the first non-blank character splits the text: " 39.9
    // 116.4" splits at the space after 39.9. With a comma, parseNumber trims the blanks around it.
    if (split == std::string_view::npos) {
        size_t start = all.find_first_not_of(" \t");
        if (start == std::string_view::npos) return std::nullopt;
        split = all.find_first_of(" \t", start);
        if (split == std::string_view::npos) return std::nullopt;
    }
    auto lat = parseNumber(all.substr(0, split));
    auto lon = parseNumber(all.substr(split + 1));
    if (!lat || !lon) return std::nullopt;
    Coordinate c{*lat, *lon};
    // Numbers that parse are still refused when isValid rejects the pair.
    if (!c.isValid()) return std::nullopt;
    return c;
}

}  // namespace services

namespace {

// A reset clears the position, so a service started afterwards gets no fix until a new one is set.
[[maybe_unused]] const bool registeredReset =
    base::ResetRegistry::add("services::LocationSimulator", base::ResetRegistry::Layer::services, [] {
        services::LocationSimulator::clearLocation();
    });

}  // namespace
