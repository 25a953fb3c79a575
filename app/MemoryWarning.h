#pragma once
#include <string>

namespace ui {
class ViewController;
}

// What every screen does from its didReceiveMemoryWarning, after the inherited work: on
// systems 6.0 and later drop the view while it is off screen (the controller builds it again
// on its next use), then log the screen's line whether or not the view went.
class MemoryWarning {
public:
    static void apply(ui::ViewController& screen, const std::string& line);
    // The part without the log line; true when the view was released.
    static bool releaseViewIfOffScreen(ui::ViewController& screen);
};
