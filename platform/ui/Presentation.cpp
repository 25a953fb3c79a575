/*
 * Works out how a view looks on screen at time `now`. Each property is taken from the layer's
 * running animation when one gives a value of the right type, and from the view's model value
 * otherwise. The result is then turned into the transforms that drawing and culling use.
 */
#include "platform/ui/Presentation.h"

#include "platform/ui/Layer.h"
#include "platform/ui/View.h"

#include <variant>

namespace ui {

namespace {

// A value of another variant alternative counts as no animation, so the caller falls back to the
// model value.
template <class T>
std::optional<T> animated(const Layer& layer, const char* key, double now) {
    if (auto v = layer.presentationValue(key, now)) {
        if (auto p = std::get_if<T>(&*v)) return *p;
    }
    return std::nullopt;
}

}  // namespace

Presentation Presentation::of(const View& view, double now) {
    const Layer& layer = view.layer();
    Presentation p;
    p.center = animated<Point>(layer, "position", now).value_or(view.center());
    p.bounds = animated<Rect>(layer, "bounds", now).value_or(view.bounds());
    p.transform = animated<AffineTransform>(layer, "transform", now).value_or(view.transform());
    p.alpha = animated<double>(layer, "opacity", now).value_or(view.alpha());
    p.sx = layer.transform().sx;
    p.sy = layer.transform().sy;
    // Precedence follows this order. A running "transform.scale" (one number for both axes, or a
    // Point as x and y) overrides the layer transform's scale, and the per-axis keys below
    // override it in turn. "transform.rotation" wins over "transform.rotation.z".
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
    // With the old content at hand the blend is drawn over the new one instead.
    if (auto t = layer.activeTransition(now); t && t->subtype.empty() && !t->before) p.transitionAlpha = t->progress(now);
    return p;
}

AffineTransform Presentation::fullTransform() const {
    AffineTransform t = transform;
    if (rotation != 0) t = t.concat(AffineTransform::rotation(rotation));
    if (sx != 1 || sy != 1) t = t.concat(AffineTransform::scale(sx, sy));
    return t;
}

// The bounds' midpoint is the pivot. With an identity transform, bounds (0,0,100,50) and center
// (200,300) send the point (50,25) to (200,300).
AffineTransform Presentation::toSuperview() const {
    return AffineTransform::translation(-bounds.midX(), -bounds.midY())
        .concat(fullTransform())
        .concat(AffineTransform::translation(center.x, center.y));
}

bool Presentation::showsOnlyInBounds(const View& view) { return view.subviews().empty() || view.clipsToBounds(); }

// The mapped bounds grow by `margin` on every side before the test, so a view that comes within
// `margin` of the area still counts as a hit.
bool Presentation::misses(const AffineTransform& toArea, const Rect& area, double margin) const {
    return !toArea.apply(bounds).insetBy(-margin, -margin).intersects(area);
}

}  // namespace ui
