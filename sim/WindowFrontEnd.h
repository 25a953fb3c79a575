#pragma once
#include "platform/ui/CommandResult.h"
#include "platform/ui/Geometry.h"
#include "sim/SimOptions.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace base {
class Timer;
}
namespace ui {
class Automation;
class TouchDispatcher;
class TwoFingerPinch;
}
class CommandReader;
class SdlLibrary;

// The phone on the desktop (SDL2): the screen rendered at the scale and shown scaled to the
// window, which starts fitted to the display and may be resized (see WindowFit), the mouse as a finger
// (press, drag, release go through the touch dispatcher, so taps, scrolling, swipes and the
// on-screen keyboard's keys behave as on the phone; its wheel turns a date wheel), with Alt
// (Option) held the mouse as two fingers mirrored about the screen's centre that pinch (shown
// as two dots), the computer's keyboard typing into the focused field, and automation commands
// from stdin or --script at the same time. The main run loop drives everything: a 16 ms timer
// pumps SDL's events and redraws when the view tree changed, an animation runs or the fingers
// moved.
class WindowFrontEnd {
public:
    WindowFrontEnd(ui::Automation& automation, const SimOptions& options);
    ~WindowFrontEnd();
    WindowFrontEnd(const WindowFrontEnd&) = delete;
    WindowFrontEnd& operator=(const WindowFrontEnd&) = delete;

    // False with error() when there is no display (or SDL cannot start).
    bool open();
    // Until the window closes or `quit`; answers whether every command succeeded.
    bool run();
    const std::string& error() const { return error_; }

    // One turn of the 16 ms timer: the pending events, then a redraw if anything changed.
    void frame();
    ui::Size windowSize() const;
    SDL_Window* sdlWindow() const { return window_; }
    // Where the screen's frame is drawn, in the drawable's pixels.
    ui::Rect presentRect() const;
    // One automation line, as read from the terminal; its answer goes to stdout.
    void runCommand(const std::string& line);

    static constexpr double frameInterval = 0.016;

private:
    void handle(const SDL_Event& event);
    // The mouse wheel turns a date wheel under the pointer, a row a notch.
    void turnWheelAt(ui::Point point, int notches);
    void redrawIfNeeded();
    void draw();
    // The two fingers Alt makes of the pointer (a window position), if it is held over the screen.
    void showFingers(bool altHeld, int x, int y);
    void drawFingers();
    ui::Point mirrored(ui::Point point) const;
    void startFrames();
    ui::Point toPoints(int x, int y) const;

    ui::Automation& automation_;
    SimOptions options_;
    std::string error_;
    const SdlLibrary* sdl_ = nullptr;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    bool sdlStarted_ = false;
    std::shared_ptr<base::Timer> timer_;
    std::unique_ptr<ui::TouchDispatcher> touch_;
    std::unique_ptr<ui::TwoFingerPinch> pinch_;
    // Where the two fingers' dots are drawn, in points; none without Alt.
    std::optional<ui::Point> finger_;
    bool fingersMoved_ = false;
    std::unique_ptr<CommandReader> reader_;
    std::unique_ptr<std::ifstream> script_;
    uint64_t drawnGeneration_ = 0;
    bool drawnOnce_ = false;
    // The window whose kept frame the texture holds (only its damage is sent then), or none.
    const void* presentedWindow_ = nullptr;
    bool allOk_ = true;
};
