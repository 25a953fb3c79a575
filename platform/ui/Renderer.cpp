/*
 * Draws a view tree with cairo through Painter. Each view is placed by its presentation centre,
 * transform and bounds, drawn under its alpha as one group, and painted as shadow, background,
 * kept picture, subviews and border. Layer transitions slide, squash or fade the new and the old
 * content. File-scope variables carry per-frame settings down the recursion: the device scale, the
 * at-rest flag, and, during a partial repaint, the painted areas and the damage used to skip
 * subviews. After the tree come the keyboard and the status bar. overlays() gives their rectangles
 * with look hashes for the compositor.
 */
#include "platform/ui/Renderer.h"

#include "platform/base/Clock.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/ContentPicture.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardKeys.h"
#include "platform/ui/KeyboardToolbar.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Painter.h"
#include "platform/ui/Presentation.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Surface.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

#include <cmath>
#include <functional>
#include <utility>

namespace ui {

namespace {

// The status bar hook and its look source. overlays() ORs the look with 1, so an installed bar
// never reports 0, the value that stands for none.
Renderer::OverlayDrawer statusBarDrawer;
std::function<uint64_t()> statusBarLook;
constexpr double kStatusBarHeight = 20;
bool drawsKeyboard = true;
// Pixels per point of the frame being drawn: the scale the views' pictures are kept at.
double deviceScale = 0;

// The length of the transformed x unit vector. A 2× matrix gives hypot(2, 0) = 2, and rotation
// leaves it unchanged.
double scaleOf(cairo_t* cr) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    return std::hypot(m.xx, m.yx);
}

// True while nothing moves: a picture then shows exactly as drawing would have put it.
bool frameAtRest = true;

// While the compositor repaints part of a frame: each view's painted area and the damage.
const Renderer::PaintedAreas* paintedAreas = nullptr;
// Read only while paintedAreas is set.
Rect damagedArea;
// Under a transition views paint elsewhere than their areas say: those subtrees are not culled.
int transitionsEntered = 0;


// The view's own drawing, from its kept picture.
void drawOwnContent(View& view, Painter& painter, const Rect& b) {
    cairo_t* cr = painter.context();
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // Outside renderAt and snapshotContent deviceScale is 0, so the main screen's scale is used.
    double scale = deviceScale > 0 ? deviceScale : Screen::main().scale();
    view.layer().contentPictureFor(b, scale, m, frameAtRest).composite(cr);
}

// Sets the device scale for one frame, back to what it was after (a snapshot inside a frame).
class FrameScale {
public:
    // std::exchange saves the old scale and sets the new one in one step, so nested scopes restore
    // in reverse order.
    explicit FrameScale(double scale) : saved_(std::exchange(deviceScale, scale)) {}
    ~FrameScale() { deviceScale = saved_; }
    FrameScale(const FrameScale&) = delete;
    FrameScale& operator=(const FrameScale&) = delete;

private:
    double saved_;
};

// The old content of a transition: it leaves towards the side opposite the new one's entry
// (as the other face of a cube, narrowing), or fades out over the new one without a side.
void drawLeaving(const Transition& t, const Rect& b, Painter& painter, double now) {
    double f = t.progress(now);
    if (f >= 1) return;
    painter.save();
    painter.clipRect(b);
    bool cube = t.type == "cube";
    Rect r = b;
    // For example, fromRight with f = 0.25 over width 320 slides the old content 80 left. A cube
    // instead narrows it to 240 wide at the same left edge.
    if (t.subtype == "fromRight") r = cube ? Rect(b.x(), b.y(), (1 - f) * b.width(), b.height()) : b.offsetBy(-f * b.width(), 0);
    else if (t.subtype == "fromLeft")
        r = cube ? Rect(b.x() + f * b.width(), b.y(), (1 - f) * b.width(), b.height()) : b.offsetBy(f * b.width(), 0);
    else if (t.subtype == "fromTop")
        r = cube ? Rect(b.x(), b.y() + f * b.height(), b.width(), (1 - f) * b.height()) : b.offsetBy(0, f * b.height());
    else if (t.subtype == "fromBottom") r = cube ? Rect(b.x(), b.y(), b.width(), (1 - f) * b.height()) : b.offsetBy(0, -f * b.height());
    // Only a sideless transition fades the old content out.
    double alpha = t.subtype.empty() ? 1 - f : 1;
    // Slices thinner than 0.01 are skipped.
    if (r.width() > 0.01 && r.height() > 0.01) painter.drawImage(*t.before, r, ContentMode::scaleToFill, alpha);
    painter.restore();
}

// Background, own content, subviews and border, in the view's bounds coordinates.
void drawContent(View& view, Painter& painter, const Presentation& p, double now) {
    Layer& layer = view.layer();
    Rect b = p.bounds;
    double radius = layer.cornerRadius();

    painter.save();
    auto transition = layer.activeTransition(now);
    // This is a counter rather than a flag because transitions can nest. While it is above 0,
    // descendants fall back from damage culling to geometric culling.
    if (transition) ++transitionsEntered;
    if (transition) {
        // The new content slides in from the given side (narrowing in as a cube's face turns),
        // or fades in without one; the old one is drawn after (see drawLeaving).
        double f = transition->progress(now);
        painter.clipRect(b);
        const std::string& side = transition->subtype;
        bool horizontal = side == "fromRight" || side == "fromLeft";
        bool vertical = side == "fromTop" || side == "fromBottom";
        if (transition->type == "cube" && (horizontal || vertical)) {
            // Clamped above 0 so the scale never makes the matrix singular.
            double face = std::max(f, 0.001);
            // For fromRight, shifting by (1-f)·w before scaling by f keeps the face's right edge
            // fixed. With f = 0.5 and w = 320, the face spans 160 to 320.
            if (side == "fromRight") painter.translate((1 - f) * b.width(), 0);
            if (side == "fromBottom") painter.translate(0, (1 - f) * b.height());
            painter.translate(b.x(), b.y());
            painter.scale(horizontal ? face : 1, vertical ? face : 1);
            painter.translate(-b.x(), -b.y());
        } else if (side == "fromRight") {
            painter.translate((1 - f) * b.width(), 0);
        } else if (side == "fromLeft") {
            painter.translate(-(1 - f) * b.width(), 0);
        } else if (side == "fromTop") {
            painter.translate(0, -(1 - f) * b.height());
        } else if (side == "fromBottom") {
            painter.translate(0, (1 - f) * b.height());
        }
    }
    // The mask rectangle is relative to the bounds origin, so it is shifted by b's origin.
    if (layer.maskRect()) painter.clipRect(layer.maskRect()->offsetBy(b.x(), b.y()));
    // As on the phone, a layer that masks to its bounds clips its own shadow away.
    if (layer.shadowOpacity() > 0 && !layer.shadowColor().isClear() && !layer.masksToBounds()) {
        painter.drawShadow(b, radius, layer.shadowColor().withAlpha(layer.shadowColor().alpha * layer.shadowOpacity()),
                           layer.shadowOffset(), layer.shadowRadius());
    }
    if (p.background) painter.fillRoundedRect(b, radius, *p.background);

    // The inner save limits the masksToBounds clip to own content and subviews; it is lifted
    // before the border is stroked.
    painter.save();
    drawOwnContent(view, painter, b);
    if (layer.masksToBounds()) painter.clipRoundedRect(b, radius);
    double cx0, cy0, cx1, cy1;
    // Clip extents in user space give the area subviews can still reach; it is used to cull them.
    cairo_clip_extents(painter.context(), &cx0, &cy0, &cx1, &cy1);
    Rect visible(cx0, cy0, cx1 - cx0, cy1 - cy0);
    // Iterating a copy keeps the loop valid if drawing changes the subview list.
    for (auto& sub : std::vector<std::shared_ptr<View>>(view.subviews())) {
        // During a partial repaint, a subview is drawn only if its recorded area meets the damage.
        // Subviews with no recorded area are skipped.
        if (paintedAreas && transitionsEntered == 0) {
            auto area = paintedAreas->find(sub.get());
            if (area == paintedAreas->end() || !area->second.intersects(damagedArea)) continue;
        } else if (Presentation::showsOnlyInBounds(*sub)) {
            Presentation sp = Presentation::of(*sub, now);
            if (sp.misses(sp.toSuperview(), visible, 1)) continue;
        }
        Renderer::drawView(*sub, painter, now);
    }
    painter.restore();

    if (layer.borderWidth() > 0) painter.strokeRoundedRect(b, radius, layer.borderWidth(), layer.borderColor());
    painter.restore();
    // Decremented before the old content is drawn, because that content is an image, not a
    // subtree.
    if (transition) --transitionsEntered;
    if (transition && transition->before) drawLeaving(*transition, b, painter, now);
}

// An alpha group composites the content once, so overlapping children do not show through each
// other. At full alpha the group is skipped.
void withAlpha(Painter& painter, double alpha, const std::function<void()>& draw) {
    if (alpha >= 1) {
        draw();
        return;
    }
    painter.beginAlphaGroup();
    draw();
    painter.endAlphaGroup(alpha);
}

}  // namespace

