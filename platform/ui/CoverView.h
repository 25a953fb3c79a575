#pragma once
#include "platform/base/Str.h"
#include "platform/ui/View.h"

#include <string>

namespace ui {

// A view laid over others (alerts, overlays) that swallows every touch, so what it covers
// cannot be used while it stands.
class CoverView : public View {
public:
    // A cover's texts often come from a server and may be of any length; it lays out this many
    // characters at most (then "…"), a screenful more than fits.
    static constexpr size_t kMaxShownCharacters = 2000;
    static std::string shownText(const std::string& text) { return base::Str::clipped(text, kMaxShownCharacters); }

    using View::View;
    void touchesBegan(const Touches&) override {}
    void touchesMoved(const Touches&) override {}
    void touchesEnded(const Touches&) override {}
    void touchesCancelled(const Touches&) override {}
};

}  // namespace ui
