/*
 * Audits a view tree by walking only its shown views and turning each fault into one line that
 * names the view through ViewFinder. unreachableControls works on geometry alone: frames in window
 * coordinates checked against the screen, and for scrolling views the range between their minimum
 * and maximum content offsets. cutTexts and shownInk render the tree once at screen scale, then
 * render each label alone and compare its solid pixels with that picture. Each public call lays
 * out the root first, so frames are current.
 */
#include "tests/support/LayoutAudit.h"

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Surface.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewFinder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>

namespace {

constexpr double kSlack = 0.5;          // points a frame may stray over an edge (rounding)
constexpr double kWholeInk = 0.97;      // the share of a text's pixels that must show

bool shown(const ui::View& view) { return !view.isHidden() && view.alpha() >= 0.01; }

// Pre-order walk that stops at the first unshown view, so no child of a hidden or nearly
// transparent view is visited.
void eachShownView(const std::shared_ptr<ui::View>& view, const std::function<void(ui::View&)>& visit) {
    if (!shown(*view)) return;
    visit(*view);
    for (const auto& sub : view->subviews()) eachShownView(sub, visit);
}

// Table and collection cells are checked the same way as controls.
bool isControl(const ui::View& view) {
    return dynamic_cast<const ui::Control*>(&view) || dynamic_cast<const ui::TableViewCell*>(&view) ||
           dynamic_cast<const ui::CollectionViewCell*>(&view);
}

std::string where(const ui::Rect& r) {
    std::ostringstream out;
    out << "(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")";
    return out.str();
}

// Containment with kSlack of give on all four sides, so a frame half a point past an edge still
// passes.
bool inside(const ui::Rect& inner, const ui::Rect& outer) {
    return inner.minX() >= outer.minX() - kSlack && inner.maxX() <= outer.maxX() + kSlack &&
           inner.minY() >= outer.minY() - kSlack && inner.maxY() <= outer.maxY() + kSlack;
}

// Whether some offset within [lo, hi] puts [a, b] inside [show0 + offset, show1 + offset].
bool fitsAlong(double a, double b, double show0, double show1, double lo, double hi) {
    // The offset must satisfy a >= show0 + offset and b <= show1 + offset, so it lies in [b -
    // show1, a - show0], clipped to [lo, hi]. Example: show 0..600, control 700..744, lo 0, hi 300
    // give from 144 and to 300, so the control fits.
    double from = std::max(lo, b - show1), to = std::min(hi, a - show0);
    return from <= to + kSlack;
}

// Only a scroll view with scrolling enabled counts; one with scrolling turned off is passed over
// for the next one up.
std::shared_ptr<ui::ScrollView> scrollingAncestor(const ui::View& view) {
    for (auto v = view.superview(); v; v = v->superview())
        if (auto sv = std::dynamic_pointer_cast<ui::ScrollView>(v); sv && sv->isScrollEnabled()) return sv;
    return nullptr;
}

// The cell the view lies in directly, not through a list of its own.
std::shared_ptr<ui::View> enclosingCell(const ui::View& view) {
    for (auto v = view.superview(); v; v = v->superview()) {
        if (dynamic_cast<ui::TableViewCell*>(v.get()) || dynamic_cast<ui::CollectionViewCell*>(v.get())) return v;
        // A scroll view reached before any cell means the label sits in a list nested inside a
        // cell, so that outer cell does not bound it.
        if (dynamic_cast<ui::ScrollView*>(v.get())) return nullptr;
    }
    return nullptr;
}

// The label's frame in window coordinates less what clipping ancestors cut away.
ui::Rect allowedPart(const ui::View& root, const ui::Label& label) {
    ui::Rect part = label.convertRectTo(label.bounds(), nullptr);
    // Stops below root, so the root's own clipping is not applied; each clipping ancestor narrows
    // the part by intersection.
    for (auto v = label.superview(); v && v.get() != &root; v = v->superview())
        if (v->clipsToBounds()) part = part.intersection(v->convertRectTo(v->bounds(), nullptr));
    return part;
}

double cumulativeAlpha(const ui::View& root, const ui::View& view) {
    double alpha = 1;
    // The product of the alphas from the view up to root, with root's own alpha left out.
    for (const ui::View* v = &view; v && v != &root; v = v->superview().get()) alpha *= v->alpha();
    return alpha;
}

// Compares only the low three bytes, ignoring alpha; each channel may differ by up to 80.
bool sameColour(uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16}) {
        int ca = static_cast<int>((a >> shift) & 0xFF), cb = static_cast<int>((b >> shift) & 0xFF);
        if (std::abs(ca - cb) > 80) return false;
    }
    return true;
}

double shownInkIn(const ui::Surface& picture, const ui::View& root, ui::Label& label) {
    // A label with no content snapshot counts as wholly shown.
    auto own = ui::Renderer::snapshotContent(label);
    if (!own) return 1;
    const double scale = ui::Screen::main().scale();
    const ui::Rect frame = label.convertRectTo(label.bounds(), nullptr);
    const ui::Rect allowed = allowedPart(root, label);
    const ui::Rect screen = ui::Screen::main().bounds();
    size_t ink = 0, whole = 0;
    for (int py = 0; py < own->pixelHeight(); ++py) {
        for (int px = 0; px < own->pixelWidth(); ++px) {
            uint32_t mine = own->pixels()[py * own->pixelWidth() + px];
            if ((mine >> 24) < 0xF0) continue;  // only where the label itself paints solidly
            ui::Point at{frame.x() + (px + 0.5) / scale, frame.y() + (py + 0.5) / scale};
            // Pixels that a clipping ancestor cuts away are skipped entirely, so allowed clipping
            // never lowers the share.
            if (!allowed.contains(at)) continue;
            ++ink;
            // Ink off the screen still counts toward the total but can never match, so the
            // screen's edge cutting the glyphs lowers the share.
            if (!screen.contains(at)) continue;
            // A frame off the pixel grid shifts the glyphs by part of a pixel: a neighbour will do.
            int wx = static_cast<int>(at.x * scale), wy = static_cast<int>(at.y * scale);
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx) found = sameColour(mine, picture.pixelAt(wx + dx, wy + dy));
            if (found) ++whole;
        }
    }
    // A label with no solid ink in its allowed part gives 1.
    return ink == 0 ? 1 : static_cast<double>(whole) / static_cast<double>(ink);
}

}  // namespace

