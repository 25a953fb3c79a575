#pragma once

namespace ui {

// Horizontal alignment of text in its rectangle; natural is left for the scripts the app shows.
enum class TextAlignment { left, center, right, justified, natural };

}  // namespace ui
