#pragma once
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <memory>

namespace ui {
class Image;
}

namespace services {

// How the scanner's view looks: the scan frame's place and size, the dimmed area around it,
// the frame's outline and corner marks, and the animation inside it.
struct ScanViewStyle {
    enum class CornerPlacement { inner, outer, on };  // corner marks inside, outside or on the outline
    enum class AnimationStyle { none, lineMove, netGrid };

    // The frame's centre sits this far above the view's centre.
    double centerUpOffset = 44;
    // The frame's left and right sides are this far from the view's edges.
    double sideOffset = 60;
    double widthToHeightRatio = 1;
    // The area outside the frame (its alpha is the dimming).
    ui::Color outsideColor = ui::Color::rgba(0, 0, 0, 0.5);
    bool showsOutline = true;
    ui::Color outlineColor = ui::Color::whiteColor();
    CornerPlacement cornerPlacement = CornerPlacement::outer;
    double cornerLineWidth = 6;
    double cornerWidth = 24;
    double cornerHeight = 24;
    ui::Color cornerColor = ui::Color::rgb255(0, 167, 231);
    AnimationStyle animationStyle = AnimationStyle::lineMove;
    // The picture that moves down the frame; the built-in one of its kind when none is given.
    std::shared_ptr<ui::Image> animationImage;

    // The scan frame inside a view's bounds.
    ui::Rect scanFrame(const ui::Rect& bounds) const;

    // The scanner's own pictures: a grid fading in towards its lower edge, and a bright line.
    static std::shared_ptr<ui::Image> gridImage();
    static std::shared_ptr<ui::Image> lineImage();
};

}  // namespace services
