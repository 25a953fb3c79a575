#include "platform/ui/ViewFinder.h"

#include "platform/base/Str.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/CoverView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SlidingTabBar.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr double kMinAlpha = 0.01;
constexpr double kOpaqueAlpha = 0.99;

// A secure field shows its bullets, never the text typed.
std::string textOf(const View& view) {
    if (auto* field = dynamic_cast<const TextField*>(&view); field && field->isSecureTextEntry())
        return field->text().empty() ? field->placeholder() : field->displayText();
    return view.automationText();
}

struct Walk {
    std::vector<ViewFinder::Entry> entries;
    std::vector<bool> opaque;
    std::vector<size_t> subtreeEnd;  // entries[i]'s descendants are (i, subtreeEnd[i])
};

void collect(const std::shared_ptr<View>& view, const Rect& clip, double parentAlpha, const std::string& inherited,
             Walk& walk) {
    if (view->isHidden()) return;
    double alpha = parentAlpha * view->alpha();
    if (alpha < kMinAlpha) return;
    Rect frame = view->convertRectTo(view->bounds(), nullptr);
    Rect visible = frame.intersection(clip);
    std::string own = textOf(*view);
    ViewFinder::Entry entry;
    entry.view = view;
    entry.frame = frame;
    entry.visibleRect = visible;
    entry.alpha = alpha;
    entry.repeatsAncestor = !own.empty() && own == inherited;
    entry.text = entry.repeatsAncestor ? std::string() : own;
    size_t index = walk.entries.size();
    entry.order = index;
    walk.entries.push_back(std::move(entry));
    auto bg = view->backgroundColor();
    walk.opaque.push_back(!visible.isEmpty() && bg && bg->alpha >= kOpaqueAlpha && alpha >= kOpaqueAlpha);
    walk.subtreeEnd.push_back(index + 1);

    Rect childClip = view->clipsToBounds() ? clip.intersection(frame) : clip;
    const std::string& passDown = own.empty() ? inherited : own;
    if (!(view->clipsToBounds() && childClip.isEmpty())) {
        auto subviews = view->subviews();  // a copy: automationText() must not change the tree, but be safe
        for (auto& sub : subviews) collect(sub, childClip, alpha, passDown, walk);
    }
    walk.subtreeEnd[index] = walk.entries.size();
}

bool containsRect(const Rect& outer, const Rect& inner) {
    constexpr double eps = 0.5;
    return inner.minX() >= outer.minX() - eps && inner.maxX() <= outer.maxX() + eps &&
           inner.minY() >= outer.minY() - eps && inner.maxY() <= outer.maxY() + eps;
}

bool isCell(const View& view) {
    return dynamic_cast<const TableViewCell*>(&view) || dynamic_cast<const CollectionViewCell*>(&view) ||
           base::Str::endsWith(view.className(), "Cell");
}

// A title of a sliding tab bar: the bar takes the tap on it.
bool isTabItem(const View& view) {
    return dynamic_cast<const Label*>(&view) && dynamic_cast<const SlidingTabBar*>(view.superview().get());
}

// What a finger means by a text: a control or a cell (or a view inside one), a tab, or a view
// that has a gesture of its own. A screen's tap-to-end-editing gesture does not make its labels one.
bool isActionable(const View& view) {
    if (!view.gestureRecognizers().empty() || isTabItem(view)) return true;
    for (const View* v = &view; v; v = v->superview().get()) {
        if (dynamic_cast<const Control*>(v) || isCell(*v)) return true;
        if (dynamic_cast<const NavigationBar*>(v)) return false;  // a bar's title is a plain label
    }
    return false;
}

template <typename T>
bool selfOrAncestorIs(const View& view) {
    for (const View* v = &view; v; v = v->superview().get())
        if (dynamic_cast<const T*>(v)) return true;
    return false;
}

bool contains(const std::string& haystack, const std::string& needle) {
    return !needle.empty() && haystack.find(needle) != std::string::npos;
}

}  // namespace

ViewFinder::ViewFinder(std::shared_ptr<View> root) : root_(std::move(root)) {}

