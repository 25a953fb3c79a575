/*
 * Shows the phone in an SDL window and feeds the mouse and keyboard back to it. open() loads SDL
 * and creates a resizable window sized by WindowFit, a renderer with a software fallback, and one
 * streaming texture at the full rendering scale. run() starts a CommandReader on the script or
 * stdin and a repeating frame timer, then runs the main loop until quit. Each frame turns SDL
 * events into touches, pinches, wheel turns and keystrokes. It redraws only when the view tree
 * changed, an animation runs, the finger dots moved or a whole frame is owed. A redraw copies just
 * the renderer's damage into the texture when one screen-sized window is shown, then scales the
 * texture into the present rectangle.
 */
#include "sim/WindowFrontEnd.h"

#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Timer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Automation.h"
#include "platform/ui/CommandLine.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Painter.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Surface.h"
#include "platform/ui/TouchDispatcher.h"
#include "platform/ui/TwoFingerPinch.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "sim/CommandReader.h"
#include "sim/SdlLibrary.h"
#include "sim/WindowFit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <iostream>
#include <vector>

WindowFrontEnd::WindowFrontEnd(ui::Automation& automation, const SimOptions& options)
    : automation_(automation), options_(options) {}

// The reader and the frame timer stop before the SDL objects go, which are destroyed texture,
// renderer, window in that order. SDL_Quit runs only when Init succeeded.
WindowFrontEnd::~WindowFrontEnd() {
    reader_.reset();
    if (timer_) timer_->invalidate();
    if (texture_) sdl_->DestroyTexture(texture_);
    if (renderer_) sdl_->DestroyRenderer(renderer_);
    if (window_) sdl_->DestroyWindow(window_);
    if (sdlStarted_) sdl_->Quit();
}

bool WindowFrontEnd::open() {
    std::string why;
    sdl_ = SdlLibrary::load(why);
    if (!sdl_) {
        error_ = "no window: " + why;
        return false;
    }
    if (sdl_->Init(SDL_INIT_VIDEO) != 0) {
        error_ = std::string("no window: ") + sdl_->GetError();
        return false;
    }
    sdlStarted_ = true;
    const ui::Size size = ui::Screen::main().size();
    // The frame keeps the rendering scale; the window fits the display and shows it scaled.
    const int w = static_cast<int>(std::lround(size.width * options_.scale));
    const int h = static_cast<int>(std::lround(size.height * options_.scale));
    SDL_Rect usable{};
    ui::Size room;
    // When the display cannot report its usable area, room stays empty and the window starts at
    // the full scale.
    if (sdl_->GetDisplayUsableBounds(0, &usable) == 0) room = ui::Size{double(usable.w), double(usable.h)};
    const ui::Size first = WindowFit::initialWindowSize(size, options_.scale, room);
    window_ = sdl_->CreateWindow("Morvela 商户端", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, int(first.width),
                               int(first.height), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error_ = std::string("no window: ") + sdl_->GetError();
        return false;
    }
    renderer_ = sdl_->CreateRenderer(window_, -1, 0);
    // The second attempt asks for SDL's software renderer.
    if (!renderer_) renderer_ = sdl_->CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        error_ = std::string("no renderer: ") + sdl_->GetError();
        return false;
    }
    // cairo's ARGB32 is a native-endian 32-bit word per pixel, which is SDL's ARGB8888.
    texture_ = sdl_->CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!texture_) {
        error_ = std::string("no texture: ") + sdl_->GetError();
        return false;
    }
    // Scaled down, nearest-pixel sampling drops strokes of the text: filter instead.
    sdl_->SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
    // The window cannot shrink below half a point per screen point.
    sdl_->SetWindowMinimumSize(window_, int(size.width / 2), int(size.height / 2));
    // Turns on SDL_TEXTINPUT events, which carry typed text, as opposed to key codes.
    sdl_->StartTextInput();
    return true;
}