void Renderer::drawView(View& view, Painter& painter, double now) {
    if (view.isHidden()) return;
    Presentation p = Presentation::of(view, now);
    // transitionAlpha fades in new content whose transition has no side and no old content.
    double alpha = p.alpha * p.transitionAlpha;
    if (alpha <= 0.0) return;
    AffineTransform t = p.fullTransform();
    // A determinant near 0 means the view is flattened to a line or a point.
    if (std::fabs(t.a * t.d - t.b * t.c) < 1e-9) return;  // squashed to nothing

    painter.save();
    // Moving to the centre, transforming, then moving the bounds' midpoint back makes the
    // transform pivot on the view's centre.
    painter.translate(p.center.x, p.center.y);
    if (!t.isIdentity()) painter.concat(t);
    painter.translate(-p.bounds.midX(), -p.bounds.midY());
    withAlpha(painter, alpha, [&] { drawContent(view, painter, p, now); });
    painter.restore();
}

void Renderer::renderInto(View& root, Painter& painter) {
    // When root is owned by a shared_ptr, this keeps it alive through layout and drawing.
    auto keep = root.weak_from_this().lock();
    root.layoutIfNeeded();
    renderAt(root, painter, base::Clock::shared().now(), !View::isAnimating());
}

void Renderer::renderAt(View& root, Painter& painter, double now, bool atRest) {
    // Pictures follow the painter's own matrix scale for this frame, and the previous scale is
    // restored on return.
    FrameScale frameScale(scaleOf(painter.context()));
    frameAtRest = atRest;
    Presentation p = Presentation::of(root, now);
    Rect rootBounds(0, 0, p.bounds.width(), p.bounds.height());
    if (!root.isHidden() && p.alpha > 0) {
        painter.save();
        // The root ignores its centre and transform; only its bounds origin is moved to the
        // surface's top-left.
        painter.translate(-p.bounds.x(), -p.bounds.y());
        withAlpha(painter, p.alpha * p.transitionAlpha, [&] { drawContent(root, painter, p, now); });
        painter.restore();
    }
    if (drawsKeyboard) drawKeyboard(painter, rootBounds, root);
    if (statusBarDrawer) statusBarDrawer(painter, rootBounds);
}

