#include "platform/ui/Renderer.h"

#include "platform/base/Clock.h"
#include "platform/ui/ContentPicture.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardToolbar.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Painter.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Surface.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

#include <cmath>
#include <utility>

namespace ui {

namespace {

Renderer::OverlayDrawer statusBarDrawer;
bool drawsKeyboard = true;
// Pixels per point of the frame being drawn: the scale the views' pictures are kept at.
double deviceScale = 0;

double scaleOf(cairo_t* cr) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    return std::hypot(m.xx, m.yx);
}

// True while nothing moves: a picture then shows exactly as drawing would have put it.
bool frameAtRest = true;

// The view's own drawing, from its kept picture. Drawn again only when the view asked for it,
// its bounds or the scale changed, or, once everything is still, it shows off the pixel grid it
// was drawn on (drawn mid-transition, or moved by part of a pixel): moving composites, resting
// is exact.
void drawOwnContent(View& view, Painter& painter, const Rect& b) {
    // The view's own clip goes into the picture: clipped twice, an edge pixel would fade twice.
    const bool clips = view.layer().masksToBounds();
    const double radius = view.layer().cornerRadius();
    Layer& layer = view.layer();
    cairo_t* cr = painter.context();
    double scale = deviceScale > 0 ? deviceScale : Screen::main().scale();
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    bool onGrid = m.xy == 0 && m.yx == 0 && m.xx == scale && m.yy == scale;
    const ContentPicture* picture = layer.contentPicture();
    if (!picture || layer.needsDisplay() || !picture->matches(b, scale) ||
        (onGrid && frameAtRest && !picture->isEmpty() && !picture->fitsGrid(m))) {
        auto draw = [&](Painter& p) {
            if (clips) p.clipRoundedRect(b, radius);
            view.draw(p, b);
        };
        layer.setContentPicture(ContentPicture::record(draw, b, scale, m));
        picture = layer.contentPicture();
    }
    picture->composite(cr);
}

// Sets the device scale for one frame, back to what it was after (a snapshot inside a frame).
class FrameScale {
public:
    explicit FrameScale(double scale) : saved_(std::exchange(deviceScale, scale)) {}
    ~FrameScale() { deviceScale = saved_; }
    FrameScale(const FrameScale&) = delete;
    FrameScale& operator=(const FrameScale&) = delete;

private:
    double saved_;
};

// A view's geometry and looks as they are on screen now (animations interpolated).
struct Presentation {
    Point center;
    Rect bounds;
    AffineTransform transform;
    double sx = 1, sy = 1, rotation = 0;
    double alpha = 1;
    std::optional<Color> background;
};

template <class T>
std::optional<T> animated(const Layer& layer, const char* key, double now) {
    if (auto v = layer.presentationValue(key, now)) {
        if (auto p = std::get_if<T>(&*v)) return *p;
    }
    return std::nullopt;
}

Presentation present(const View& view, double now) {
    const Layer& layer = view.layer();
    Presentation p;
    p.center = animated<Point>(layer, "position", now).value_or(view.center());
    p.bounds = animated<Rect>(layer, "bounds", now).value_or(view.bounds());
    p.transform = animated<AffineTransform>(layer, "transform", now).value_or(view.transform());
    p.alpha = animated<double>(layer, "opacity", now).value_or(view.alpha());
    p.sx = layer.transform().sx;
    p.sy = layer.transform().sy;
    if (auto v = layer.presentationValue("transform.scale", now)) {
        if (auto d = std::get_if<double>(&*v)) p.sx = p.sy = *d;
        if (auto pt = std::get_if<Point>(&*v)) p.sx = pt->x, p.sy = pt->y;
    }
    if (auto d = animated<double>(layer, "transform.scale.x", now)) p.sx = *d;
    if (auto d = animated<double>(layer, "transform.scale.y", now)) p.sy = *d;
    if (auto d = animated<double>(layer, "transform.rotation.z", now)) p.rotation = *d;
    if (auto d = animated<double>(layer, "transform.rotation", now)) p.rotation = *d;
    if (auto c = animated<Color>(layer, "backgroundColor", now)) {
        p.background = *c;
    } else {
        p.background = view.backgroundColor();
    }
    return p;
}

// The old content of a transition: it leaves towards the side opposite the new one's entry
// (as the other face of a cube, narrowing), or fades out over the new one without a side.
void drawLeaving(const Transition& t, const Rect& b, Painter& painter, double now) {
    double f = t.progress(now);
    if (f >= 1) return;
    painter.save();
    painter.clipRect(b);
    bool cube = t.type == "cube";
    Rect r = b;
    if (t.subtype == "fromRight") r = cube ? Rect(b.x(), b.y(), (1 - f) * b.width(), b.height()) : b.offsetBy(-f * b.width(), 0);
    else if (t.subtype == "fromLeft")
        r = cube ? Rect(b.x() + f * b.width(), b.y(), (1 - f) * b.width(), b.height()) : b.offsetBy(f * b.width(), 0);
    else if (t.subtype == "fromTop")
        r = cube ? Rect(b.x(), b.y() + f * b.height(), b.width(), (1 - f) * b.height()) : b.offsetBy(0, f * b.height());
    else if (t.subtype == "fromBottom") r = cube ? Rect(b.x(), b.y(), b.width(), (1 - f) * b.height()) : b.offsetBy(0, -f * b.height());
    double alpha = t.subtype.empty() ? 1 - f : 1;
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
    if (transition) {
        // The new content slides in from the given side (narrowing in as a cube's face turns),
        // or fades in without one; the old one is drawn after (see drawLeaving).
        double f = transition->progress(now);
        painter.clipRect(b);
        const std::string& side = transition->subtype;
        bool horizontal = side == "fromRight" || side == "fromLeft";
        bool vertical = side == "fromTop" || side == "fromBottom";
        if (transition->type == "cube" && (horizontal || vertical)) {
            double face = std::max(f, 0.001);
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
    if (layer.maskRect()) painter.clipRect(layer.maskRect()->offsetBy(b.x(), b.y()));
    // As on the phone, a layer that masks to its bounds clips its own shadow away.
    if (layer.shadowOpacity() > 0 && !layer.shadowColor().isClear() && !layer.masksToBounds()) {
        painter.drawShadow(b, radius, layer.shadowColor().withAlpha(layer.shadowColor().alpha * layer.shadowOpacity()),
                           layer.shadowOffset(), layer.shadowRadius());
    }
    if (p.background) painter.fillRoundedRect(b, radius, *p.background);

    painter.save();
    drawOwnContent(view, painter, b);
    if (layer.masksToBounds()) painter.clipRoundedRect(b, radius);
    double cx0, cy0, cx1, cy1;
    cairo_clip_extents(painter.context(), &cx0, &cy0, &cx1, &cy1);
    Rect visible(cx0, cy0, cx1 - cx0, cy1 - cy0);
    for (auto& sub : std::vector<std::shared_ptr<View>>(view.subviews())) {
        // Off-screen views are skipped when nothing of theirs can reach the visible area.
        if (sub->subviews().empty() || sub->clipsToBounds()) {
            Presentation sp = present(*sub, now);
            Rect r(-sp.bounds.width() / 2, -sp.bounds.height() / 2, sp.bounds.width(), sp.bounds.height());
            AffineTransform t = sp.transform.concat(AffineTransform::scale(sp.sx, sp.sy));
            Rect box = t.apply(r).offsetBy(sp.center.x, sp.center.y).insetBy(-1, -1);
            if (!box.intersects(visible)) continue;
        }
        Renderer::drawView(*sub, painter, now);
    }
    painter.restore();

    if (layer.borderWidth() > 0) painter.strokeRoundedRect(b, radius, layer.borderWidth(), layer.borderColor());
    painter.restore();
    if (transition && transition->before) drawLeaving(*transition, b, painter, now);
}

double transitionAlpha(const Layer& layer, double now) {
    auto t = layer.activeTransition(now);
    // With the old content at hand the blend is drawn over the new one instead.
    if (!t || !t->subtype.empty() || t->before) return 1;
    return t->progress(now);
}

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
    Presentation p = present(view, now);
    double alpha = p.alpha * transitionAlpha(view.layer(), now);
    if (alpha <= 0.0) return;
    AffineTransform t = p.transform;
    if (p.rotation != 0) t = t.concat(AffineTransform::rotation(p.rotation));
    if (p.sx != 1 || p.sy != 1) t = t.concat(AffineTransform::scale(p.sx, p.sy));
    if (std::fabs(t.a * t.d - t.b * t.c) < 1e-9) return;  // squashed to nothing

    painter.save();
    painter.translate(p.center.x, p.center.y);
    if (!t.isIdentity()) painter.concat(t);
    painter.translate(-p.bounds.midX(), -p.bounds.midY());
    withAlpha(painter, alpha, [&] { drawContent(view, painter, p, now); });
    painter.restore();
}

void Renderer::renderInto(View& root, Painter& painter) {
    auto keep = root.weak_from_this().lock();
    FrameScale frameScale(scaleOf(painter.context()));
    root.layoutIfNeeded();
    frameAtRest = !View::isAnimating();
    double now = base::Clock::shared().now();
    Presentation p = present(root, now);
    Rect rootBounds(0, 0, p.bounds.width(), p.bounds.height());
    if (!root.isHidden() && p.alpha > 0) {
        painter.save();
        painter.translate(-p.bounds.x(), -p.bounds.y());
        withAlpha(painter, p.alpha * transitionAlpha(root.layer(), now), [&] { drawContent(root, painter, p, now); });
        painter.restore();
    }
    if (drawsKeyboard) drawKeyboard(painter, rootBounds, root);
    if (statusBarDrawer) statusBarDrawer(painter, rootBounds);
}

std::shared_ptr<Image> Renderer::snapshotContent(View& view) {
    Rect b = view.bounds();
    if (b.width() < 1 || b.height() < 1) return nullptr;
    Surface surface(b.size, Screen::main().scale());
    FrameScale frameScale(surface.scale());
    Painter painter(surface);
    double now = base::Clock::shared().now();
    Presentation p = present(view, now);
    painter.translate(-p.bounds.x(), -p.bounds.y());
    drawContent(view, painter, p, now);
    return surface.snapshot();
}

std::shared_ptr<Surface> Renderer::render(View& root, double scale) {
    Size size = root.bounds().size;
    auto surface = std::make_shared<Surface>(Size{std::max(1.0, size.width), std::max(1.0, size.height)}, scale);
    Painter painter(*surface);
    renderInto(root, painter);
    return surface;
}

bool Renderer::renderToPNG(View& root, const std::string& path, double scale) {
    auto surface = render(root, scale);
    return surface && surface->writePNG(path);
}

void Renderer::setStatusBarDrawer(OverlayDrawer drawer) { statusBarDrawer = std::move(drawer); }
void Renderer::setDrawsKeyboard(bool on) { drawsKeyboard = on; }

void Renderer::drawKeyboard(Painter& painter, const Rect& rootBounds, const View& root) {
    Keyboard& kb = Keyboard::shared();
    if (!kb.isVisible()) return;
    Rect f = kb.frame();
    f.size.width = rootBounds.width();
    f.origin.y = rootBounds.height() - f.height();
    double top = f.y();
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
    painter.fillRect(Rect(f.x(), top, f.width(), f.maxY() - top), Color::rgb255(209, 213, 219));
    auto field = kb.activeField();
    KeyboardType type = field ? field->keyboardType() : KeyboardType::defaultType;
    bool numeric = type == KeyboardType::numberPad || type == KeyboardType::decimalPad || type == KeyboardType::phonePad;
    std::vector<std::vector<std::string>> rows;
    if (numeric) {
        rows = {{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"},
                {type == KeyboardType::decimalPad ? "." : "", "0", "\u2190"}};
    } else {
        rows = {{"q", "w", "e", "r", "t", "y", "u", "i", "o", "p"},
                {"a", "s", "d", "f", "g", "h", "j", "k", "l"},
                {"\u2191", "z", "x", "c", "v", "b", "n", "m", "\u2190"},
                {"123", "space", "return"}};
    }
    double gap = numeric ? 1 : 6;
    double rowHeight = (Keyboard::height - gap) / rows.size();
    Painter::TextStyle keyStyle{Font::systemFont(numeric ? 25 : 20), Color::black(), TextAlignment::center};
    for (size_t r = 0; r < rows.size(); ++r) {
        double y = top + gap + r * rowHeight;
        const auto& keys = rows[r];
        bool bottomRow = !numeric && r == 3;
        double keyWidth = (f.width() - gap) / (numeric ? 3 : (bottomRow ? 4 : 10));
        double rowWidth = (numeric || bottomRow) ? f.width() - gap : keyWidth * keys.size();
        double x = f.x() + gap + (f.width() - gap - rowWidth) / 2;
        for (size_t k = 0; k < keys.size(); ++k) {
            double w = (bottomRow && keys[k] == "space") ? keyWidth * 2 : keyWidth;
            Rect key(x, y, w - gap, rowHeight - gap);
            x += w;
            if (keys[k].empty()) continue;
            painter.fillRoundedRect(key, numeric ? 0 : 5, Color::whiteColor());
            Painter::TextStyle style = keyStyle;
            style.lineBreakMode = LineBreakMode::clip;
            bool word = keys[k].size() > 1 && static_cast<unsigned char>(keys[k][0]) < 0x80;
            style.font.pointSize = std::min(word ? 14.0 : keyStyle.font.pointSize, key.width() * 0.7);
            painter.drawText(keys[k], key, style);
        }
    }
}

}  // namespace ui
