#pragma once
#include <memory>
#include <string>
#include <vector>

namespace ui {
class Automation;
class Window;
}  // namespace ui

// The bench's walk through the app: every screen the home grid and the settings open, as far
// as they exist, each measured for its render time at the scale and for tap to the next frame
// on its main control, then left again. Starts and ends on the home screen.
class ScreenTour {
public:
    struct Figures {
        std::string screen;
        std::string control;       // what the tap figure tapped; empty when nothing could be
        std::vector<double> render;  // ms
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

private:
    // Taps `text`; true when another screen came up (then left with leave()).
    bool open(const std::string& text);
    void leave();
    std::shared_ptr<void> topScreen() const;

    ui::Automation& automation_;
    double scale_;
    int repetitions_;
};
