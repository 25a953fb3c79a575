#pragma once
#include "platform/ui/Geometry.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {

class Image;
class Painter;
class Surface;
class View;

// Draws a view tree (normally the window) as it looks now: layout is brought up to date, then
// each visible view is drawn with its presentation values (running animations interpolated at
// the clock's time): transform, alpha, clipping and masks, background, corner radius, border,
// its own content, then its subviews; the keyboard panel and the status bar strip go on top.
class Renderer {
public:
    // Draws `root` into a new surface of root's bounds size at `scale`.
    static std::shared_ptr<Surface> render(View& root, double scale = 2);
    static void renderInto(View& root, Painter& painter);
    static bool renderToPNG(View& root, const std::string& path, double scale = 2);
    // The view's own drawing and subviews as they show now, without the keyboard and status bar,
    // at the screen's scale; nothing for an empty view.
    static std::shared_ptr<Image> snapshotContent(View& view);

    // Draws the status bar over the top 20 points of the root (the window installs it).
    using OverlayDrawer = std::function<void(Painter&, const Rect& rootBounds)>;
    static void setStatusBarDrawer(OverlayDrawer drawer);
    // Draws the keyboard panel when the keyboard is up (on by default).
    static void setDrawsKeyboard(bool on);

    // One view and its subtree, in the painter's current coordinates (the view's superview's).
    static void drawView(View& view, Painter& painter, double now);
    static void drawKeyboard(Painter& painter, const Rect& rootBounds, const View& root);
};

}  // namespace ui