std::shared_ptr<Image> Renderer::snapshotContent(View& view) {
    Rect b = view.bounds();
    // Bounds under one point on either side give no image.
    if (b.width() < 1 || b.height() < 1) return nullptr;
    Surface surface(b.size, Screen::main().scale());
    // The snapshot uses the screen's scale and restores an enclosing frame's scale afterwards.
    FrameScale frameScale(surface.scale());
    Painter painter(surface);
    double now = base::Clock::shared().now();
    Presentation p = Presentation::of(view, now);
    painter.translate(-p.bounds.x(), -p.bounds.y());
    // No alpha or transform is applied, only the content in bounds coordinates.
    drawContent(view, painter, p, now);
    return surface.snapshot();
}

void Renderer::renderDamaged(View& root, Painter& painter, const PaintedAreas& areas, const Rect& damaged, double now,
                             bool atRest) {
    paintedAreas = &areas;
    damagedArea = damaged;
    // The counter restarts for each partial repaint. Clearing paintedAreas afterwards keeps full
    // renders from culling by damage.
    transitionsEntered = 0;
    renderAt(root, painter, now, atRest);
    paintedAreas = nullptr;
}

std::shared_ptr<Surface> Renderer::render(View& root, double scale) { return root.layer().compositor().render(root, scale); }

