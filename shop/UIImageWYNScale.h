#pragma once
#include "platform/ui/Geometry.h"

namespace ui {
class Image;
}

// The size a picture takes on the screen when it fits it whole: scaled by the smaller of the
// two screen-to-picture ratios, up or down, aspect kept. Zero for an empty picture.
ui::Size wyn_getSizeAfterFit(const ui::Image& image);
ui::Size wyn_getSizeAfterFit(ui::Size picture, ui::Size screen);
