#pragma once
#include "platform/ui/View.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class Painter;

// The keys of the on-screen keyboard: where each lies for the active field's keyboard type,
// how they are drawn, and what a finger on them does. The keyboard holds the one instance; it
// lies in no window: the touch dispatcher hands it the touches that land on the keys (points
// in the screen's coordinates, which the renderer also draws the keys in). A key types when
// the finger is lifted on it; a finger sliding off onto another key types that one, as on a
// phone. The letters' shift holds for one letter; "123" turns to the digits and signs,
// "ABC" back.
class KeyboardKeys : public View {
public:
    struct Key {
        std::string title;
        Rect frame;
    };

    static std::shared_ptr<KeyboardKeys> create() { return std::make_shared<KeyboardKeys>(); }
    std::string className() const override { return "Keyboard"; }
    // The key under the finger (once lifted, the key it pressed), so a tap answers which key it
    // was; empty off the keys.
    std::string automationText() const override { return lastTouched_; }

    // The keys of the active field's keyboard in `area`, the panel below any toolbar.
    std::vector<Key> layout(const Rect& area) const;
    // The panel's keys, the pressed one darker.
    void drawKeys(Painter& painter, const Rect& area) const;
    // Changes whenever the keys would draw differently (the frame compares it).
    uint64_t look() const;

    // Back to the letters, unshifted, nothing pressed: each field starts so.
    void resetState();

    void touchesBegan(const Touches& touches) override;
    void touchesMoved(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;
    void touchesCancelled(const Touches& touches) override;

private:
    // The key under a screen point, by its index in layout().
    std::optional<size_t> keyAt(Point screenPoint) const;
    void press(const std::string& title);
    void setPressed(std::optional<size_t> key);

    bool shifted_ = false;
    bool signs_ = false;
    std::optional<size_t> pressed_;
    std::string lastTouched_;
};

}  // namespace ui
