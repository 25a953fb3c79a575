#include "platform/ui/Automation.h"

#include "platform/base/Clock.h"
#include "platform/base/Json.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Str.h"
#include "platform/base/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/CommandLine.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/RefreshComponent.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TouchDispatcher.h"
#include "platform/ui/ViewFinder.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace ui {

namespace {

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::string seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f s", s);
    return buf;
}

std::string describe(const View& view, const std::string& text) {
    return text.empty() ? view.className() : view.className() + " " + quoted(text);
}

// Splits UTF-8 text into code points (a broken sequence passes as single bytes).
std::vector<std::string> codePoints(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        if (i + len > text.size()) len = 1;
        for (size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) len = 1;
        out.push_back(text.substr(i, len));
        i += len;
    }
    return out;
}

bool parseNumber(const std::string& word, double& out) {
    if (word.empty()) return false;
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    return end == word.c_str() + word.size() && std::isfinite(out);
}

double rounded(double v) { return std::round(v * 100) / 100; }

std::string oneLine(std::string text) {
    for (auto& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

bool isListedType(const View& view) {
    return dynamic_cast<const Label*>(&view) || dynamic_cast<const Control*>(&view) ||
           dynamic_cast<const ImageView*>(&view) || dynamic_cast<const NavigationBar*>(&view) ||
           dynamic_cast<const TableViewCell*>(&view) || dynamic_cast<const ScrollView*>(&view) ||
           base::Str::endsWith(view.className(), "Cell");
}

CommandResult usage(const std::string& text) { return CommandResult::failure("usage: " + text); }

// While polling in small clock steps, each step waits for outside work (a request) only as
// long as the step: a request that never answers then costs about the command's own length in
// real time, not the run loop's full wait per step.
class ShortOutsideWait {
public:
    ShortOutsideWait() : saved_(base::RunLoop::main().externalWorkWait()) {
        base::RunLoop::main().setExternalWorkWait(std::min(saved_, Automation::pollStep));
    }
    ~ShortOutsideWait() { base::RunLoop::main().setExternalWorkWait(saved_); }
    ShortOutsideWait(const ShortOutsideWait&) = delete;
    ShortOutsideWait& operator=(const ShortOutsideWait&) = delete;

private:
    double saved_;
};

}  // namespace

Automation::Automation() { registerBuiltins(); }

std::shared_ptr<Window> Automation::window() const {
    if (auto w = window_.lock()) return w;
    // Alerts and overlays go over the frontmost window: what a person sees first.
    auto& app = Application::shared();
    if (auto w = app.frontmostWindow()) return w;
    return app.keyWindow();
}

void Automation::advance(double s) {
    if (!(s > 0)) {
        base::RunLoop::main().runPending();
        return;
    }
    base::RunLoop::main().runFor(s);
}

void Automation::settle() {
    base::RunLoop::main().runPending();
    advance(settleTime);
}

bool Automation::isVisible(const std::string& text) const {
    if (text.empty()) return false;
    auto win = window();
    if (!win) return false;
    for (auto& e : ViewFinder(win).visibleViews())
        if (!e.text.empty() && e.text.find(text) != std::string::npos) return true;
    return false;
}

std::vector<std::string> Automation::visibleTexts() const {
    std::vector<std::string> out;
    auto win = window();
    if (!win) return out;
    for (auto& e : ViewFinder(win).readingOrder()) out.push_back(oneLine(e.text));
    return out;
}

CommandResult Automation::deliverTap(Point p, const std::string& what) {
    auto win = window();
    if (!win) return CommandResult::failure("no window");
    TouchDispatcher touches(win);
    auto hit = touches.tap(win->convertPointFrom(p, nullptr));
    settle();
    if (!hit) return CommandResult::failure("nothing to touch at " + what);
    std::string text = "tapped " + what;
    if (auto control = std::dynamic_pointer_cast<Control>(hit); control && !control->isEnabled()) text += " (disabled)";
    return CommandResult::success(text);
}

CommandResult Automation::tap(const std::string& text) {
    auto win = window();
    if (!win) return CommandResult::failure("no window");
    ViewFinder finder(win);
    auto match = finder.find(text);
    if (!match) return CommandResult::failure(match.error);
    Point p = finder.tapPoint(match.entry);
    return deliverTap(p, describe(*match.view, match.entry.text));
}

CommandResult Automation::tapAt(double x, double y) {
    auto win = window();
    if (!win) return CommandResult::failure("no window");
    if (!win->bounds().contains({x, y})) return CommandResult::failure("point outside the screen");
    char where[64];
    std::snprintf(where, sizeof where, "%g %g", x, y);
    auto hit = win->hitTest(win->convertPointFrom({x, y}, nullptr));
    std::string what = where;
    if (hit) what += " (" + hit->className() + ")";
    return deliverTap({x, y}, what);
}

CommandResult Automation::back() {
    auto win = window();
    if (!win) return CommandResult::failure("no window");
    ViewFinder finder(win);
    auto entries = finder.visibleViews();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        auto bar = std::dynamic_pointer_cast<NavigationBar>(it->view);
        if (!bar) continue;
        for (auto& item : bar->leftItemViews()) {
            for (auto& e : entries) {
                if (e.view != item) continue;
                return deliverTap(finder.tapPoint(e), "back (" + describe(*item, item->automationText()) + ")");
            }
        }
        return CommandResult::failure("no back button in the navigation bar");
    }
    return CommandResult::failure("no navigation bar on the screen");
}

