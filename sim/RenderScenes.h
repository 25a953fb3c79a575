#pragma once
#include <string>
#include <vector>

namespace ui {
class Automation;
}

// The bench's frames of things in motion on the running app, headless on the virtual clock
// (each figure in ms: the render of one frame at the scale, the app's work between frames not
// counted). Shared by `morvela-sim --bench` and bench/render_bench; each starts and ends on the
// home screen.
class RenderScenes {
public:
    RenderScenes(ui::Automation& automation, double scale) : automation_(automation), scale_(scale) {}

    // Every 60 Hz frame of the typed transition that the last tap of `path` starts (the home
    // grid's cube, the settings' ripple to the map), `times` times over; left again after each.
    std::vector<double> transitionFrames(const std::vector<std::string>& path, int times);
    // The first frame of the screen that the taps in `path` open, once it is still, `times` times.
    std::vector<double> firstRenders(const std::vector<std::string>& path, int times);
    // The order management screen's page on screen holding `orders` orders: each frame scrolls
    // one row further down (rows differ in height).
    std::vector<double> scrollFrames(int orders, int frames);

    static constexpr double frameSeconds = 1.0 / 60;

private:
    double renderMs();

    ui::Automation& automation_;
    double scale_;
};
