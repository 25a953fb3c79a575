#pragma once
#include "platform/ui/View.h"

namespace ui {

// A view laid over others (alerts, overlays) that swallows every touch, so what it covers
// cannot be used while it stands.
class CoverView : public View {
public:
    using View::View;
    void touchesBegan(const Touches&) override {}
    void touchesMoved(const Touches&) override {}
    void touchesEnded(const Touches&) override {}
    void touchesCancelled(const Touches&) override {}
};

}  // namespace ui
