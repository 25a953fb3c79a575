/*
 * States of refresh headers and footers; only footers enter noMoreData.
 */
#pragma once

namespace ui {

enum class RefreshState { idle, pulling, refreshing, noMoreData };

}  // namespace ui
