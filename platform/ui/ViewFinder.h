#pragma once
#include "platform/ui/Geometry.h"

#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class View;

// What a person sees of a view tree (normally the window): every view that is in the tree,
// not hidden, at least 1% opaque together with its ancestors, on the screen, not clipped away
// by a clipping ancestor, and not covered entirely by an opaque view painted after it (a
// presented screen, an overlay). Texts come from View::automationText() (a secure field's
// bullets, not its text); a text that repeats the nearest ancestor's (a button's title label)
// is not listed twice.
//
// Kinds pick among views showing the same text: "button", "label", "field", "cell", "item"
// (a bar button item) and "tab" (a sliding tab bar's title). A tab is what a person means by
// its exact text before anything else (a list row repeating it) unless a view in front covers
// it (a sheet presented over the bar); then a control, a cell, a field or a bar item before a
// plain label that shows it too (a screen's title naming its button).
class ViewFinder {
public:
    struct Entry {
        std::shared_ptr<View> view;
        Rect frame;        // the whole view, window coordinates
        Rect visibleRect;  // the part that shows, window coordinates
        double alpha = 1;  // with the ancestors'
        std::string text;
        bool repeatsAncestor = false;  // its text was left out as the ancestor's repeat
        size_t order = 0;  // paint order: a higher one lies above
    };
    struct Reach {
        std::optional<Point> point;  // where a finger reaches the view
        std::string blocker;         // otherwise why not: "is covered by View", "takes no touches"
        bool covered = false;        // a view in front (not the keyboard) takes the finger instead
    };
    struct Match {
        std::shared_ptr<View> view;
        Entry entry;
        std::string error;  // why nothing was found (empty when found)
        explicit operator bool() const { return view != nullptr; }
    };
    using Filter = std::function<bool(const Entry&)>;

    explicit ViewFinder(std::shared_ptr<View> root);

    // Back to front.
    std::vector<Entry> visibleViews() const;
    // The frontmost visible view whose text is `text`, a control before a plain label; failing
    // that, the only one whose text contains it. `filter` narrows the candidates (and supplies
    // their texts when `textOf` is given, e.g. a field's placeholder).
    Match find(const std::string& text, const Filter& filter = nullptr,
               const std::function<std::vector<std::string>(const Entry&)>& textsOf = nullptr) const;
    // Texts as read top to bottom, then left to right.
    std::vector<Entry> readingOrder() const;
    // The frontmost alert, action sheet or overlay standing over the screen, if any.
    std::optional<Entry> topmostLayer() const;
    // "alert", "sheet" or "overlay" for such a layer's view; empty for any other view.
    static std::string layerKind(const View& view);

    // A point inside the visible part of `entry` that hit-tests to the view or inside it when
    // there is one (a centre first), else the centre of the visible part.
    Point tapPoint(const Entry& entry) const;
    // The same, but nothing when no such point exists, with the reason (the view hit instead,
    // the keyboard, or the view itself refusing touches).
    Reach reach(const Entry& entry) const;

    static bool isKind(const std::string& word);
    static bool hasKind(const Entry& entry, const std::string& kind);
    // "Button \"登录\"": the class and the text, for answers and errors.
    static std::string describe(const View& view);

private:
    std::shared_ptr<View> root_;
};

}  // namespace ui