std::vector<ViewFinder::Entry> ViewFinder::visibleViews() const {
    if (!root_) return {};
    // What shows is what the renderer would draw: layout brought up to date first.
    root_->layoutIfNeeded();
    Walk walk;
    Rect screen = root_->convertRectTo(root_->bounds(), nullptr).intersection(Screen::main().bounds());
    collect(root_, screen, 1.0, std::string(), walk);

    std::vector<Entry> out;
    const size_t n = walk.entries.size();
    for (size_t i = 0; i < n; ++i) {
        const Entry& e = walk.entries[i];
        if (e.visibleRect.isEmpty()) continue;
        bool covered = false;
        // Anything painted later that is not inside this view, opaque, and over all of it.
        for (size_t j = walk.subtreeEnd[i]; j < n && !covered; ++j)
            covered = walk.opaque[j] && containsRect(walk.entries[j].visibleRect, e.visibleRect);
        if (!covered) out.push_back(e);
    }
    return out;
}

ViewFinder::Match ViewFinder::find(const std::string& text, const Filter& filter,
                                   const std::function<std::vector<std::string>(const Entry&)>& textsOf) const {
    Match match;
    if (text.empty()) {
        match.error = "empty text";
        return match;
    }
    auto entries = visibleViews();
    std::vector<const Entry*> exact, partial;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (filter && !filter(*it)) continue;
        std::vector<std::string> texts = textsOf ? textsOf(*it) : std::vector<std::string>{it->text};
        bool isExact = false, isPartial = false;
        for (auto& t : texts) {
            if (t == text) isExact = true;
            else if (contains(t, text)) isPartial = true;
        }
        if (isExact) exact.push_back(&*it);
        else if (isPartial) partial.push_back(&*it);
    }
    const Entry* chosen = nullptr;
    if (!exact.empty()) {
        // A tab showing the text first (a list's row may repeat a tab's name, as an order's
        // state does) unless what lies in front of it takes the finger, then the frontmost one
        // a finger means; a plain label only when nothing else shows the text.
        auto tab = std::find_if(exact.begin(), exact.end(),
                                [this](const Entry* e) { return isTabItem(*e->view) && !reach(*e).covered; });
        auto control = std::find_if(exact.begin(), exact.end(), [](const Entry* e) { return isActionable(*e->view); });
        chosen = tab != exact.end() ? *tab : control != exact.end() ? *control : exact.front();
    } else if (partial.size() == 1) {
        chosen = partial.front();
    } else if (partial.empty()) {
        match.error = "\"" + text + "\" is not on the screen";
        return match;
    } else {
        match.error = std::to_string(partial.size()) + " views contain \"" + text + "\":";
        for (size_t i = 0; i < partial.size() && i < 5; ++i) match.error += " \"" + partial[i]->text + "\"";
        return match;
    }
    match.view = chosen->view;
    match.entry = *chosen;
    return match;
}

std::vector<ViewFinder::Entry> ViewFinder::readingOrder() const {
    std::vector<Entry> texts;
    for (auto& e : visibleViews())
        if (!e.text.empty()) texts.push_back(e);
    std::stable_sort(texts.begin(), texts.end(), [](const Entry& a, const Entry& b) {
        double ay = std::round(a.visibleRect.minY()), by = std::round(b.visibleRect.minY());
        if (ay != by) return ay < by;
        return a.visibleRect.minX() < b.visibleRect.minX();
    });
    return texts;
}

std::optional<ViewFinder::Entry> ViewFinder::topmostLayer() const {
    auto entries = visibleViews();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (!layerKind(*it->view).empty()) return *it;
    return std::nullopt;
}

std::string ViewFinder::layerKind(const View& view) {
    if (dynamic_cast<const ProgressOverlay*>(&view)) return "overlay";
    if (dynamic_cast<const CoverView*>(&view)) return "alert";
    // A presented alert controller's own view.
    if (auto controller = std::dynamic_pointer_cast<AlertController>(view.nextResponder()))
        return controller->preferredStyle() == AlertControllerStyle::actionSheet ? "sheet" : "alert";
    return {};
}