std::shared_ptr<TextField> Automation::focusedField() const {
    if (auto f = std::dynamic_pointer_cast<TextField>(Responder::currentFirstResponder())) return f;
    return Keyboard::shared().activeField();
}

CommandResult Automation::fill(const std::string& fieldText, const std::string& text) {
    auto win = window();
    if (!win) return CommandResult::failure("no window");
    ViewFinder finder(win);
    auto match = finder.find(
        fieldText, [](const ViewFinder::Entry& e) { return dynamic_cast<TextField*>(e.view.get()) != nullptr; },
        [](const ViewFinder::Entry& e) {
            auto* f = static_cast<TextField*>(e.view.get());
            return std::vector<std::string>{f->placeholder(), f->text()};
        });
    if (!match) return CommandResult::failure("no field: " + match.error);
    auto field = std::static_pointer_cast<TextField>(match.view);
    if (!field->isEnabled()) return CommandResult::failure("field " + quoted(fieldText) + " is disabled");

    if (!field->isFirstResponder()) {
        TouchDispatcher touches(win);
        touches.tap(win->convertPointFrom(finder.tapPoint(match.entry), nullptr));
        base::RunLoop::main().runPending();
        if (!field->isFirstResponder()) {
            settle();
            return CommandResult::failure("field " + quoted(fieldText) + " did not start editing");
        }
    }
    // Select everything and delete it, as a person would; the delegate may refuse.
    size_t length = base::Str::utf16Length(field->text());
    if (length > 0 && !field->replaceRange(0, length, "")) {
        settle();
        return CommandResult::failure("field " + quoted(fieldText) + " refused clearing");
    }
    auto characters = codePoints(text);
    size_t refused = 0;
    for (auto& c : characters)
        if (!field->insertText(c)) ++refused;
    settle();
    std::string answer = quoted(fieldText) + " = " + quoted(field->displayText());
    if (refused) answer += " (" + std::to_string(refused) + " of " + std::to_string(characters.size()) + " refused)";
    return CommandResult::success(answer);
}

CommandResult Automation::type(const std::string& text) {
    auto field = focusedField();
    if (!field) return CommandResult::failure("no field is being edited");
    auto characters = codePoints(text);
    size_t refused = 0;
    for (auto& c : characters)
        if (!field->insertText(c)) ++refused;
    settle();
    std::string answer = "typed " + std::to_string(characters.size() - refused) + " characters";
    if (refused) answer += " (" + std::to_string(refused) + " refused)";
    return CommandResult::success(answer);
}

