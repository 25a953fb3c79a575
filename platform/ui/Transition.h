#pragma once
#include <memory>
#include <string>

namespace ui {

class Image;

// A layer transition: the layer's new content arrives by "fade", "push", "moveIn", "reveal",
// "cube", "rippleEffect", ... from a side ("fromLeft", "fromRight", "fromTop", "fromBottom",
// or empty for none). Both contents are drawn: a side given, the old one leaves as the new one
// comes ("cube" turns them as two faces, narrowing the leaving one); none, the two blend.
class Transition {
public:
    std::string type = "fade";
    std::string subtype;
    double duration = 0.25;
    double beginTime = 0;  // set when added
    // The layer's content as it was when the transition was added: the outgoing face.
    std::shared_ptr<Image> before;

    bool isFinished(double now) const { return now >= beginTime + duration; }
    double progress(double now) const;
};

}  // namespace ui
