/*
 * Drives the app's UI from text commands: execute parses a line, finds a handler that
 * registerBuiltins registered, and turns exceptions into failure results. Most commands poll in
 * small clock steps until a target found through ViewFinder can be reached. They then send
 * synthetic touches through TouchDispatcher or act on a scroll view or text field, and settle the
 * run loop until it is still before they report. The window comes from a weakly held window_ if it
 * is still alive, else from the frontmost or key window. settle records lastSettleStart, which
 * lets expect accept a message overlay that has already gone.
 */
#include "platform/ui/Automation.h"

#include "platform/base/Clock.h"
#include "platform/base/Json.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Str.h"
#include "platform/base/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/CommandLine.h"
#include "platform/ui/CoverView.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Activity.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/ProgressOverlay.h"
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
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>

namespace ui {

namespace {

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// Two decimals with a unit, e.g. 1.5 gives "1.50 s"; used in every timing message.
std::string seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f s", s);
    return buf;
}

std::string describe(const View& view, const std::string& text) {
    return text.empty() ? view.className() : view.className() + " " + quoted(text);
}

// "button:注册" → the kind and the text; a word before ":" that names no kind is text.
std::pair<std::string, std::string> splitKind(const std::string& text) {
    auto colon = text.find(':');
    // A missing colon, or nothing after it, keeps the whole text as the target, so "button:" is
    // searched for literally.
    if (colon == std::string::npos || colon + 1 >= text.size()) return {{}, text};
    std::string kind = text.substr(0, colon);
    if (!ViewFinder::isKind(kind)) return {{}, text};
    return {kind, text.substr(colon + 1)};
}

// Why a finger cannot reach a target. Under the keyboard, a person puts the keyboard away
// first (Done), and the next look finds the target free once it has gone down.
std::string unreachable(const ViewFinder::Reach& reach, Window& window) {
    if (reach.blocker == "is covered by the keyboard") window.endEditing(true);
    return reach.blocker;
}

// Where a finger reaches `view`; nothing when the view is not on the screen.
std::optional<ViewFinder::Reach> reachOf(const ViewFinder& finder, const std::vector<ViewFinder::Entry>& entries,
                                         const std::shared_ptr<View>& view) {
    // Compares shared pointers, so `entries` must come from the same screen state as `view`; a
    // miss means the view is not among the visible ones.
    for (auto& e : entries)
        if (e.view == view) return finder.reach(e);
    return std::nullopt;
}

ViewFinder::Match findTarget(const ViewFinder& finder, const std::string& text) {
    auto [kind, bare] = splitKind(text);
    if (kind.empty()) return finder.find(text);
    // The init-capture copies `kind`, because a structured binding cannot be captured by name
    // before C++20.
    auto match = finder.find(bare, [kind = kind](const ViewFinder::Entry& e) { return ViewFinder::hasKind(e, kind); });
    // A text that happens to start with a kind's name still finds itself.
    if (!match) {
        // Only an exact text match is accepted on the retry, so a label whose text starts with a
        // kind's name still finds itself rather than a partial match.
        if (auto whole = finder.find(text); whole && whole.entry.text == text) return whole;
        match.error = "no " + kind + ": " + match.error;
    }
    return match;
}

// Splits UTF-8 text into code points (a broken sequence passes as single bytes).
std::vector<std::string> codePoints(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3 and
        // 11110xxx is 4; a stray continuation byte counts as 1.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        // A sequence cut short by the end of the text becomes a single byte, so substr never reads
        // past the end.
        if (i + len > text.size()) len = 1;
        // Any following byte that is not 10xxxxxx breaks the sequence down to its lead byte alone;
        // e.g. the bytes C3 41 give "\xC3" and then "A".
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
    // The whole word must be consumed and the value finite: "12" and "-0.5" pass, while "12x",
    // "inf" and "nan" fail.
    return end == word.c_str() + word.size() && std::isfinite(out);
}

// Types each code point through the field's delegate; answers how many it refused.
size_t insertEach(TextField& field, const std::vector<std::string>& characters) {
    size_t refused = 0;
    for (auto& c : characters)
        if (!field.insertText(c)) ++refused;
    return refused;
}

// Adding zero turns a negative zero (a settled offset a hair below zero) into 0: never "-0".
double rounded(double v) { return std::round(v * 100) / 100 + 0.0; }

std::string oneLine(std::string text) {
    for (auto& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

bool isListedType(const View& view) {
    // dump lists views of these types even when they carry no text; any other view must have text
    // to appear.
    return dynamic_cast<const Label*>(&view) || dynamic_cast<const Control*>(&view) ||
           dynamic_cast<const ImageView*>(&view) || dynamic_cast<const NavigationBar*>(&view) ||
           dynamic_cast<const TableViewCell*>(&view) || dynamic_cast<const ScrollView*>(&view) ||
           base::Str::endsWith(view.className(), "Cell");
}

CommandResult usage(const std::string& text) { return CommandResult::failure("usage: " + text); }

// How long the run loop waits in real time for outside work (a request) before it moves a
// manual clock on, for the length of a command. While polling in small clock steps each step
// waits only as long as the step: a request that never answers then costs about the
// command's own length in real time, not the loop's full wait per step. `idle` waits for a
// slow answer as long as it may take itself.
class OutsideWait {
public:
    // Lowers the loop's wait to `seconds`, or with atLeast raises it; e.g. a saved wait of 5 with
    // a 0.1 step gives 0.1. The destructor restores the saved value on every return path.
    explicit OutsideWait(double seconds, bool atLeast = false) : saved_(base::RunLoop::main().externalWorkWait()) {
        base::RunLoop::main().setExternalWorkWait(atLeast ? std::max(saved_, seconds) : std::min(saved_, seconds));
    }
    ~OutsideWait() { base::RunLoop::main().setExternalWorkWait(saved_); }
    OutsideWait(const OutsideWait&) = delete;
    OutsideWait& operator=(const OutsideWait&) = delete;

private:
    double saved_;
};

// A finger down at `from`, `steps` moves to `to` over `seconds` of clock time (easing in and out,
// or at an even pace), then up. Answers what it touched; nothing moves when nothing lay there.
std::shared_ptr<View> stroke(const std::shared_ptr<Window>& win, Point from, Point to, double seconds, int steps,
                             bool eased) {
    TouchDispatcher touches(win);
    // Nothing is moved or ended when the touch lands on nothing, which callers report as "nothing
    // to touch".
    auto hit = touches.began(win->convertPointFrom(from, nullptr));
    if (!hit) return nullptr;
    for (int i = 1; i <= steps; ++i) {
        // The clock moves one step before each move, so gesture code sees time pass: 12 steps over
        // 0.3 s move it 0.025 s each.
        Automation::advance(seconds / steps);
        double t = static_cast<double>(i) / steps;
        // Smoothstep t²(3−2t) eases in and out: t = 0.25 gives 0.15625 and t = 0.5 stays 0.5.
        if (eased) t = t * t * (3 - 2 * t);
        touches.moved(win->convertPointFrom({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}, nullptr));
    }
    touches.ended(win->convertPointFrom(to, nullptr));
    return hit;
}

// Looks at once and then after each poll step of clock time until `look` answers true (true) or
// `limit` has passed (false); `waited` is the clock time it took.
bool pollUntil(double limit, const std::function<bool()>& look, double& waited) {
    auto& clock = base::Clock::shared();
    const double start = clock.now();
    // Limits the wait for outside work to one poll step, so an unanswered request costs about
    // `limit` in real time in all.
    OutsideWait shortWait(Automation::pollStep);
    // Pending tasks run before the first look, so work queued by the previous command counts.
    base::RunLoop::main().runPending();
    for (;;) {
        bool done = look();
        waited = clock.now() - start;
        if (done) return true;
        // The look comes before the limit check, so a state that becomes ready on the last step
        // still succeeds; `waited` can exceed `limit` by up to one step.
        if (waited >= limit) return false;
        Automation::advance(Automation::pollStep);
    }
}

}  // namespace

Automation::Automation() { registerBuiltins(); }

std::shared_ptr<Window> Automation::window() const {
    // A window set through window_ that has since been destroyed falls through to the
    // application's windows.
    if (auto w = window_.lock()) return w;
    // Alerts and overlays go over the frontmost window: what a person sees first.
    auto& app = Application::shared();
    if (auto w = app.frontmostWindow()) return w;
    return app.keyWindow();
}

void Automation::advance(double s) {
    // The negated test sends zero, negative and NaN durations here: only already-queued tasks run
    // and the clock does not move.
    if (!(s > 0)) {
        base::RunLoop::main().runPending();
        return;
    }
    base::RunLoop::main().runFor(s);
}

std::string Automation::stillnessBlocker() {
    auto& loop = base::RunLoop::main();
    // Every request counts as the loop's outside work until its completion is posted.
    if (loop.externalWorkCount() > 0) return "requests in flight";
    // Tasks that keep being queued count as not still even when no request is open.
    if (loop.hasPendingTasks()) return "tasks keep coming";
    // An empty answer from here means still; settle and idle run until this answer is empty.
    return Activity::describe();
}

namespace {
// When the last command began to wait for stillness: a message shown since may have passed.
double lastSettleStart = 0;
}  // namespace

void Automation::settle() {
    auto& loop = base::RunLoop::main();
    // Recorded before running, so messages shown during this settle still count for a later
    // expect.
    lastSettleStart = base::Clock::shared().now();
    loop.runPending();
    // The result is ignored: settle never fails a command, it only bounds the run by settleLimit.
    loop.runUntil([] { return stillnessBlocker().empty(); }, settleLimit);
}

std::string Automation::waitUntilReady(const std::function<std::string()>& blocker) {
    std::string reason;
    double waited = 0;
    bool ready = pollUntil(actionTimeout, [&] {
        reason = blocker();
        // A target that looks ready still waits while an activity is busy, with the activity named
        // as the reason.
        if (reason.empty() && Activity::isBusy()) reason = Activity::describe() + " is under way";
        return reason.empty();
    }, waited);
    // A failure reads like "is disabled (waited 2.00 s)", with the last reason seen.
    return ready ? std::string() : reason + " (waited " + seconds(waited) + ")";
}

void Automation::waitUntilUncovered(Window& win, Point point) {
    waitUntilReady([&]() -> std::string {
        auto hit = win.hitTest(win.convertPointFrom(point, nullptr));
        // Only a CoverView at the point blocks. The result is ignored, so after actionTimeout the
        // touch is sent anyway and reports what it hit.
        return std::dynamic_pointer_cast<CoverView>(hit) ? "covered" : "";
    });
}

std::string Automation::waitForTarget(const TargetCheck& blocker) {
    return waitUntilReady([&]() -> std::string {
        // Looked up again on every poll, since an alert or a new window may come to the front
        // while waiting.
        auto win = window();
        if (!win) return "no window";
        // A new finder on each look sees layout and visibility as they are after the last clock
        // step.
        ViewFinder finder(win);
        return blocker(*win, finder);
    });
}

bool Automation::isVisible(const std::string& text) const {
    // An empty text would match every view through find, so it is refused outright.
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

// Answers the view the touch reached (a label's cell, or whatever lay over the point), with the
// target's text when the touch went to a view around it.
CommandResult Automation::deliverTap(Point p, const std::shared_ptr<View>& target, const std::string& where) {
    auto win = window();
    if (!win) return CommandResult::failure("no window");
    // Whether the control was disabled when touched: its action may disable it (the toolbar's
    // last "下一项", a code button counting down).
    auto under = std::dynamic_pointer_cast<Control>(win->hitTest(win->convertPointFrom(p, nullptr)));
    const bool touchedDisabled = under && !under->isEnabled();
    TouchDispatcher touches(win);
    const Point rootPoint = win->convertPointFrom(p, nullptr);
    auto hit = touches.began(rootPoint);
    // Nothing to touch still settles before failing, as the other paths do.
    if (!hit) {
        settle();
        return CommandResult::failure("nothing to touch at " + where);
    }
    // Named as the touch found it: the action may retitle the control ("拍照" becoming "使用照片").
    std::string text = "tapped " + ViewFinder::describe(*hit);
    // A touch that lands on a view with no text around the target, such as a cell holding the
    // tapped label, is named with the target's text.
    if (target && target != hit && target->isDescendantOf(hit.get()) && !target->automationText().empty() &&
        hit->automationText().empty())
        text += " " + quoted(target->automationText());
    touches.ended(rootPoint);
    if (!where.empty()) text += " " + where;
    // The flag applies only when the view that took the touch is the disabled control found
    // beforehand.
    if (touchedDisabled && hit == under) text += " (disabled)";
    settle();
    return CommandResult::success(text);
}

CommandResult Automation::tap(const std::string& text) {
    std::shared_ptr<View> target;
    Point point;
    // The lambda runs once per poll and sets `target` and `point` only when it answers empty, so
    // they hold the last good look.
    auto blocked = waitForTarget([&](Window& win, const ViewFinder& finder) -> std::string {
        auto match = findTarget(finder, text);
        if (!match) return match.error;
        std::string what = describe(*match.view, match.entry.text);
        // A disabled control is a blocker that is retried, so a button enabled shortly afterwards
        // is still tapped.
        if (auto c = std::dynamic_pointer_cast<Control>(match.view); c && !c->isEnabled()) return what + " is disabled";
        auto reach = finder.reach(match.entry);
        if (!reach.point) return what + " " + unreachable(reach, win);
        target = match.view;
        point = *reach.point;
        return {};
    });
    if (!blocked.empty()) return CommandResult::failure(blocked);
    return deliverTap(point, target, {});
}

CommandResult Automation::tapAt(double x, double y) {
    auto win = window();
    if (!win) return CommandResult::failure("no window");
    // Checked in window coordinates before any waiting, so a point off the screen fails at once.
    if (!win->bounds().contains({x, y})) return CommandResult::failure("point outside the screen");
    char where[64];
    // %g drops trailing zeros, e.g. "at 10 20.5".
    std::snprintf(where, sizeof where, "at %g %g", x, y);
    waitUntilUncovered(*win, {x, y});
    return deliverTap({x, y}, nullptr, where);
}

// A back item drawn with the back image: the navigation bar's, or one on a screen's own bar.
bool Automation::showsBackImage(const View& view) const {
    auto button = dynamic_cast<const Button*>(&view);
    // With no back image name set, no button counts as a back item.
    if (!button || backImageName_.empty()) return false;
    auto image = button->currentImage();
    return image && image->name() == backImageName_;
}

CommandResult Automation::drag(Point from, Point to, double s) {
    auto win = window();
    if (!win) return CommandResult::failure("no window");
    if (!win->bounds().contains(from) || !win->bounds().contains(to)) return CommandResult::failure("point outside the screen");
    // The negated test also rejects NaN; the registered command already limits the time to 0–60 s.
    if (!(s >= 0) || !std::isfinite(s)) return CommandResult::failure("drag needs a number of seconds");
    waitUntilUncovered(*win, from);
    constexpr int kSteps = 12;
    auto hit = stroke(win, from, to, s, kSteps, true);
    settle();
    char where[96];
    std::snprintf(where, sizeof where, "from %g %g to %g %g", from.x, from.y, to.x, to.y);
    if (!hit) return CommandResult::failure(std::string("nothing to touch ") + where);
    return CommandResult::success("dragged " + ViewFinder::describe(*hit) + " " + where);
}

CommandResult Automation::back() {
    std::shared_ptr<View> target;
    Point point;
    auto blocked = waitForTarget([&](Window&, const ViewFinder& finder) -> std::string {
        auto entries = finder.visibleViews();
        auto aim = [&](const std::shared_ptr<View>& item) -> std::string {
            auto reach = reachOf(finder, entries, item);
            if (!reach->point) return "the back button " + reach->blocker;
            target = item;
            point = *reach->point;
            return {};
        };
        bool sawBar = false;
        // Frontmost first: a navigation bar's left items are tried, and a bar with none on screen
        // keeps the search going for a back-image button further back.
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            if (auto bar = std::dynamic_pointer_cast<NavigationBar>(it->view)) {
                for (auto& item : bar->leftItemViews())
                    if (reachOf(finder, entries, item)) return aim(item);
                sawBar = true;
                continue;
            }
            // Outside a bar, any button showing the back image counts, e.g. one on a screen's own
            // bar.
            if (showsBackImage(*it->view)) return aim(it->view);
        }
        // The message tells whether a bar was seen but held no back item, or no bar was on the
        // screen at all.
        return sawBar ? "no back button in the navigation bar" : "no navigation bar or back button on the screen";
    });
    if (!blocked.empty()) return CommandResult::failure(blocked);
    return deliverTap(point, target, "(back)");
}

std::shared_ptr<TextField> Automation::focusedField() const {
    if (auto f = std::dynamic_pointer_cast<TextField>(Responder::currentFirstResponder())) return f;
    return Keyboard::shared().activeField();
}

CommandResult Automation::fill(const std::string& fieldText, const std::string& text) {
    std::shared_ptr<TextField> field;
    Point point;
    auto blocked = waitForTarget([&](Window& win, const ViewFinder& finder) -> std::string {
        // Only text fields match, and each is matched by its placeholder or its current text.
        auto match = finder.find(
            fieldText, [](const ViewFinder::Entry& e) { return dynamic_cast<TextField*>(e.view.get()) != nullptr; },
            [](const ViewFinder::Entry& e) {
                auto* f = static_cast<TextField*>(e.view.get());
                return std::vector<std::string>{f->placeholder(), f->text()};
            });
        if (!match) return "no field: " + match.error;
        auto found = std::static_pointer_cast<TextField>(match.view);
        if (!found->isEnabled()) return "field " + quoted(fieldText) + " is disabled";
        // A field already editing needs no tap, so `point` is only set, and reach only checked,
        // when it is not first responder.
        if (!found->isFirstResponder()) {
            auto reach = finder.reach(match.entry);
            if (!reach.point) return "field " + quoted(fieldText) + " " + unreachable(reach, win);
            point = *reach.point;
        }
        field = found;
        return {};
    });
    if (!blocked.empty()) return CommandResult::failure(blocked);

    if (!field->isFirstResponder()) {
        auto win = window();
        TouchDispatcher touches(win);
        touches.tap(win->convertPointFrom(point, nullptr));
        // Runs pending tasks so becoming first responder takes effect before it is checked.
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
    // Inserted one code point at a time, so the delegate judges each character as a person would
    // type it.
    auto characters = codePoints(text);
    size_t refused = insertEach(*field, characters);
    settle();
    std::string answer = quoted(fieldText) + " = " + quoted(field->displayText());
    // e.g. "(2 of 5 refused)", counted in code points.
    if (refused) answer += " (" + std::to_string(refused) + " of " + std::to_string(characters.size()) + " refused)";
    return CommandResult::success(answer);
}

CommandResult Automation::type(const std::string& text) {
    std::shared_ptr<TextField> field;
    auto blocked = waitForTarget([&](Window&, const ViewFinder& finder) -> std::string {
        auto found = focusedField();
        if (!found) return "no field is being edited";
        if (!found->isEnabled()) return "the field being edited is disabled";
        auto reach = reachOf(finder, finder.visibleViews(), found);
        if (!reach) return "the field being edited is not on the screen";
        if (!reach->point) return "the field being edited " + reach->blocker;
        field = found;
        return {};
    });
    if (!blocked.empty()) return CommandResult::failure(blocked);
    auto characters = codePoints(text);
    size_t refused = insertEach(*field, characters);
    settle();
    // Counts accepted code points, not bytes or UTF-16 units.
    std::string answer = "typed " + std::to_string(characters.size() - refused) + " characters";
    if (refused) answer += " (" + std::to_string(refused) + " refused)";
    return CommandResult::success(answer);
}

CommandResult Automation::erase(int count) {
    auto field = focusedField();
    if (!field) return CommandResult::failure("no field is being edited");
    // A negative count erases the whole text, taking its UTF-16 length as the upper bound. The
    // loop also stops when the text empties or the field refuses a delete.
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
    // Forces editing to end even if a field would decline to resign.
    win->endEditing(true);
    settle();
    return CommandResult::success();
}

namespace {

// Holds either a scroll view or a date wheel; `error` is set only when no candidate was found.
struct ScrollChoice {
    std::shared_ptr<ScrollView> view;
    std::shared_ptr<DatePicker> wheel;  // instead of a scroll view: a date wheel turns up and down
    Rect visibleRect;
    std::string error;
};

// The screen's scroll view: along the swipe before across it, at the screen's centre before
// elsewhere, the frontmost of equals. `reachable`: only one a finger reaches (not under a
// dimmed cover such as the date view's), or a date wheel, which turns up and down.
ScrollChoice chooseScrollView(const std::shared_ptr<Window>& win, bool horizontal, bool reachable = false) {
    if (!win) return {nullptr, nullptr, {}, "no window"};
    Point centre{win->bounds().midX(), win->bounds().midY()};
    ScrollChoice best;
    int bestRank = -1;
    ViewFinder finder(win);
    auto entries = finder.visibleViews();
    // Walks frontmost first, and the strict comparison keeps the frontmost of equal ranks.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        auto sv = std::dynamic_pointer_cast<ScrollView>(it->view);
        auto wheel = reachable ? std::dynamic_pointer_cast<DatePicker>(it->view) : nullptr;
        if (!wheel && (!sv || !sv->isScrollEnabled())) continue;
        // With `reachable`, candidates the finger cannot reach are skipped, such as one under a
        // dimmed cover.
        if (reachable && !finder.reach(*it).point) continue;
        // Along the screen's axis: a list turned a quarter turn pages sideways on screen.
        bool along = wheel ? !horizontal : sv->canScroll(horizontal ? SwipeDirection::left : SwipeDirection::up);
        bool atCentre = it->visibleRect.contains(centre);
        // Along the swipe adds 2 and covering the centre adds 1: for an up swipe, a sideways strip
        // at the centre ranks 1 and a vertical list off the centre ranks 2, so the list wins.
        int rank = (along ? 2 : 0) + (atCentre ? 1 : 0);
        if (rank > bestRank) best = {sv, wheel, it->visibleRect, {}}, bestRank = rank;
    }
    if (bestRank < 0) return {nullptr, nullptr, {}, "no scroll view on the screen"};
    // A chosen wheel clears `view`, so callers take the wheel path alone.
    if (best.wheel) best.view = nullptr;
    return best;
}

// A flick moves 90 points in 0.08 s over 4 even steps of 0.02 s each.
constexpr double kFlickDistance = 90;
constexpr double kFlickSeconds = 0.08;
constexpr int kFlickSteps = 4;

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
    auto win = window();
    if (!win) return CommandResult::failure("no window");
    waitUntilUncovered(*win, {win->bounds().midX(), win->bounds().midY()});
    auto choice = chooseScrollView(win, horizontal, true);
    if (auto wheel = choice.wheel) {
        if (horizontal) return CommandResult::failure("the date wheel turns up and down only");
        // A flick: a quick straight stroke through the wheel's middle, which keeps it turning.
        Point from{choice.visibleRect.midX(), choice.visibleRect.midY()};
        // Swiping up moves the finger towards smaller y, so it ends 90 points above the wheel's
        // middle.
        Point to{from.x, from.y + (direction == SwipeDirection::up ? -kFlickDistance : kFlickDistance)};
        if (!stroke(win, from, to, kFlickSeconds, kFlickSteps, false))
            return CommandResult::failure(std::string("nothing to swipe on the ") + wheel->className());
        settle();
        return CommandResult::success(std::string("swiped ") + directionName(direction) + " on " + wheel->className() +
                                      ", " + wheel->dateText());
    }
    // Carries "no window" or "no scroll view on the screen" from chooseScrollView.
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
    // An ongoing refresh is refused rather than pulled again.
    if (header->isRefreshing()) return CommandResult::failure("already refreshing");
    sv->pull();
    // Read right after the pull and before settling, since a quick refresh may end during settle.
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

// Zooms only the frontmost zoomable scroll view covering the screen's centre, with no choice by
// axis.
CommandResult Automation::pinch(double scale) {
    auto win = window();
    if (!win) return CommandResult::failure("no window");
    Point centre{win->bounds().midX(), win->bounds().midY()};
    auto entries = ViewFinder(win).visibleViews();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        auto sv = std::dynamic_pointer_cast<ScrollView>(it->view);
        if (!sv || !sv->canZoom() || !it->visibleRect.contains(centre)) continue;
        sv->pinch(scale);
        settle();
        char buf[64];
        std::snprintf(buf, sizeof buf, ", zoom %g", rounded(sv->zoomScale()));
        return CommandResult::success("pinched " + sv->className() + buf);
    }
    return CommandResult::failure("nothing to zoom at the screen's centre");
}

CommandResult Automation::wait(double s) {
    // The negated test rejects NaN; the registered command also caps the wait at 24 hours.
    if (!(s >= 0) || !std::isfinite(s)) return CommandResult::failure("wait needs a number of seconds");
    // Queued tasks run first, so a zero wait still applies work left by the previous command.
    base::RunLoop::main().runPending();
    advance(s);
    return CommandResult::success("waited " + seconds(s));
}

CommandResult Automation::idle() {
    auto& loop = base::RunLoop::main();
    auto& clock = base::Clock::shared();
    const double start = clock.now();
    // Raises the outside wait to at least idleLimit, so one slow answer may take its time.
    OutsideWait longWait(idleLimit, true);
    // A page's delayed first load is about to happen: a person would wait for it too. A
    // repeating timer (a countdown) never ends, so only one-shot delays count.
    auto blocker = [&loop]() -> std::string {
        std::string busy = stillnessBlocker();
        if (!busy.empty()) return busy;
        double next = loop.nextOneShotIn();
        // A one-shot task due within idleDelayHorizon blocks idle; e.g. a page load due in 0.50 s
        // is waited for. A negative answer counts as none.
        if (next >= 0 && next <= idleDelayHorizon) return "a delayed task due in " + seconds(next);
        return {};
    };
    loop.runPending();
    bool still = loop.runUntil([&] { return blocker().empty(); }, idleLimit);
    double elapsed = clock.now() - start;
    if (still) return CommandResult::success("idle after " + seconds(elapsed));
    // The blocker is asked again to report the reason at the moment of giving up.
    return CommandResult::failure("not idle after " + seconds(elapsed) + ": " + blocker());
}

CommandResult Automation::expect(const std::string& text) {
    if (text.empty()) return CommandResult::failure("expect needs a text");
    std::string found;
    double waited = 0;
    bool seenIt = pollUntil(expectTimeout, [&] {
        if (isVisible(text)) {
            found = quoted(text) + " is visible";
            return true;
        }
        // A message overlay lasts 0.7 s of app time; the last command's wait for stillness (an
        // animation ending) may have outlasted it.
        for (auto& shown : ProgressOverlay::messagesShownSince(lastSettleStart)) {
            if (shown.find(text) == std::string::npos) continue;
            found = quoted(text) + " was shown (a message that has passed)";
            return true;
        }
        return false;
    }, waited);
    if (seenIt) return CommandResult::success(found);
    std::string seen;
    for (auto& t : visibleTexts()) {
        // Stops once the listing passes 300 bytes, so a long screen still gives a short failure
        // message.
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
    // Checks once after queued tasks run, with no polling, so text that is still fading out reads
    // as visible.
    base::RunLoop::main().runPending();
    if (isVisible(text)) return CommandResult::failure(quoted(text) + " is visible");
    return CommandResult::success(quoted(text) + " is not visible");
}

CommandResult Automation::dump() {
    auto win = window();
    if (!win) return CommandResult::failure("no window");
    // Lays out first so the frames reported are current.
    win->layoutIfNeeded();
    std::string out;
    for (auto& e : ViewFinder(win).visibleViews()) {
        // Skips entries that repeat an ancestor's text, and views of unlisted types that have no
        // text.
        if (e.repeatsAncestor || (!isListedType(*e.view) && e.text.empty())) continue;
        bool enabled = e.view->isUserInteractionEnabled();
        // Controls and labels report their own enabled state instead of the interaction flag.
        if (auto* c = dynamic_cast<Control*>(e.view.get())) enabled = c->isEnabled();
        if (auto* l = dynamic_cast<Label*>(e.view.get())) enabled = l->isEnabled();
        nlohmann::ordered_json line;
        line["type"] = e.view->className();
        line["text"] = e.text;
        line["frame"] = {rounded(e.frame.x()), rounded(e.frame.y()), rounded(e.frame.width()), rounded(e.frame.height())};
        line["alpha"] = rounded(e.alpha);
        line["enabled"] = enabled;
        if (!out.empty()) out += '\n';
        // Compact one-line JSON per view; invalid UTF-8 is replaced rather than throwing.
        out += line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    return CommandResult::blockOf(out);
}

CommandResult Automation::screen() {
    auto win = window();
    if (!win) return CommandResult::failure("no window");
    ViewFinder finder(win);
    auto layer = finder.topmostLayer();
    std::vector<std::string> over, under;
    if (layer) over.push_back("[" + ViewFinder::layerKind(*layer->view) + "]");
    // What stands over the screen is read first, as a person does, then the screen under it.
    for (auto& e : finder.readingOrder()) {
        // Views inside the topmost layer go to `over` and the rest to `under`; with no layer,
        // everything is listed in plain reading order.
        bool onLayer = layer && (e.view == layer->view || e.view->isDescendantOf(layer->view.get()));
        (layer && !onLayer ? under : over).push_back(oneLine(e.text));
    }
    // Marks where the screen beneath the layer begins, after the layer's own lines.
    if (layer) over.push_back("[screen]");
    over.insert(over.end(), under.begin(), under.end());
    std::string out;
    for (auto& line : over) out += (out.empty() ? "" : "\n") + line;
    return CommandResult::blockOf(out);
}

CommandResult Automation::snapshot(const std::string& path) {
    auto win = window();
    if (!win) return CommandResult::failure("no window");
    if (path.empty()) return CommandResult::failure("snapshot needs a file name");
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    // Directory errors are ignored here; a write that then fails is reported through the render
    // result.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (!Renderer::renderToPNG(*win, path, 2)) return CommandResult::failure("could not write " + path);
    return CommandResult::success("wrote " + path);
}

CommandResult Automation::defaults(const std::string& key) {
    auto& store = base::UserDefaults::standard();
    // An empty key dumps the whole store.
    base::Json value = key.empty() ? store.dictionaryRepresentation() : store.objectForKey(key);
    // Tokens and passwords stay masked: the answer ends up in logs and terminals.
    return CommandResult::success(base::JsonText::masked(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

CommandResult Automation::quit() {
    // Only sets the flag and answers; nothing is torn down here.
    quitRequested_ = true;
    return CommandResult::success("bye");
}

// Registering a name again replaces the earlier handler.
void Automation::registerCommand(const std::string& name, Handler handler) { commands_[name] = std::move(handler); }

std::vector<std::string> Automation::commandNames() const {
    std::vector<std::string> names;
    for (auto& [name, handler] : commands_) names.push_back(name);
    return names;
}

CommandResult Automation::execute(const std::string& line) {
    auto parsed = CommandLine::parse(line);
    if (!parsed.isValid()) return CommandResult::failure(parsed.error());
    // A blank line succeeds with no output.
    if (parsed.isEmpty()) return CommandResult::success();
    auto it = commands_.find(parsed.name());
    if (it == commands_.end()) return CommandResult::failure("unknown command " + quoted(parsed.name()));
    // Any exception from a handler becomes a failure prefixed with the command name, so one bad
    // command does not end the session.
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
        // A single argument is always treated as text, even "12".
        if (a.size() == 1) return tap(a[0]);
        if (a.size() == 2 && parseNumber(a[0], x) && parseNumber(a[1], y)) return tapAt(x, y);
        return usage("tap TEXT | tap X Y (quote a text with blanks)");
    });
    // These helpers wrap a member function with an argument-count check that answers usage on a
    // mismatch.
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
        // N must be a whole number from 0 to 1e6, so "2.5" or "-1" gives usage; with no argument,
        // the whole text is erased.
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
    registerCommand("drag", [this](const Arguments& a) {
        // The fifth slot keeps defaultDragSeconds when only four numbers are given.
        double v[5] = {0, 0, 0, 0, defaultDragSeconds};
        bool ok = a.size() == 4 || a.size() == 5;
        for (size_t i = 0; ok && i < a.size(); ++i) ok = parseNumber(a[i], v[i]);
        if (!ok || v[4] < 0 || v[4] > 60) return usage("drag X1 Y1 X2 Y2 [SECONDS]");
        return drag({v[0], v[1]}, {v[2], v[3]}, v[4]);
    });
    registerCommand("pinch", [this](const Arguments& a) {
        double scale = 0;
        if (a.size() != 1 || !parseNumber(a[0], scale) || !(scale > 0) || scale > 100) return usage("pinch SCALE");
        return pinch(scale);
    });
    registerCommand("wait", [this](const Arguments& a) {
        double s = 0;
        if (a.size() != 1 || !parseNumber(a[0], s) || s < 0 || s > 24 * 3600) return usage("wait SECONDS");
        return wait(s);
    });
    registerCommand("defaults", [this](const Arguments& a) {
        // Accepts at most one key; with none, the whole store is shown.
        if (a.size() > 1) return usage("defaults [KEY]");
        return defaults(a.empty() ? std::string() : a[0]);
    });
}

}  // namespace ui
