/*
 * Holds a view's drawing properties, its recorded content picture, and the animations and
 * transition attached to it. Setters call changed to mark the view tree as changed. Those that
 * alter recorded content also set needsDisplay and a new contentVersion, so contentPictureFor
 * records again. Animations are kept as key and animation pairs in the order they were added.
 * Adding one posts a delayed removeFinished at its end, guarded by alive_, so a destroyed layer is
 * never touched. A process-wide registry lists the layers with anything attached, and the static
 * running checks scan only those.
 */
#include "platform/ui/Layer.h"

#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/ContentPicture.h"
#include "platform/ui/Painter.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <set>

namespace ui {

namespace {

// Layers with attached animations (main thread only).
std::set<Layer*>& registry() {
    static std::set<Layer*> layers;
    return layers;
}

double now() { return base::Clock::shared().now(); }

// One sequence for every layer's serial and content versions: a new layer at a freed one's
// address never repeats them.
uint64_t nextContentVersion() {
    // Also feeds orderVersion. Values start at 1, so an orderVersion of 0 means the layer was
    // never reordered.
    static uint64_t version = 0;
    return ++version;
}

// Atomic because destructors may run on any thread, which is exactly the case being counted.
std::atomic<long> offMainReleases{0};

}  // namespace

// contentVersion starts at the serial, so a new layer's first version differs from every version
// handed out before it.
Layer::Layer(View* owner)
    : owner_(owner), alive_(std::make_shared<char>(0)), serial_(nextContentVersion()), contentVersion_(serial_) {}

Compositor& Layer::compositor() {
    // Created on first use, only for layers rendered as roots.
    if (!compositor_) compositor_ = std::make_unique<Compositor>();
    return *compositor_;
}

Layer::~Layer() {
    if (!base::DispatchQueue::isMainThread()) {
        offMainReleases.fetch_add(1);
        base::Log::write("Layer: a view released off the main thread");
    }
    // Erased even off the main thread, so the running checks never reach a destroyed layer.
    registry().erase(this);
}

long Layer::releasedOffMainThread() { return offMainReleases.load(); }

void Layer::changed() { View::markTreeChanged(); }

void Layer::setNeedsDisplay() {
    needsDisplay_ = true;
    // A new version is taken on every call, even when display is already pending.
    contentVersion_ = nextContentVersion();
    changed();
}

void Layer::setContentPicture(std::unique_ptr<ContentPicture> picture) {
    picture_ = std::move(picture);
    // Storing a picture counts as having displayed.
    needsDisplay_ = false;
}

const ContentPicture& Layer::contentPictureFor(const Rect& b, double scale, const cairo_matrix_t& m, bool atRest) {
    // On the grid means a pure scale equal to the device scale: at scale 2, xx and yy are 2 and xy
    // and yx are 0. A rotated, skewed or zoomed picture is never checked against the grid.
    bool onGrid = m.xy == 0 && m.yx == 0 && m.xx == scale && m.yy == scale;
    // Records again when there is no picture, display was requested, the bounds or scale differ,
    // or a resting on-grid view would show a non-empty picture off its pixel grid.
    if (!picture_ || needsDisplay_ || !picture_->matches(b, scale) ||
        (onGrid && atRest && !picture_->isEmpty() && !picture_->fitsGrid(m))) {
        // The view's own clip goes into the picture: clipped twice, an edge pixel would fade twice.
        bool clips = masksToBounds_;
        double radius = cornerRadius_;
        View* view = owner_;
        auto draw = [&](Painter& p) {
            // The rounded clip is recorded into the picture rather than applied at compositing.
            if (clips) p.clipRoundedRect(b, radius);
            if (view) view->draw(p, b);
        };
        // Recording through setContentPicture also clears needsDisplay.
        setContentPicture(ContentPicture::record(draw, b, scale, m));
    }
    return *picture_;
}

void Layer::reordered() {
    // Draws from the shared counter, so the new value is higher than any earlier one.
    orderVersion_ = nextContentVersion();
    changed();
}

void Layer::dropContentPicture() {
    picture_.reset();
    needsDisplay_ = true;
}

void Layer::setCornerRadius(double r) {
    // Negative radii become 0. An unchanged radius skips the redraw.
    r = std::max(0.0, r);
    if (r == cornerRadius_) return;
    cornerRadius_ = r;
    setNeedsDisplay();  // the content is kept clipped to the rounded bounds
}

void Layer::setBorderWidth(double w) {
    borderWidth_ = std::max(0.0, w);
    changed();
}

void Layer::setBorderColor(const Color& c) {
    borderColor_ = c;
    changed();
}

void Layer::setMasksToBounds(bool on) {
    // An unchanged flag skips the redraw, since the clip is part of the recorded picture.
    if (on == masksToBounds_) return;
    masksToBounds_ = on;
    setNeedsDisplay();
}

void Layer::setMaskRect(std::optional<Rect> r) {
    maskRect_ = r;
    changed();
}

void Layer::setTransform(const Transform3D& t) {
    if (t == transform_) return;
    // The owner is told before transform_ changes, so both the old and new scales reach it.
    if (owner_) owner_->animateProperty("transform.scale", Point{transform_.sx, transform_.sy}, Point{t.sx, t.sy});
    transform_ = t;
    changed();
}

void Layer::addAnimation(Animation animation, const std::string& key) {
    // Without a key, the key path is the key.
    std::string k = key.empty() ? animation.keyPath : key;
    // A negative delay counts as none.
    animation.beginTime = now() + std::max(0.0, animation.delay);
    // An animation under the same key is dropped, and the new one goes last, where
    // presentationValue looks first.
    std::erase_if(animations_, [&](auto& entry) { return entry.first == k; });
    double end = animation.beginTime + animation.totalDuration();
    animations_.emplace_back(k, std::move(animation));
    updateRegistration();
    changed();
    // An animation that repeats forever gets no cleanup and stays until removed.
    if (std::isfinite(end)) scheduleCleanup(end);
}

void Layer::removeAnimation(const std::string& key) {
    std::erase_if(animations_, [&](auto& entry) { return entry.first == key; });
    // The key may name the transition, which is dropped too.
    if (transitionKey_ && *transitionKey_ == key) {
        transitionKey_.reset();
        transition_.reset();
    }
    updateRegistration();
    changed();
}

void Layer::removeAllAnimations() {
    animations_.clear();
    transitionKey_.reset();
    transition_.reset();
    updateRegistration();
    changed();
}

std::vector<std::string> Layer::animationKeys() const {
    double t = now();
    std::vector<std::string> keys;
    for (auto& [k, a] : animations_) {
        // Finished animations that remove on completion are hidden here even before their cleanup
        // has run.
        if (a.removedOnCompletion && a.isFinished(t)) continue;
        keys.push_back(k);
    }
    if (transitionKey_ && transition_ && !transition_->isFinished(t)) keys.push_back(*transitionKey_);
    return keys;
}

std::optional<Animation> Layer::animationForKey(const std::string& key) const {
    double t = now();
    for (auto& [k, a] : animations_) {
        if (k == key && !(a.removedOnCompletion && a.isFinished(t))) return a;
    }
    return std::nullopt;
}

void Layer::addTransition(Transition transition, const std::string& key) {
    // Unless the caller supplied it, the outgoing content is captured now, before the change being
    // animated.
    if (owner_ && !transition.before) transition.before = Renderer::snapshotContent(*owner_);
    transition.beginTime = now();
    // Only one transition is kept; a new one replaces the running one.
    transitionKey_ = key.empty() ? "transition" : key;
    transition_ = transition;
    lastTransition_ = transition;
    // Only a record of what ran: the outgoing face, a whole screen of pixels, goes with the transition.
    lastTransition_->before.reset();
    updateRegistration();
    changed();
    // Cleanup falls at the transition's end; a negative duration ends it at once.
    scheduleCleanup(transition.beginTime + std::max(0.0, transition.duration));
}

std::optional<Transition> Layer::activeTransition(double t) const {
    if (transition_ && !transition_->isFinished(t)) return transition_;
    return std::nullopt;
}

std::optional<AnimationValue> Layer::presentationValue(const std::string& keyPath, double t) const {
    // Walks backwards so the last animation added for a key path wins.
    for (auto it = animations_.rbegin(); it != animations_.rend(); ++it) {
        const Animation& a = it->second;
        if (a.keyPath != keyPath) continue;
        if (a.removedOnCompletion && a.isFinished(t)) continue;
        // beginTime minus the delay is when the animation was added; a later add time means the
        // clock was set back.
        if (a.beginTime - std::max(0.0, a.delay) > t) continue;  // added before the clock was set back
        if (auto v = a.valueAt(t)) return v;
    }
    return std::nullopt;
}

void Layer::scheduleCleanup(double at) {
    std::weak_ptr<char> alive = alive_;
    // An end already past runs the cleanup at once. this is used only while alive_ still exists.
    base::RunLoop::main().postDelayed(std::max(0.0, at - now()), [alive, this] {
        if (alive.expired()) return;
        removeFinished(now());
    });
}

void Layer::removeFinished(double t) {
    size_t before = animations_.size();
    // Animations that do not remove on completion stay attached and keep the layer registered.
    std::erase_if(animations_, [t](auto& entry) { return entry.second.removedOnCompletion && entry.second.isFinished(t); });
    bool changedAny = before != animations_.size();
    if (transition_ && transition_->isFinished(t)) {
        transition_.reset();
        transitionKey_.reset();
        changedAny = true;
    }
    updateRegistration();
    if (changedAny) changed();
}

void Layer::updateRegistration() {
    if (hasAnimations()) {
        // hasAnimations also counts a transition key, so a transition alone keeps the layer
        // registered.
        registry().insert(this);
    } else {
        registry().erase(this);
    }
}

bool Layer::anyAnimationRunning() { return anyRunning(false); }
bool Layer::anyFiniteAnimationRunning() { return anyRunning(true); }

bool Layer::anyRunning(bool finiteOnly) {
    double t = now();
    for (Layer* layer : registry()) {
        // Something added "after now" was added before the clock was set back: stale.
        for (auto& [k, a] : layer->animations_) {
            // A total duration that is not finite is an animation that repeats forever.
            if (finiteOnly && !std::isfinite(a.totalDuration())) continue;
            if (!a.isFinished(t) && a.beginTime - std::max(0.0, a.delay) <= t) return true;
        }
        if (auto& tr = layer->transition_; tr && !tr->isFinished(t) && tr->beginTime <= t) return true;
    }
    return false;
}

}  // namespace ui
