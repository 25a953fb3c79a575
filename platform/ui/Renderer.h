#pragma once
#include "platform/ui/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace ui {

class Image;
class Painter;
class Surface;
class View;

// Draws a view tree (normally the window) as it looks now: layout is brought up to date, then
// each visible view is drawn with its presentation values (running animations interpolated at
// the clock's time): transform, alpha, clipping and masks, background, corner radius, border,
// its own content (the layer's kept picture), then its subviews; the keyboard panel and the
// status bar strip go on top.
class Renderer {
public:
    // The root's whole frame at `scale`, root's bounds size. Only what changed since the root's
    // last frame is painted again (see Compositor); the surface is the root's until the next
    // frame, which leaves a surface still held by the caller as it was.
    static std::shared_ptr<Surface> render(View& root, double scale = 2);
    // What the last render of `root` painted, in its points (all of it the first time).
    static std::vector<Rect> lastDamage(View& root);
    // Draws all of `root` into the painter.
    static void renderInto(View& root, Painter& painter);
    // The laid-out root at the clock's time `now`, leaving out the subtrees whose painted `areas`
    // (in the root's points) miss `damaged`: the compositor's repaint of part of a frame.
    using PaintedAreas = std::unordered_map<const View*, Rect>;
    static void renderDamaged(View& root, Painter& painter, const PaintedAreas& areas, const Rect& damaged, double now,
                              bool atRest);
    static bool renderToPNG(View& root, const std::string& path, double scale = 2);
    // The view's own drawing and subviews as they show now, without the keyboard and status bar,
    // at the screen's scale; nothing for an empty view.
    static std::shared_ptr<Image> snapshotContent(View& view);

    // Draws the status bar over the top 20 points of the root (the window installs it); `look`
    // changes whenever what it draws does.
    using OverlayDrawer = std::function<void(Painter&, const Rect& rootBounds)>;
    static void setStatusBarDrawer(OverlayDrawer drawer, std::function<uint64_t()> look = {});
    // The keyboard panel and the status bar as they would be drawn over `root`: where, and a
    // key of what they show (0: nothing).
    struct Overlay {
        Rect area;
        uint64_t look;
    };
    static std::vector<Overlay> overlays(const View& root, const Rect& rootBounds);
    // Draws the keyboard panel when the keyboard is up (on by default).
    static void setDrawsKeyboard(bool on);

    // One view and its subtree, in the painter's current coordinates (the view's superview's).
    static void drawView(View& view, Painter& painter, double now);
    static void drawKeyboard(Painter& painter, const Rect& rootBounds, const View& root);

private:
    static void renderAt(View& root, Painter& painter, double now, bool atRest);
};

}  // namespace ui