CommandResult Automation::erase(int count) {
    auto field = focusedField();
    if (!field) return CommandResult::failure("no field is being edited");
    size_t limit = count < 0 ? base::Str::utf16Length(field->text()) : static_cast<size_t>(count);
    size_t erased = 0;
    for (size_t i = 0; i < limit && !field->text().empty(); ++i) {
        if (!field->deleteBackward()) break;
        ++erased;
    }
    settle();
    return CommandResult::success("erased " + std::to_string(erased) + " characters");
}

CommandResult Automation::done() {
    auto win = window();
    if (!win) return CommandResult::failure("no window");
    win->endEditing(true);
    settle();
    return CommandResult::success();
}

namespace {

struct ScrollChoice {
    std::shared_ptr<ScrollView> view;
    std::string error;
};

ScrollChoice chooseScrollView(const std::shared_ptr<Window>& win, bool horizontal) {
    if (!win) return {nullptr, "no window"};
    Point centre{win->bounds().midX(), win->bounds().midY()};
    std::shared_ptr<ScrollView> best;
    int bestRank = -1;
    auto entries = ViewFinder(win).visibleViews();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        auto sv = std::dynamic_pointer_cast<ScrollView>(it->view);
        if (!sv || !sv->isScrollEnabled()) continue;
        // Along the screen's axis: a list turned a quarter turn pages sideways on screen.
        bool along = sv->canScroll(horizontal ? SwipeDirection::left : SwipeDirection::up);
        bool atCentre = it->visibleRect.contains(centre);
        int rank = (along ? 2 : 0) + (atCentre ? 1 : 0);
        if (rank > bestRank) best = sv, bestRank = rank;
    }
    if (!best) return {nullptr, "no scroll view on the screen"};
    return {best, {}};
}

const char* directionName(SwipeDirection d) {
    switch (d) {
        case SwipeDirection::left: return "left";
        case SwipeDirection::right: return "right";
        case SwipeDirection::up: return "up";
        case SwipeDirection::down: return "down";
    }
    return "";
}

std::string offsetText(const ScrollView& sv) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "offset %g %g", rounded(sv.contentOffset().x), rounded(sv.contentOffset().y));
    return buf;
}

}  // namespace

CommandResult Automation::swipe(SwipeDirection direction) {
    bool horizontal = direction == SwipeDirection::left || direction == SwipeDirection::right;
    auto choice = chooseScrollView(window(), horizontal);
    if (!choice.view) return CommandResult::failure(choice.error);
    auto sv = choice.view;
    sv->swipe(direction);
    settle();
    return CommandResult::success(std::string("swiped ") + directionName(direction) + " on " + sv->className() + ", " +
                                  offsetText(*sv));
}

CommandResult Automation::pull() {
    auto choice = chooseScrollView(window(), false);
    if (!choice.view) return CommandResult::failure(choice.error);
    auto sv = choice.view;
    auto header = sv->header();
    if (!header) return CommandResult::failure("the " + sv->className() + " has no pull-to-refresh");
    if (header->isRefreshing()) return CommandResult::failure("already refreshing");
    sv->pull();
    bool started = header->isRefreshing();
    settle();
    if (!started) return CommandResult::failure("the pull did not start refreshing");
    return CommandResult::success("pulled " + sv->className());
}

CommandResult Automation::scrollEnd() {
    auto choice = chooseScrollView(window(), false);
    if (!choice.view) return CommandResult::failure(choice.error);
    auto sv = choice.view;
    sv->scrollToEnd();
    settle();
    return CommandResult::success("scrolled " + sv->className() + " to the end, " + offsetText(*sv));
}

CommandResult Automation::wait(double s) {
    if (!(s >= 0) || !std::isfinite(s)) return CommandResult::failure("wait needs a number of seconds");
    base::RunLoop::main().runPending();
    advance(s);
    return CommandResult::success("waited " + seconds(s));
}

