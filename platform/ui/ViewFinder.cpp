#include "platform/ui/ViewFinder.h"

#include "platform/ui/Screen.h"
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
        chosen = exact.front();  // the frontmost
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

Point ViewFinder::tapPoint(const Entry& entry) const {
    const Rect& r = entry.visibleRect;
    Point centre{r.midX(), r.midY()};
    if (!root_) return centre;
    auto lands = [&](Point p) {
        auto hit = root_->hitTest(root_->convertPointFrom(p, nullptr));
        if (!hit) return false;
        // A label inside a cell or a button: the hit lands on an ancestor that handles it.
        return hit == entry.view || hit->isDescendantOf(entry.view.get()) || entry.view->isDescendantOf(hit.get());
    };
    if (lands(centre)) return centre;
    // Partly covered: try a few other points of the visible part.
    const double fx[] = {0.25, 0.75, 0.5, 0.5, 0.25, 0.75, 0.25, 0.75};
    const double fy[] = {0.5, 0.5, 0.25, 0.75, 0.25, 0.25, 0.75, 0.75};
    for (size_t i = 0; i < std::size(fx); ++i) {
        Point p{r.minX() + r.width() * fx[i], r.minY() + r.height() * fy[i]};
        if (lands(p)) return p;
    }
    return centre;
}

}  // namespace ui