// Returns false when any command answered with a failure, as well as when there is no window or
// the script cannot be read.
bool WindowFrontEnd::run() {
    if (!window_) return false;
    std::istream* in = &std::cin;
    if (!options_.script.empty()) {
        script_ = std::make_unique<std::ifstream>(options_.script);
        if (!*script_) {
            std::cerr << "morvela-sim: cannot read " << options_.script << "\n";
            return false;
        }
        in = script_.get();
    }
    reader_ = std::make_unique<CommandReader>(*in, [this](const std::string& line) { runCommand(line); });
    reader_->start();
    startFrames();
    draw();
    base::RunLoop::main().run();
    reader_.reset();
    timer_->invalidate();
    return allOk_;
}

void WindowFrontEnd::runCommand(const std::string& line) {
    auto parsed = ui::CommandLine::parse(line);
    // Blank lines are skipped without an answer. A line that does not parse still goes to execute,
    // so its error gets printed.
    if (parsed.isValid() && parsed.isEmpty()) return;
    auto result = automation_.execute(line);
    if (!result.ok) allOk_ = false;
    // A command may render the window itself (snapshot), using up the damage the next frame
    // would copy: that frame goes out whole.
    drawnOnce_ = false;
    // std::endl flushes, so a process reading this output sees each answer as soon as it is given.
    std::cout << result.line() << std::endl;
    if (automation_.quitRequested()) base::RunLoop::main().quit();
}

void WindowFrontEnd::startFrames() {
    if (timer_) timer_->invalidate();
    // A repeating timer on the main run loop, so events and redraws happen between the commands
    // and timers of the app.
    timer_ = base::RunLoop::main().scheduleTimer(frameInterval, true, [this] { frame(); });
}

void WindowFrontEnd::frame() {
    SDL_Event event;
    while (sdl_->PollEvent(&event)) handle(event);
    redrawIfNeeded();
}

ui::Size WindowFrontEnd::windowSize() const {
    int w = 0, h = 0;
    if (window_) sdl_->GetWindowSize(window_, &w, &h);
    return {double(w), double(h)};
}

// Used for drawing, while toPoints uses the window's size, because mouse events come in window
// coordinates and not drawable pixels.
ui::Rect WindowFrontEnd::presentRect() const {
    // In the drawable's pixels, which a high-density display makes larger than the window.
    int w = 0, h = 0;
    if (renderer_) sdl_->GetRendererOutputSize(renderer_, &w, &h);
    return WindowFit::presentRect(ui::Screen::main().size(), {double(w), double(h)});
}

ui::Point WindowFrontEnd::toPoints(int x, int y) const {
    return WindowFit::toPoints({double(x), double(y)}, ui::Screen::main().size(), windowSize());
}

