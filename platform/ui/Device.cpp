/*
 * Keeps one process-wide Device, built on first use, and reads its version string as a float.
 */
#include "platform/ui/Device.h"

#include "platform/base/Str.h"

namespace ui {

Device& Device::current() {
    static Device device;
    return device;
}

float Device::systemVersionFloat() const { return base::Str::floatValue(systemVersion_); }

}  // namespace ui
