#pragma once
#include <string>

namespace ui {

// A layer transition: the layer's new content arrives by "fade", "push", "moveIn", "reveal",
// "cube", "rippleEffect", ... from a side ("fromLeft", "fromRight", "fromTop", "fromBottom",
// or empty for none). Drawn as a slide (a side given) or a fade (none).
class Transition {
public:
    std::string type = "fade";
    std::string subtype;
    double duration = 0.25;
    double beginTime = 0;  // set when added

    bool isFinished(double now) const { return now >= beginTime + duration; }
    double progress(double now) const;
};

}  // namespace ui
