#pragma once

namespace ui {

// How a label breaks and shortens text that does not fit.
enum class LineBreakMode { wordWrap, charWrap, clip, truncateHead, truncateTail, truncateMiddle };

}  // namespace ui