void WindowFrontEnd::handle(const SDL_Event& event) {
    auto& keyboard = ui::Keyboard::shared();
    switch (event.type) {
    case SDL_QUIT:
        base::RunLoop::main().quit();
        break;
    case SDL_MOUSEBUTTONDOWN: {
        if (event.button.button != SDL_BUTTON_LEFT) break;
        auto win = ui::Application::shared().frontmostWindow();
        if (!win) break;
        const ui::Point p = toPoints(event.button.x, event.button.y);
        // Alt with a press starts a two-finger pinch whose second finger is the first one mirrored
        // through the screen's centre. Without Alt the press is a single touch.
        if (sdl_->GetModState() & KMOD_ALT) {
            pinch_ = std::make_unique<ui::TwoFingerPinch>(win);
            pinch_->began(p, mirrored(p));
            showFingers(true, event.button.x, event.button.y);
        } else {
            touch_ = std::make_unique<ui::TouchDispatcher>(win);
            touch_->began(p);
        }
        break;
    }
    case SDL_MOUSEMOTION: {
        const ui::Point p = toPoints(event.motion.x, event.motion.y);
        // Motion is forwarded only while the left button is held. Without it, only the finger dots
        // follow the pointer.
        if (pinch_ && (event.motion.state & SDL_BUTTON_LMASK)) pinch_->moved(p, mirrored(p));
        else if (touch_ && (event.motion.state & SDL_BUTTON_LMASK)) touch_->moved(p);
        showFingers(pinch_ || (sdl_->GetModState() & KMOD_ALT), event.motion.x, event.motion.y);
        break;
    }
    case SDL_MOUSEBUTTONUP:
        if (event.button.button != SDL_BUTTON_LEFT) break;
        if (pinch_) {
            pinch_->ended();
            pinch_.reset();
            // After a pinch ends, the dots stay up while Alt is still held.
            showFingers(sdl_->GetModState() & KMOD_ALT, event.button.x, event.button.y);
        } else if (touch_) {
            touch_->ended(toPoints(event.button.x, event.button.y));
            touch_.reset();
        }
        break;
    case SDL_MOUSEWHEEL:
        // SDL's flipped direction is negated, so the same physical turn of the wheel gives the
        // same sign with natural scrolling.
        turnWheelAt(toPoints(event.wheel.mouseX, event.wheel.mouseY),
                    event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y);
        break;
    case SDL_WINDOWEVENT:
        // Pointer gone mid-drag: the phone would cancel the touch.
        if (event.window.event == SDL_WINDOWEVENT_LEAVE && !(sdl_->GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK)) {
            if (touch_) touch_->cancelled();
            touch_.reset();
            if (pinch_) pinch_->ended();
            pinch_.reset();
            showFingers(false, 0, 0);
        }
        // The next draw then copies the whole frame into the texture instead of only the damage.
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            drawnOnce_ = false;
        break;
    case SDL_TEXTINPUT:
        // Typed text arrives as text. Backspace and Return produce no text, so they are taken from
        // the key events below.
        keyboard.type(event.text.text);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const SDL_Keycode key = event.key.keysym.sym;
        // Pressing or releasing Alt shows or hides the dots where the pointer is now, even when it
        // does not move.
        if (key == SDLK_LALT || key == SDLK_RALT) {
            int x = 0, y = 0;
            sdl_->GetMouseState(&x, &y);
            showFingers(pinch_ || event.type == SDL_KEYDOWN, x, y);
        }
        if (event.type != SDL_KEYDOWN) break;
        if (key == SDLK_BACKSPACE) keyboard.backspace();
        else if (key == SDLK_RETURN || key == SDLK_KP_ENTER) keyboard.pressReturn();
        break;
    }
    default:
        break;
    }
}

// The wheel acts only on a DatePicker: the one hit, or the nearest ancestor of the hit view that
// is one. One notch away from the person turns it by -1.
void WindowFrontEnd::turnWheelAt(ui::Point point, int notches) {
    if (notches == 0) return;
    auto win = ui::Application::shared().frontmostWindow();
    if (!win) return;
    // The wheel away from the person shows what lies above: earlier rows.
    for (auto v = win->hitTest(win->convertPointFrom(point, nullptr)); v; v = v->superview()) {
        if (auto wheel = std::dynamic_pointer_cast<ui::DatePicker>(v)) {
            wheel->turnBy(-notches);
            return;
        }
    }
}

void WindowFrontEnd::redrawIfNeeded() {
    // Skips the redraw only when every reason for one is absent: a whole frame is not owed, the
    // dots did not move, the tree generation is the one last drawn, and no animation runs.
    if (drawnOnce_ && !fingersMoved_ && ui::View::treeGeneration() == drawnGeneration_ && !ui::View::isAnimating())
        return;
    draw();
}

ui::Point WindowFrontEnd::mirrored(ui::Point point) const {
    const ui::Size size = ui::Screen::main().size();
    return {size.width - point.x, size.height - point.y};
}

void WindowFrontEnd::showFingers(bool altHeld, int x, int y) {
    std::optional<ui::Point> finger;
    const ui::Point p = toPoints(x, y);
    const ui::Size size = ui::Screen::main().size();
    // The dots show only while the pointer is over the screen itself, not over the bars beside it.
    // Nothing changes and no redraw is asked when the dot stays where it was.
    if (altHeld && p.x >= 0 && p.y >= 0 && p.x <= size.width && p.y <= size.height) finger = p;
    if (finger == finger_) return;
    finger_ = finger;
    fingersMoved_ = true;
}

