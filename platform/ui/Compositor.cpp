/*
 * Turns the view tree into a surface, repainting only what changed since the previous frame. Each
 * frame, collect walks the visible views and the overlays into records of id, pixel-aligned area
 * and look. damageAgainst compares these with the last frame's records to find the changed
 * rectangles. render clears only those rectangles and has the Renderer repaint them. The surface
 * is copied before painting when someone else still holds it, so a frame already handed out is not
 * changed.
 */
#include "platform/ui/Compositor.h"

#include "platform/base/Clock.h"
#include "platform/ui/ContentPicture.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Painter.h"
#include "platform/ui/Presentation.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Surface.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Past this many rectangles one box around them all paints faster than each on its own.
constexpr size_t kMostRectangles = 8;

Rect unite(const Rect& a, const Rect& b) {
    // An empty rectangle acts as the identity, so merging always starts from an empty Rect.
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    double x0 = std::min(a.minX(), b.minX()), y0 = std::min(a.minY(), b.minY());
    double x1 = std::max(a.maxX(), b.maxX()), y1 = std::max(a.maxY(), b.maxY());
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// Out to whole device pixels, one more for the filtering of a moving picture's edge.
Rect onPixels(const Rect& r, double scale) {
    if (r.isEmpty()) return Rect();
    // Example at scale 2: minX 1.3 gives floor(2.6) - 1 = 1 pixel, which is 0.5 points.
    double x0 = std::floor(r.minX() * scale) - 1, y0 = std::floor(r.minY() * scale) - 1;
    double x1 = std::ceil(r.maxX() * scale) + 1, y1 = std::ceil(r.maxY() * scale) + 1;
    return Rect(x0 / scale, y0 / scale, (x1 - x0) / scale, (y1 - y0) / scale);
}

cairo_matrix_t deviceMatrix(const AffineTransform& t, double scale) {
    cairo_matrix_t m;
    // Scales every term, translation included, to map root points straight to device pixels.
    cairo_matrix_init(&m, t.a * scale, t.b * scale, t.c * scale, t.d * scale, t.tx * scale, t.ty * scale);
    return m;
}

}  // namespace

// One frame's pass over the tree: the records in painting order and each view's painted area.
struct Compositor::Walk {
    double now;
    double scale;
    bool atRest;
    std::vector<Record> records;
    Renderer::PaintedAreas areas;

    // Returns the area the view and its subviews paint (root points).
    Rect visit(View& view, const Presentation& p, const AffineTransform& toRoot, Rect clip, double alpha,
               uint64_t lineage) {
        Layer& layer = view.layer();
        const Rect b = p.bounds;
        const Rect shown = toRoot.apply(b);
        Look look;
        look.toRoot = toRoot;
        look.alpha = alpha;
        look.background = p.background;
        look.radius = layer.cornerRadius();
        look.borderWidth = layer.borderWidth();
        look.borderColor = layer.borderColor();
        look.masks = layer.masksToBounds();
        look.mask = layer.maskRect();
        // Folded along the path from the root, so a change in any ancestor's serial or order
        // version changes the lineage of every view below it.
        look.lineage = lineage = mix(mix(lineage, layer.serial()), layer.orderVersion());
        if (auto t = layer.activeTransition(now)) {
            look.transition = t->progress(now);
            // The clip is narrowed for this view and every view below it.
            clip = clip.intersection(shown);  // both faces are clipped to the bounds
        }
        if (layer.maskRect()) clip = clip.intersection(toRoot.apply(layer.maskRect()->offsetBy(b.x(), b.y())));
        look.clip = clip;

        Rect own;
        bool shadow = layer.shadowOpacity() > 0 && !layer.shadowColor().isClear() && !layer.masksToBounds();
        if (shadow) {
            look.shadowColor = layer.shadowColor();
            look.shadowOpacity = layer.shadowOpacity();
            look.shadowRadius = layer.shadowRadius();
            look.shadowOffset = layer.shadowOffset();
            // The shadow's area is its offset bounds grown by the blur radius plus one point.
            double spread = layer.shadowRadius() + 1;
            own = b.offsetBy(layer.shadowOffset().width, layer.shadowOffset().height).insetBy(-spread, -spread);
        }
        // A background or border covers the bounds, so the bounds join the painted area.
        if ((p.background && !p.background->isClear()) || layer.borderWidth() > 0) own = unite(own, b);
        // The picture is brought up to date here, before anything is painted, for its ink.
        const ContentPicture& picture = layer.contentPictureFor(b, scale, deviceMatrix(toRoot, scale), atRest);
        if (!picture.isEmpty()) {
            look.picture = picture.serial();
            own = unite(own, picture.extent());
        }
        // The area is clipped first, then widened to whole pixels.
        Rect area = onPixels(toRoot.apply(own).intersection(clip), scale);
        // Views that paint nothing in the clip leave no record, so they cause no damage.
        if (!area.isEmpty()) records.push_back({layer.serial(), area, look});

        // Narrowed only after this view's own record, so clipping to bounds limits the subviews,
        // not this view's own area.
        if (layer.masksToBounds()) clip = clip.intersection(shown);
        // Iterates over a copy, so subviews added or removed during the walk do not disturb the
        // loop.
        for (auto& sub : std::vector<std::shared_ptr<View>>(view.subviews())) {
            if (!sub->isHidden()) {
                Presentation sp = Presentation::of(*sub, now);
                double subAlpha = alpha * sp.alpha * sp.transitionAlpha;
                AffineTransform t = sp.fullTransform();
                // Skips fully transparent subviews and transforms with a near-zero determinant,
                // which squash a view to nothing.
                if (subAlpha > 0 && std::fabs(t.a * t.d - t.b * t.c) >= 1e-9) {
                    AffineTransform subToRoot = sp.toSuperview().concat(toRoot);
                    // As the painter leaves out off-screen views, with room to spare.
                    bool skip = Presentation::showsOnlyInBounds(*sub) && sp.misses(subToRoot, clip, 2);
                    if (!skip) area = unite(area, visit(*sub, sp, subToRoot, clip, subAlpha, lineage));
                }
            }
        }
        // Each view's area includes its subviews' areas, as the Renderer needs.
        areas[&view] = area;
        return area;
    }
};

