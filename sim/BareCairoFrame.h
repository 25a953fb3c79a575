#pragma once
#include "platform/ui/Geometry.h"

// The yardstick for the renderer: one frame of a login-like screen drawn straight with Cairo
// and Pango (background, a logo block, two fields with underlines, a button and three short
// texts), no view tree. Answers the frame's pixel checksum so the work cannot be optimised away.
class BareCairoFrame {
public:
    static unsigned long render(ui::Size points, double scale);
};
