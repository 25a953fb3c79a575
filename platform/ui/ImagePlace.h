#pragma once
#include "platform/ui/Geometry.h"

namespace ui {

class View;

// The pixels a picture is drawn on, so that decoding makes it no larger than they need: filled,
// the picture covers them (aspect fill, a thumbnail); else it fits inside them (aspect fit).
// An empty place is the largest any screen shows: the main screen zoomed 3x, fitted (the image
// browser's zoom).
struct ImagePlace {
    Size pixels;
    bool fill = true;

    // The pixels `view`'s bounds cover on the main screen, filled.
    static ImagePlace of(const View& view);
};

}  // namespace ui