std::vector<std::string> LayoutAudit::unreachableControls(ui::View& root) {
    root.layoutIfNeeded();
    const ui::Rect screen = ui::Screen::main().bounds();
    std::vector<std::string> faults;
    eachShownView(root.shared(), [&](ui::View& view) {
        if (auto list = dynamic_cast<ui::ScrollView*>(&view); list && list->isScrollEnabled()) {
            // Rows not made yet are not in the tree: the end of the content stands for them.
            ui::Rect showing = root.convertRectTo(screen, list).intersection(list->bounds());
            ui::Point offset = list->contentOffset(), hi = list->maxContentOffset();
            // The end of what can show, in content coordinates, is hi plus the visible end minus
            // the current offset. Example: with a content height of 1000, a visible bottom of 600
            // at offset 0 and hi.y 300, the view reaches 900, so lostY is 100.
            double lostX = list->contentSize().width - (hi.x + showing.maxX() - offset.x);
            double lostY = list->contentSize().height - (hi.y + showing.maxY() - offset.y);
            if (!showing.isEmpty() && (lostX > kSlack || lostY > kSlack))
                faults.push_back(ui::ViewFinder::describe(view) + " at " + where(view.convertRectTo(view.bounds(), nullptr)) +
                                 " never shows the last " + std::to_string(static_cast<int>(std::max(lostX, lostY))) +
                                 " points of its content");
        }
        // The scroll check above runs for every shown view; only controls of non-empty size go on
        // to the reachability test.
        if (!isControl(view) || view.bounds().isEmpty()) return;
        const ui::Rect onScreen = view.convertRectTo(view.bounds(), nullptr);
        if (inside(onScreen, screen)) return;
        auto list = scrollingAncestor(view);
        if (list) {
            // In the list's own coordinates: the part of it that shows, and the control.
            ui::Rect showing = root.convertRectTo(screen, list.get()).intersection(list->bounds());
            ui::Rect control = view.convertRectTo(view.bounds(), list.get());
            ui::Point offset = list->contentOffset(), lo = list->minContentOffset(), hi = list->maxContentOffset();
            // An empty showing part means the list itself is off the screen, so nothing inside it
            // counts as reachable.
            bool reachable =
                !showing.isEmpty() &&
                fitsAlong(control.minX(), control.maxX(), showing.minX() - offset.x, showing.maxX() - offset.x, lo.x, hi.x) &&
                fitsAlong(control.minY(), control.maxY(), showing.minY() - offset.y, showing.maxY() - offset.y, lo.y, hi.y);
            if (reachable) return;
        }
        faults.push_back(ui::ViewFinder::describe(view) + " at " + where(onScreen) +
                         (list ? " cannot be scrolled wholly into view" : " lies off the screen and nothing scrolls it"));
    });
    return faults;
}

std::vector<std::string> LayoutAudit::cutTexts(ui::View& root) {
    root.layoutIfNeeded();
    // One picture of the whole tree at screen scale, shared by every label's comparison.
    auto picture = ui::Renderer::render(root, ui::Screen::main().scale());
    std::vector<std::string> faults;
    eachShownView(root.shared(), [&](ui::View& view) {
        auto label = dynamic_cast<ui::Label*>(&view);
        // A label whose alpha chain falls below 0.99 is skipped, because its blended colours would
        // not match its own snapshot.
        if (!label || label->text().empty() || cumulativeAlpha(root, *label) < 0.99) return;
        // Turned or scaled text is left out: its pixels do not map one to one.
        ui::Rect frame = label->convertRectTo(label->bounds(), nullptr);
        if (std::abs(frame.width() - label->bounds().width()) > 0.01 ||
            std::abs(frame.height() - label->bounds().height()) > 0.01)
            return;
        // The next cell of a list is painted after this one, over whatever hangs out of it.
        if (auto cell = enclosingCell(*label)) {
            // The label's textRect, taken in cell coordinates, must lie within the cell's bounds,
            // with kSlack.
            ui::Rect text = label->convertRectTo(label->textRect(), cell.get());
            if (!inside(text, cell->bounds()))
                faults.push_back(ui::ViewFinder::describe(*label) + " at " + where(frame) + " runs out of its " +
                                 cell->className() + " " + where(cell->convertRectTo(cell->bounds(), nullptr)));
        }
        // This check runs for every label, whether or not it sits in a cell, so one label can
        // yield two faults.
        double share = shownInkIn(*picture, root, *label);
        if (share < kWholeInk)
            faults.push_back(ui::ViewFinder::describe(*label) + " at " + where(frame) + " shows " +
                             std::to_string(static_cast<int>(share * 100)) + "% of its text");
    });
    return faults;
}

double LayoutAudit::shownInk(ui::View& root, ui::Label& label) {
    root.layoutIfNeeded();
    auto picture = ui::Renderer::render(root, ui::Screen::main().scale());
    return shownInkIn(*picture, root, label);
}
