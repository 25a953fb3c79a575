/*
 * Reads one integer setting in whichever form it was stored: an integer, a double whose whole part
 * fits a long long, or text read through the store's integer reader. Each write and removal is
 * synchronised at once.
 */
#include "net/SessionInteger.h"

#include "platform/base/Json.h"
#include "platform/base/Str.h"
#include "platform/base/UserDefaults.h"

#include <cmath>

std::optional<long long> SessionInteger::value() const {
    base::Json stored = base::UserDefaults::standard().objectForKey(key_);
    if (stored.is_number_integer()) return stored.get<long long>();
    if (stored.is_number()) {
        double number = stored.get<double>();
        // The cast truncates toward zero, so 3.9 reads as 3. The 9.2e18 bound stays below
        // LLONG_MAX (about 9.22e18), so the cast cannot overflow. NaN and infinities give none.
        if (std::isfinite(number) && std::abs(number) < 9.2e18) return static_cast<long long>(number);
        return std::nullopt;
    }
    // Text is converted by the settings store rather than parsed here.
    if (stored.is_string()) return base::UserDefaults::standard().integerForKey(key_);
    return std::nullopt;
}

std::string SessionInteger::text(const std::string& fallback) const {
    auto stored = value();
    // A stored 0 gives "0", not the fallback.
    return stored ? std::to_string(*stored) : fallback;
}

void SessionInteger::set(long long value) const {
    auto& defaults = base::UserDefaults::standard();
    defaults.setInteger(key_, value);
    defaults.synchronize();
}

void SessionInteger::remove() const {
    auto& defaults = base::UserDefaults::standard();
    defaults.removeObjectForKey(key_);
    defaults.synchronize();
}
