#pragma once
#include "platform/ui/Geometry.h"

#include <functional>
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
    // The frontmost visible view whose text is `text`; failing that, the only one whose text
    // contains it. `filter` narrows the candidates (and supplies their texts when `textOf` is
    // given, e.g. a field's placeholder).
    Match find(const std::string& text, const Filter& filter = nullptr,
               const std::function<std::vector<std::string>(const Entry&)>& textsOf = nullptr) const;
    // Texts as read top to bottom, then left to right.
    std::vector<Entry> readingOrder() const;

    // A point inside the visible part of `entry` that hit-tests to the view or inside it when
    // there is one (a centre first), else the centre of the visible part.
    Point tapPoint(const Entry& entry) const;

private:
    std::shared_ptr<View> root_;
};

}  // namespace ui
