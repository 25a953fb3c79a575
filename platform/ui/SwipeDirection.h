#pragma once

namespace ui {

// The way the finger moves on the screen (left: the content moves left, showing what lies right).
enum class SwipeDirection { left, right, up, down };

}  // namespace ui