// Two grey dots, as a phone simulator shows the fingers it makes.
void WindowFrontEnd::drawFingers() {
    if (!finger_) return;
    const ui::Rect place = presentRect();
    const ui::Size size = ui::Screen::main().size();
    // k is drawable pixels per point. The dots are 11 points in radius, at least 6 pixels: at k =
    // 2 the radius is 22.
    const double k = place.width() / size.width;
    const int radius = std::max(6, static_cast<int>(std::lround(11 * k)));
    sdl_->SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    sdl_->SetRenderDrawColor(renderer_, 90, 90, 90, 150);
    for (ui::Point f : {*finger_, mirrored(*finger_)}) {
        const int cx = static_cast<int>(std::lround(place.x() + f.x * k));
        const int cy = static_cast<int>(std::lround(place.y() + f.y * k));
        // Each disc is filled as one-pixel rows whose half width is the square root of radius² −
        // dy²: at dy = 0 the row is 2·radius + 1 wide.
        for (int dy = -radius; dy <= radius; ++dy) {
            const int half = static_cast<int>(std::sqrt(double(radius * radius - dy * dy)));
            const SDL_Rect row{cx - half, cy + dy, 2 * half + 1, 1};
            sdl_->RenderFillRect(renderer_, &row);
        }
    }
}

void WindowFrontEnd::draw() {
    const ui::Size size = ui::Screen::main().size();
    std::vector<std::shared_ptr<ui::Window>> shown;
    for (const auto& win : ui::Application::shared().windows())
        if (win->isVisible()) shown.push_back(win);
    // One window of the screen's size: its kept frame, of which only the damage goes out.
    std::shared_ptr<ui::Surface> surface;
    std::vector<ui::Rect> damage{ui::Rect(0, 0, size.width, size.height)};
    // Only a single visible window of exactly the screen's size keeps a frame whose damage can be
    // copied. Any other case composites every visible window on black and copies the whole frame.
    if (shown.size() == 1 && shown[0]->bounds().size == size) {
        surface = ui::Renderer::render(*shown[0], options_.scale);
        // The damage is used only when the previous frame showed this same window. Otherwise the
        // whole rectangle set above goes out.
        if (drawnOnce_ && presentedWindow_ == shown[0].get()) damage = ui::Renderer::lastDamage(*shown[0]);
        presentedWindow_ = shown[0].get();
    } else {
        surface = std::make_shared<ui::Surface>(size, options_.scale);
        surface->clear(ui::Color::black());
        ui::Painter painter(*surface);
        for (const auto& win : shown) ui::Renderer::renderInto(*win, painter);
        // With no presented window, the next single-window frame is copied whole.
        presentedWindow_ = nullptr;
    }
    // Drawing lays the tree out, which may count as a change: take the generation afterwards.
    drawnGeneration_ = ui::View::treeGeneration();
    drawnOnce_ = true;
    cairo_surface_flush(surface->cairoSurface());
    const unsigned char* pixels = cairo_image_surface_get_data(surface->cairoSurface());
    const int stride = cairo_image_surface_get_stride(surface->cairoSurface());
    if (!pixels) return;
    for (const auto& r : damage) {
        // Whole pixels, inside the surface (damage lies on the pixel grid).
        int x0 = std::max(0, static_cast<int>(std::floor(r.minX() * options_.scale)));
        int y0 = std::max(0, static_cast<int>(std::floor(r.minY() * options_.scale)));
        int x1 = std::min(surface->pixelWidth(), static_cast<int>(std::ceil(r.maxX() * options_.scale)));
        int y1 = std::min(surface->pixelHeight(), static_cast<int>(std::ceil(r.maxY() * options_.scale)));
        if (x1 <= x0 || y1 <= y0) continue;
        SDL_Rect area{x0, y0, x1 - x0, y1 - y0};
        // The source starts y0 rows of stride bytes and x0 pixels of four bytes into the surface's
        // data.
        sdl_->UpdateTexture(texture_, &area, pixels + static_cast<ptrdiff_t>(y0) * stride + x0 * 4, stride);
    }
    // Clearing fills the bars around the screen. The texture is then scaled into the present
    // rectangle, and the finger dots are drawn over it.
    sdl_->RenderClear(renderer_);
    const ui::Rect place = presentRect();
    const SDL_Rect target{int(place.x()), int(place.y()), int(place.width()), int(place.height())};
    sdl_->RenderCopy(renderer_, texture_, nullptr, &target);
    drawFingers();
    fingersMoved_ = false;
    sdl_->RenderPresent(renderer_);
}
