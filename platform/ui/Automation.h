#pragma once
#include "platform/ui/CommandResult.h"
#include "platform/ui/SwipeDirection.h"
#include "platform/ui/Geometry.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class TextField;
class View;
class ViewFinder;
class Window;

// The command language that drives the app without a finger: each command acts on the
// frontmost window as a person would (real touches through hit testing, typing
// through the field's delegate) and answers one CommandResult.
//
// Time: after every command that changes something the app settles: the run loop runs until
// it is still (nothing posted waiting, no request or other outside work in flight, no
// transition, presentation or finite animation running, see ui::Activity), at most settleLimit
// seconds of clock time. The app's own timers (a countdown, a repeating loading mark, an
// overlay's hide delay) do not hold it. With a manual clock (tests, the headless simulator's
// virtual clock) still time costs nothing: the clock jumps to the next due timer, and only a
// request in flight is awaited in real time (see base::RunLoop).
//
// Waiting: `tap`, `fill`, `type` and `back` wait, up to actionTimeout of clock time, until
// their target shows, is enabled, is not covered (an overlay passing) and the phone's own
// activity has ended (a transition); then they fail naming what blocked them. A tap answers
// the view that received the touch. `wait`, `idle` and `expect` move time as they say; `idle`
// also lets one-shot delayed tasks due within idleDelayHorizon run (a page's delayed first load).
//
// Texts: a view is found by its visible text (label, button title, field text or
// placeholder, navigation title, bar button title, alert buttons): the frontmost exact
// match, a control before a plain label, else the only view containing the text. "KIND:TEXT"
// picks a kind (see ViewFinder): `tap button:注册`.
class Automation {
public:
    using Arguments = std::vector<std::string>;
    using Handler = std::function<CommandResult(const Arguments&)>;

    static constexpr double settleLimit = 10;
    static constexpr double actionTimeout = 5;
    static constexpr double expectTimeout = 5;
    static constexpr double idleLimit = 30;
    // `idle` also waits for one-shot delayed tasks due within this many seconds.
    static constexpr double idleDelayHorizon = 1;
    static constexpr double pollStep = 0.05;

    Automation();
    virtual ~Automation() = default;

    // The window commands act on; by default the application's frontmost window, else its key one.
    void setWindow(std::weak_ptr<Window> window) { window_ = std::move(window); }
    std::shared_ptr<Window> window() const;
    // The image a screen's back item is drawn with: `back` also taps such an item on a screen
    // that draws its own bar instead of the navigation bar.
    void setBackImageName(std::string name) { backImageName_ = std::move(name); }

    // --- the commands
    CommandResult tap(const std::string& text);
    CommandResult tapAt(double x, double y);
    CommandResult back();
    CommandResult fill(const std::string& field, const std::string& text);
    CommandResult type(const std::string& text);
    CommandResult erase(int count = -1);  // -1: everything
    CommandResult done();
    // A finger from one screen point to another over `seconds` of app time (touch down, moves,
    // up), delivered to whatever lies on top at the start; its pace eases in and out, as a
    // finger placing something does.
    CommandResult drag(Point from, Point to, double seconds = defaultDragSeconds);
    static constexpr double defaultDragSeconds = 0.3;
    CommandResult swipe(SwipeDirection direction);
    CommandResult pull();
    CommandResult scrollEnd();
    // Two fingers apart (SCALE > 1) or together on the zooming view under the screen's centre.
    CommandResult pinch(double scale);
    CommandResult wait(double seconds);
    CommandResult idle();
    CommandResult expect(const std::string& text);
    CommandResult absent(const std::string& text);
    CommandResult dump();
    CommandResult screen();
    CommandResult snapshot(const std::string& path);
    CommandResult defaults(const std::string& key = {});
    CommandResult quit();

    // Parses one line and runs it. An empty line or a "#" comment answers ok and does nothing.
    CommandResult execute(const std::string& line);
    // Adds a command or replaces one; the handler gets the words after the name.
    void registerCommand(const std::string& name, Handler handler);
    bool hasCommand(const std::string& name) const { return commands_.count(name) > 0; }
    std::vector<std::string> commandNames() const;

    // Set by `quit`; the headless simulator stops reading commands.
    bool quitRequested() const { return quitRequested_; }

    // Lets what the last command started run until the app is still (see above).
    static void settle();
    // Why the app is not still ("requests in flight", "a transition" ...); empty when it is.
    // Requests count through the run loop's outside work (see base::RunLoop).
    static std::string stillnessBlocker();
    // Moves time by `seconds` (manual clock) or runs the loop that long (real clock).
    static void advance(double seconds);

    // Whether a text shows now.
    bool isVisible(const std::string& text) const;
    // Visible texts in reading order.
    std::vector<std::string> visibleTexts() const;

private:
    void registerBuiltins();
    CommandResult deliverTap(Point windowPoint, const std::shared_ptr<View>& target, const std::string& where);
    std::shared_ptr<TextField> focusedField() const;
    bool showsBackImage(const View& view) const;
    // Polls `blocker` (what stops the action; empty when nothing does) while clock time passes,
    // up to actionTimeout; answers the last reason, or empty when the action may go ahead.
    std::string waitUntilReady(const std::function<std::string()>& blocker);
    // The same, `blocker` looking at the frontmost window through a finder made for each look.
    using TargetCheck = std::function<std::string(Window&, const ViewFinder&)>;
    std::string waitForTarget(const TargetCheck& blocker);
    // A finger at a point waits for an overlay that swallows touches (a message passing, a
    // request's spinner) to go, then lands whatever lies there.
    void waitUntilUncovered(Window& window, Point point);

    std::weak_ptr<Window> window_;
    std::string backImageName_;
    std::map<std::string, Handler> commands_;
    bool quitRequested_ = false;
};

}  // namespace ui
