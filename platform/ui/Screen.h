#pragma once
#include "platform/ui/Geometry.h"

namespace ui {

// The phone's main screen: 375 x 667 points at scale 2 unless the simulator picks another
// model (320 x 480, 414 x 736).
class Screen {
public:
    static Screen& main();

    Rect bounds() const { return Rect(0, 0, size_.width, size_.height); }
    Size size() const { return size_; }
    void setSize(Size size) { size_ = size; }
    double scale() const { return scale_; }
    void setScale(double scale) { scale_ = scale > 0 ? scale : 1; }
    // Back to 375 x 667 at scale 2 (tests).
    void reset();

private:
    Screen() = default;
    Size size_{375, 667};
    double scale_ = 2;
};

}  // namespace ui
