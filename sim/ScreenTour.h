#pragma once
#include <memory>
#include <string>
#include <vector>

namespace ui {
class Automation;
class Window;
}  // namespace ui

// The bench's walk through the app: every screen the home grid and the settings open, as far
// as they exist, each measured for its first render and its render time at the scale, for a
// press (touch down: the control's highlight) to the next frame and for tap to the next frame
// on its main control, then left again. Starts and ends on the home screen.
class ScreenTour {
public:
    struct Figures {
        std::string screen;
        std::string control;       // what the tap figure tapped; empty when nothing could be
        std::string pressed;       // what the press figure pressed (the bar's back button: "back")
        double firstRender = 0;      // ms, the first frame once the screen is still
        std::vector<double> render;  // ms, the frames after it
        std::vector<double> press;   // ms
        std::vector<double> tap;     // ms
    };

    ScreenTour(ui::Automation& automation, double scale, int repetitions)
        : automation_(automation), scale_(scale), repetitions_(repetitions) {}

    // The screen showing now; `control` is the text of its main control (empty: the first
    // enabled control below the navigation bar).
    Figures measure(const std::string& screen, const std::string& control = {});
    // The home grid's entries and the settings' rows that open a screen.
    std::vector<Figures> visitAll();

    static std::vector<std::string> homeEntries();
    static std::vector<std::string> settingsRows();

    // Taps `text`; true when another screen came up (then left with leave()).
    bool open(const std::string& text);
    void leave();

private:
    void measurePress(Figures& figures);
    std::shared_ptr<void> topScreen() const;

    ui::Automation& automation_;
    double scale_;
    int repetitions_;
};