Point ViewFinder::tapPoint(const Entry& entry) const {
    auto r = reach(entry);
    return r.point ? *r.point : Point{entry.visibleRect.midX(), entry.visibleRect.midY()};
}

ViewFinder::Reach ViewFinder::reach(const Entry& entry) const {
    const Rect& r = entry.visibleRect;
    Point centre{r.midX(), r.midY()};
    Reach out;
    if (!root_) {
        out.point = centre;
        return out;
    }
    for (const View* v = entry.view.get(); v && v != root_.get(); v = v->superview().get()) {
        if (!v->isUserInteractionEnabled()) {
            // A label passes its touch on to what lies behind it; a control that refuses one is
            // stuck: disabled when it refuses touches itself (a button off until a form is full).
            if (dynamic_cast<const Control*>(entry.view.get()) || isCell(*entry.view)) {
                out.blocker = v == entry.view.get() && dynamic_cast<const Control*>(v) ? "is disabled" : "takes no touches";
                return out;
            }
            break;
        }
    }
    const bool keyboardOver = root_->isWindow() && Keyboard::shared().isVisible();
    const auto keyboardBar = keyboardOver ? Keyboard::shared().toolbarView() : nullptr;
    std::string cover;
    bool coveredByView = false;
    auto lands = [&](Point p) {
        // The keyboard lies over the window: nothing under it takes a touch.
        if (keyboardOver && Keyboard::shared().covers(p, *root_)) {
            if (cover.empty()) cover = "the keyboard";
            return false;
        }
        auto hit = root_->hitTest(root_->convertPointFrom(p, nullptr));
        if (!hit) return false;
        // A label inside a cell or a button: the hit lands on an ancestor that handles it.
        if (hit == entry.view || hit->isDescendantOf(entry.view.get()) || entry.view->isDescendantOf(hit.get())) return true;
        // The keyboard's toolbar is the keyboard too: a person puts it away to reach what it hides.
        bool onBar = keyboardBar && (hit == keyboardBar || hit->isDescendantOf(keyboardBar.get()));
        if (cover.empty()) {
            cover = onBar ? "the keyboard" : describe(*hit);
            coveredByView = !onBar;
        }
        return false;
    };
    if (r.isEmpty()) {
        out.blocker = "is off the screen";
        return out;
    }
    if (lands(centre)) {
        out.point = centre;
        return out;
    }
    // Partly covered: try a few other points of the visible part.
    const double fx[] = {0.25, 0.75, 0.5, 0.5, 0.25, 0.75, 0.25, 0.75};
    const double fy[] = {0.5, 0.5, 0.25, 0.75, 0.25, 0.25, 0.75, 0.75};
    for (size_t i = 0; i < std::size(fx); ++i) {
        Point p{r.minX() + r.width() * fx[i], r.minY() + r.height() * fy[i]};
        if (lands(p)) {
            out.point = p;
            return out;
        }
    }
    out.blocker = cover.empty() ? "takes no touches" : "is covered by " + cover;
    out.covered = coveredByView;
    return out;
}

bool ViewFinder::isKind(const std::string& word) {
    return word == "button" || word == "label" || word == "field" || word == "cell" || word == "item" || word == "tab";
}

bool ViewFinder::hasKind(const Entry& entry, const std::string& kind) {
    const View& v = *entry.view;
    if (kind == "button") return dynamic_cast<const Button*>(&v) != nullptr;
    if (kind == "label") return dynamic_cast<const Label*>(&v) != nullptr;
    if (kind == "field") return dynamic_cast<const TextField*>(&v) != nullptr;
    if (kind == "cell") {
        for (const View* a = &v; a; a = a->superview().get())
            if (isCell(*a)) return true;
        return false;
    }
    if (kind == "tab") return isTabItem(v);
    if (kind == "item") return selfOrAncestorIs<Control>(v) && selfOrAncestorIs<NavigationBar>(v);
    return false;
}

std::string ViewFinder::describe(const View& view) {
    std::string text = textOf(view);
    return text.empty() ? view.className() : view.className() + " \"" + text + "\"";
}

}  // namespace ui