uint64_t Compositor::mix(uint64_t seed, uint64_t value) {
    // Mixes order-dependently, so the same values in another order give another hash.
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

Compositor::Compositor() = default;
Compositor::~Compositor() = default;

void Compositor::collect(View& root, Walk& walk) {
    Presentation p = Presentation::of(root, walk.now);
    Rect whole(0, 0, p.bounds.width(), p.bounds.height());
    if (!root.isHidden() && p.alpha > 0)
        walk.visit(root, p, AffineTransform::translation(-p.bounds.x(), -p.bounds.y()), whole,
                   p.alpha * p.transitionAlpha, 0);
    // The overlays get ids no layer has: layers count up from 1.
    uint64_t id = UINT64_MAX;
    for (const auto& overlay : Renderer::overlays(root, whole)) {
        Look look;
        look.overlay = overlay.look;
        Rect area = onPixels(overlay.area.intersection(whole), walk.scale);
        if (overlay.look != 0 && !area.isEmpty()) walk.records.push_back({id, area, look});
        // The id moves on even for a skipped overlay, so each overlay keeps the id of its
        // position.
        --id;
    }
}

std::vector<Rect> Compositor::damageAgainst(const std::vector<Record>& now, const Rect& whole) const {
    std::unordered_map<uint64_t, const Record*> before;
    before.reserve(records_.size());
    for (const auto& r : records_) before.emplace(r.id, &r);
    std::vector<Rect> rects;
    for (const auto& r : now) {
        auto it = before.find(r.id);
        // A record with no match last frame damages only its new box.
        if (it == before.end()) {
            rects.push_back(r.box);
            continue;
        }
        // A moved or restyled record damages both where it was and where it is now.
        if (it->second->box != r.box || !(it->second->look == r.look)) {
            rects.push_back(it->second->box);
            rects.push_back(r.box);
        }
        before.erase(it);
    }
    // Records left unmatched vanished this frame, so their old boxes need clearing.
    for (const auto& [id, r] : before) rects.push_back(r->box);

    // Overlapping rectangles merge; too many become the box around them.
    std::vector<Rect> merged;
    for (Rect r : rects) {
        r = r.intersection(whole);
        if (r.isEmpty()) continue;
        // Merging repeats until r overlaps nothing, because a grown r can reach rectangles it
        // missed before.
        for (bool grew = true; grew;) {
            grew = false;
            for (size_t i = 0; i < merged.size(); ++i) {
                if (!merged[i].intersects(r)) continue;
                r = unite(r, merged[i]);
                merged.erase(merged.begin() + static_cast<long>(i));
                grew = true;
                break;
            }
        }
        merged.push_back(r);
    }
    // More than eight rectangles become one box around them all.
    if (merged.size() > kMostRectangles) {
        Rect all;
        for (const auto& r : merged) all = unite(all, r);
        merged = {all};
    }
    return merged;
}

std::shared_ptr<Surface> Compositor::render(View& root, double scale) {
    auto keep = root.weak_from_this().lock();
    root.layoutIfNeeded();
    // Width and height are at least one point, so a collapsed root still gets a surface.
    Size size{std::max(1.0, root.bounds().width()), std::max(1.0, root.bounds().height())};
    Rect whole(0, 0, size.width, size.height);
    // A new size or scale needs a new surface, and the whole of it is damaged.
    bool fresh = !surface_ || surface_->size() != size || surface_->scale() != scale;

    Walk walk;
    walk.now = base::Clock::shared().now();
    walk.scale = scale;
    walk.atRest = !View::isAnimating();
    collect(root, walk);
    damage_ = fresh ? std::vector<Rect>{whole} : damageAgainst(walk.records, whole);
    records_ = std::move(walk.records);
    // With no damage the previous surface is returned unchanged.
    if (damage_.empty()) return surface_;

    if (fresh) {
        surface_ = std::make_shared<Surface>(size, scale);
    } else if (surface_.use_count() > 1) {
        auto copy = std::make_shared<Surface>(size, scale);
        cairo_t* cr = cairo_create(copy->cairoSurface());
        cairo_set_source_surface(cr, surface_->cairoSurface(), 0, 0);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        surface_ = copy;
    }
    Painter painter(*surface_);
    cairo_t* cr = painter.context();
    Rect bounds;
    cairo_new_path(cr);
    for (const auto& r : damage_) {
        cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
        bounds = unite(bounds, r);
    }
    // Every later operation is limited to the union of the damaged rectangles.
    cairo_clip(cr);
    // Cleared as a new frame starts: nothing shows through where nothing paints.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    // Passes the box around the damage along with each view's painted area from the walk.
    Renderer::renderDamaged(root, painter, walk.areas, bounds, walk.now, walk.atRest);
    return surface_;
}

}  // namespace ui