CommandResult Automation::idle() {
    auto& loop = base::RunLoop::main();
    auto& clock = base::Clock::shared();
    const double start = clock.now();
    ShortOutsideWait shortWait;
    loop.runPending();
    for (;;) {
        bool network = busy() || loop.externalWorkCount() > 0;
        double next = loop.nextTimerIn();
        bool timerSoon = next >= 0 && next <= 1.0;
        double elapsed = clock.now() - start;
        if (!network && !loop.hasPendingTasks() && !timerSoon) return CommandResult::success("idle after " + seconds(elapsed));
        if (elapsed >= idleLimit)
            return CommandResult::failure(std::string("not idle after ") + seconds(elapsed) +
                                          (network ? ": requests in flight" : ": timers keep firing"));
        // A real socket needs real time to answer.
        if (network && clock.isManual()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        loop.runFor(pollStep);
    }
}

CommandResult Automation::expect(const std::string& text) {
    if (text.empty()) return CommandResult::failure("expect needs a text");
    auto& clock = base::Clock::shared();
    const double start = clock.now();
    ShortOutsideWait shortWait;
    base::RunLoop::main().runPending();
    for (;;) {
        if (isVisible(text)) return CommandResult::success(quoted(text) + " is visible");
        if (clock.now() - start >= expectTimeout) break;
        advance(pollStep);
    }
    std::string seen;
    for (auto& t : visibleTexts()) {
        if (seen.size() > 300) {
            seen += " | ...";
            break;
        }
        seen += (seen.empty() ? "" : " | ") + t;
    }
    return CommandResult::failure(quoted(text) + " not visible after " + seconds(expectTimeout) + " (screen: " + seen + ")");
}

CommandResult Automation::absent(const std::string& text) {
    if (text.empty()) return CommandResult::failure("absent needs a text");
    base::RunLoop::main().runPending();
    if (isVisible(text)) return CommandResult::failure(quoted(text) + " is visible");
    return CommandResult::success(quoted(text) + " is not visible");
}

CommandResult Automation::dump() {
    auto win = window();
    if (!win) return CommandResult::failure("no window");
    win->layoutIfNeeded();
    std::string out;
    for (auto& e : ViewFinder(win).visibleViews()) {
        if (e.repeatsAncestor || (!isListedType(*e.view) && e.text.empty())) continue;
        bool enabled = e.view->isUserInteractionEnabled();
        if (auto* c = dynamic_cast<Control*>(e.view.get())) enabled = c->isEnabled();
        if (auto* l = dynamic_cast<Label*>(e.view.get())) enabled = l->isEnabled();
        nlohmann::ordered_json line;
        line["type"] = e.view->className();
        line["text"] = e.text;
        line["frame"] = {rounded(e.frame.x()), rounded(e.frame.y()), rounded(e.frame.width()), rounded(e.frame.height())};
        line["alpha"] = rounded(e.alpha);
        line["enabled"] = enabled;
        if (!out.empty()) out += '\n';
        out += line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    return CommandResult::blockOf(out);
}

CommandResult Automation::screen() {
    if (!window()) return CommandResult::failure("no window");
    std::string out;
    for (auto& t : visibleTexts()) {
        if (!out.empty()) out += '\n';
        out += t;
    }
    return CommandResult::blockOf(out);
}

CommandResult Automation::snapshot(const std::string& path) {
    auto win = window();
    if (!win) return CommandResult::failure("no window");
    if (path.empty()) return CommandResult::failure("snapshot needs a file name");
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (!Renderer::renderToPNG(*win, path, 2)) return CommandResult::failure("could not write " + path);
    return CommandResult::success("wrote " + path);
}

CommandResult Automation::defaults(const std::string& key) {
    auto& store = base::UserDefaults::standard();
    base::Json value = key.empty() ? store.dictionaryRepresentation() : store.objectForKey(key);
    // Tokens and passwords stay masked: the answer ends up in logs and terminals.
    return CommandResult::success(base::JsonText::masked(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

CommandResult Automation::quit() {
    quitRequested_ = true;
    return CommandResult::success("bye");
}

void Automation::registerCommand(const std::string& name, Handler handler) { commands_[name] = std::move(handler); }

std::vector<std::string> Automation::commandNames() const {
    std::vector<std::string> names;
    for (auto& [name, handler] : commands_) names.push_back(name);
    return names;
}

CommandResult Automation::execute(const std::string& line) {
    auto parsed = CommandLine::parse(line);
    if (!parsed.isValid()) return CommandResult::failure(parsed.error());
    if (parsed.isEmpty()) return CommandResult::success();
    auto it = commands_.find(parsed.name());
    if (it == commands_.end()) return CommandResult::failure("unknown command " + quoted(parsed.name()));
    try {
        return it->second(parsed.arguments());
    } catch (const std::exception& e) {
        return CommandResult::failure(parsed.name() + ": " + e.what());
    } catch (...) {
        return CommandResult::failure(parsed.name() + " failed");
    }
}

void Automation::registerBuiltins() {
    registerCommand("tap", [this](const Arguments& a) {
        double x = 0, y = 0;
        if (a.size() == 1) return tap(a[0]);
        if (a.size() == 2 && parseNumber(a[0], x) && parseNumber(a[1], y)) return tapAt(x, y);
        return usage("tap TEXT | tap X Y (quote a text with blanks)");
    });
    auto noArguments = [this](const std::string& name, CommandResult (Automation::*method)()) {
        registerCommand(name, [this, name, method](const Arguments& a) {
            if (!a.empty()) return usage(name);
            return (this->*method)();
        });
    };
    auto oneText = [this](const std::string& name, const std::string& argName,
                          CommandResult (Automation::*method)(const std::string&)) {
        registerCommand(name, [this, name, argName, method](const Arguments& a) {
            if (a.size() != 1) return usage(name + " " + argName);
            return (this->*method)(a[0]);
        });
    };
    noArguments("back", &Automation::back);
    noArguments("done", &Automation::done);
    noArguments("pull", &Automation::pull);
    noArguments("scroll-end", &Automation::scrollEnd);
    noArguments("idle", &Automation::idle);
    noArguments("dump", &Automation::dump);
    noArguments("screen", &Automation::screen);
    noArguments("quit", &Automation::quit);
    oneText("type", "TEXT", &Automation::type);
    oneText("expect", "TEXT", &Automation::expect);
    oneText("absent", "TEXT", &Automation::absent);
    oneText("snapshot", "FILE", &Automation::snapshot);
    registerCommand("fill", [this](const Arguments& a) {
        if (a.size() != 2) return usage("fill FIELD TEXT");
        return fill(a[0], a[1]);
    });
    registerCommand("erase", [this](const Arguments& a) {
        if (a.empty()) return erase(-1);
        double n = 0;
        if (a.size() != 1 || !parseNumber(a[0], n) || n < 0 || n != std::floor(n) || n > 1e6) return usage("erase [N]");
        return erase(static_cast<int>(n));
    });
    registerCommand("swipe", [this](const Arguments& a) {
        if (a.size() == 1) {
            if (a[0] == "left") return swipe(SwipeDirection::left);
            if (a[0] == "right") return swipe(SwipeDirection::right);
            if (a[0] == "up") return swipe(SwipeDirection::up);
            if (a[0] == "down") return swipe(SwipeDirection::down);
        }
        return usage("swipe left|right|up|down");
    });
    registerCommand("wait", [this](const Arguments& a) {
        double s = 0;
        if (a.size() != 1 || !parseNumber(a[0], s) || s < 0 || s > 24 * 3600) return usage("wait SECONDS");
        return wait(s);
    });
    registerCommand("defaults", [this](const Arguments& a) {
        if (a.size() > 1) return usage("defaults [KEY]");
        return defaults(a.empty() ? std::string() : a[0]);
    });
}

}  // namespace ui