std::vector<Rect> Renderer::lastDamage(View& root) { return root.layer().compositor().damage(); }

std::vector<Renderer::Overlay> Renderer::overlays(const View& root, const Rect& rootBounds) {
    std::vector<Overlay> all;
    Keyboard& kb = Keyboard::shared();
    if (drawsKeyboard && kb.isVisible()) {
        Rect f = kb.frame();
        auto field = kb.activeField();
        auto bar = kb.toolbarView();
        // Mirrors drawKeyboard's test, so the look changes when the painted toolbar appears or
        // goes.
        bool drawsBar = !bar || bar->isHidden() || bar->window().get() != &root;
        uint64_t look = 1;
        // Mixes the geometry, the keyboard type (-1 without a field) and the toolbar flag. The `|
        // 1` below keeps the result non-zero.
        for (double v : {f.width(), f.height(), kb.currentHeight(), rootBounds.width(), rootBounds.height(),
                         static_cast<double>(field ? static_cast<int>(field->keyboardType()) : -1), drawsBar ? 1.0 : 0.0})
            look = Compositor::mix(look, std::hash<double>{}(v));
        look = Compositor::mix(look, kb.keys()->look());
        all.push_back({Rect(0, rootBounds.height() - f.height(), rootBounds.width(), f.height()), look | 1});
    } else {
        // The empty entry keeps the keyboard at index 0 and the status bar at index 1.
        all.push_back({Rect(), 0});
    }
    uint64_t bar = 0;
    if (statusBarDrawer) bar = Compositor::mix(statusBarLook ? statusBarLook() : 0, std::hash<double>{}(rootBounds.width())) | 1;
    all.push_back({Rect(0, 0, rootBounds.width(), kStatusBarHeight), bar});
    return all;
}

bool Renderer::renderToPNG(View& root, const std::string& path, double scale) {
    auto surface = render(root, scale);
    return surface && surface->writePNG(path);
}

void Renderer::setStatusBarDrawer(OverlayDrawer drawer, std::function<uint64_t()> look) {
    statusBarDrawer = std::move(drawer);
    statusBarLook = std::move(look);
}
void Renderer::setDrawsKeyboard(bool on) { drawsKeyboard = on; }

void Renderer::drawKeyboard(Painter& painter, const Rect& rootBounds, const View& root) {
    Keyboard& kb = Keyboard::shared();
    if (!kb.isVisible()) return;
    Rect f = kb.frame();
    // The keyboard is pinned to the bottom at the root's full width, whatever its own frame
    // origin.
    f.size.width = rootBounds.width();
    f.origin.y = rootBounds.height() - f.height();
    double top = f.y();
    // A height above Keyboard::height means a toolbar strip sits on top of the keys.
    if (kb.currentHeight() > Keyboard::height) {
        Rect bar(f.x(), top, f.width(), Keyboard::toolbarHeight);
        top = bar.maxY();
        // A toolbar view of its own draws itself with the window that holds it.
        auto barView = kb.toolbarView();
        if (!barView || barView->isHidden() || barView->window().get() != &root) {
            painter.fillRect(bar, Color::rgb255(240, 240, 242));
            painter.fillRect(Rect(bar.x(), bar.maxY() - 0.5, bar.width(), 0.5), Color::rgb255(180, 180, 180));
            Painter::TextStyle done{Font::boldSystemFont(15), Color::systemBlue(), TextAlignment::right};
            painter.drawText(KeyboardToolbar::doneTitle, Rect(bar.x(), bar.y(), bar.width() - 12, bar.height()), done);
        }
    }
    // The key area runs from below the toolbar, or from the keyboard's top, to its bottom.
    painter.fillRect(Rect(f.x(), top, f.width(), f.maxY() - top), Color::rgb255(209, 213, 219));
    kb.keys()->drawKeys(painter, Rect(f.x(), top, f.width(), f.maxY() - top));
}

}  // namespace ui
