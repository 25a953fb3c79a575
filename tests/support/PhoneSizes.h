#pragma once
#include "platform/ui/Geometry.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

// The three phone screens every screen is checked at.
inline constexpr std::array<ui::Size, 3> kPhoneSizes{ui::Size{320, 480}, ui::Size{375, 667}, ui::Size{414, 736}};

inline std::string phoneSizeName(const ui::Size& size) {
    return std::to_string(static_cast<int>(size.width)) + "x" + std::to_string(static_cast<int>(size.height));
}

// Parameterised suites over kPhoneSizes: tests named ".../320x480".
inline std::string phoneSizeTestName(const ::testing::TestParamInfo<ui::Size>& info) {
    return phoneSizeName(info.param);
}

namespace ui {
// Found by GoogleTest through the argument's namespace, so a failing case names its size.
inline void PrintTo(const Size& size, std::ostream* out) { *out << phoneSizeName(size); }
}  // namespace ui
