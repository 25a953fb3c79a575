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
class Window;

// The command language that drives the app without a finger: each command acts on the
// frontmost window as a person would (real touches through hit testing, typing
// through the field's delegate) and answers one CommandResult.
//
// Time: after every command that changes something, the run loop settles: tasks already due
// run, then the clock moves on by settleTime (0.35 s, longer than a push, pop, presentation
// or keyboard animation) so transitions and their completions finish. With the manual clock
// that is clock time (a network answer on its way is awaited first, see base::RunLoop); with
// the real clock the loop runs that long. `wait`, `idle` and `expect` move time as they say;
// `idle` and `expect` poll in 0.05 s clock steps, each waiting at most as long in real time
// for a request's answer.
//
// Texts: a view is found by its visible text (label, button title, field text or
// placeholder, navigation title, bar button title, alert buttons): the frontmost exact
// match, else the only view containing the text.
class Automation {
public:
    using Arguments = std::vector<std::string>;
    using Handler = std::function<CommandResult(const Arguments&)>;

    static constexpr double settleTime = 0.35;
    static constexpr double expectTimeout = 5;
    static constexpr double idleLimit = 30;
    static constexpr double pollStep = 0.05;

    Automation();
    virtual ~Automation() = default;

    // The window commands act on; by default the application's frontmost window, else its key one.
    void setWindow(std::weak_ptr<Window> window) { window_ = std::move(window); }
    std::shared_ptr<Window> window() const;

    // --- the commands
    CommandResult tap(const std::string& text);
    CommandResult tapAt(double x, double y);
    CommandResult back();
    CommandResult fill(const std::string& field, const std::string& text);
    CommandResult type(const std::string& text);
    CommandResult erase(int count = -1);  // -1: everything
    CommandResult done();
    CommandResult swipe(SwipeDirection direction);
    CommandResult pull();
    CommandResult scrollEnd();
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

    // `idle` waits while this answers true (the phone layer: requests in flight).
    void setBusyPredicate(std::function<bool()> busy) { busy_ = std::move(busy); }
    bool busy() const { return busy_ && busy_(); }

    // Set by `quit`; the headless simulator stops reading commands.
    bool quitRequested() const { return quitRequested_; }

    // Lets due work run and transitions finish (see above).
    void settle();
    // Moves time by `seconds` (manual clock) or runs the loop that long (real clock).
    static void advance(double seconds);

    // Whether a text shows now.
    bool isVisible(const std::string& text) const;
    // Visible texts in reading order.
    std::vector<std::string> visibleTexts() const;

private:
    void registerBuiltins();
    CommandResult deliverTap(Point windowPoint, const std::string& what);
    std::shared_ptr<TextField> focusedField() const;

    std::weak_ptr<Window> window_;
    std::map<std::string, Handler> commands_;
    std::function<bool()> busy_;
    bool quitRequested_ = false;
};

}  // namespace ui
