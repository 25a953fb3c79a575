#pragma once
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace ui {

class Surface;
class View;

// Keeps a root view's last frame and where each view painted in it, so that the next frame
// repaints only the damaged area: where a view was and is when it moved, changed its looks or
// its picture, appeared or went (the keyboard panel and the status bar count as views). The
// whole frame is painted the first time and at a new size or scale. Main thread only.
class Compositor {
public:
    Compositor();
    ~Compositor();
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    // The root as it shows now, in a surface kept for the next frame. A caller still holding the
    // surface of an earlier frame keeps it as it was: the frame is then repainted into a copy.
    std::shared_ptr<Surface> render(View& root, double scale);
    // What the last render repainted: rectangles in the root's points, on whole device pixels.
    const std::vector<Rect>& damage() const { return damage_; }
    // Folds `value` into a key of looks.
    static uint64_t mix(uint64_t seed, uint64_t value);

    // Where one view (or overlay) painted in a frame and everything its painting depends on.
    struct Look {
        AffineTransform toRoot;
        Rect clip;
        double alpha = 1;
        std::optional<Color> background;
        double radius = 0, borderWidth = 0;
        Color borderColor;
        Color shadowColor;
        double shadowOpacity = 0, shadowRadius = 0;
        Size shadowOffset;
        std::optional<Rect> mask;
        bool masks = false;
        uint64_t picture = 0;  // the content picture's serial; 0 when it inks nothing
        // The superviews up to the root and the moves of each among its siblings: a subtree
        // brought to the front or put under another superview shows anew.
        uint64_t lineage = 0;
        double transition = -1;  // a running transition's progress
        uint64_t overlay = 0;  // what an overlay shows
        bool operator==(const Look&) const = default;
    };
    struct Record {
        uint64_t id;
        Rect box;  // in the root's points, on whole device pixels
        Look look;
    };

private:
    struct Walk;
    void collect(View& root, Walk& walk);
    std::vector<Rect> damageAgainst(const std::vector<Record>& now, const Rect& whole) const;

    std::shared_ptr<Surface> surface_;
    std::vector<Record> records_;
    std::vector<Rect> damage_;
};

}  // namespace ui
