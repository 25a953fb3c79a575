#pragma once
#include "platform/ui/Animation.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Transform3D.h"
#include "platform/ui/Transition.h"

#include <cairo.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ui {

class Compositor;
class ContentPicture;
class View;

// The drawing properties of a view and its running animations. Every view owns one; the
// layer's geometry is the view's. Animations are timed by base::Clock, drawn by the renderer at
// their current value, and removed when they end (removedOnCompletion).
class Layer {
public:
    explicit Layer(View* owner);
    ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    View* view() const { return owner_; }
    // Unique among the layers of the process, never reused.
    uint64_t serial() const { return serial_; }
    // The frames drawn with this layer's view as the root (see Renderer::render).
    Compositor& compositor();

    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double r);
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double w);
    Color borderColor() const { return borderColor_; }
    void setBorderColor(const Color& c);
    // The same flag as the view's clipsToBounds.
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool on);
    // A rectangular mask in the layer's (bounds) coordinates; nothing: no mask.
    const std::optional<Rect>& maskRect() const { return maskRect_; }
    void setMaskRect(std::optional<Rect> r);
    // Scale about the centre, applied after the view's affine transform.
    Transform3D transform() const { return transform_; }
    void setTransform(const Transform3D& t);

    // A shadow of the layer's (rounded) rectangle, drawn when the opacity is above 0.
    Color shadowColor() const { return shadowColor_; }
    void setShadowColor(const Color& c) { shadowColor_ = c; changed(); }
    double shadowOpacity() const { return shadowOpacity_; }
    void setShadowOpacity(double o) { shadowOpacity_ = o; changed(); }
    Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(Size s) { shadowOffset_ = s; changed(); }
    double shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(double r) { shadowRadius_ = r; changed(); }

    // --- the view's drawn content, kept between frames (see ContentPicture)
    // The content must be drawn again before it is next shown.
    void setNeedsDisplay();
    bool needsDisplay() const { return needsDisplay_; }
    // Changes each time the content is marked as needing display.
    uint64_t contentVersion() const { return contentVersion_; }
    const ContentPicture* contentPicture() const { return picture_.get(); }
    // The picture to composite for these bounds under `toDevice` (bounds coordinates to device
    // pixels), drawn first when the view asked for it, its bounds or the scale changed, or, with
    // everything `atRest`, it would show off the pixel grid it was drawn on (drawn mid-transition,
    // or moved by part of a pixel): moving composites, resting is exact.
    const ContentPicture& contentPictureFor(const Rect& bounds, double scale, const cairo_matrix_t& toDevice,
                                            bool atRest);
    void setContentPicture(std::unique_ptr<ContentPicture> picture);
    // Frees the pixels (a view that leaves the window); the next frame draws them again.
    void dropContentPicture();
    // The view moved among its siblings (front, back, another index): where it overlaps them
    // the order shows differently.
    void reordered();
    uint64_t orderVersion() const { return orderVersion_; }

    // Adds (or replaces) the animation under `key` (the key path when empty), starting now
    // plus its delay.
    void addAnimation(Animation animation, const std::string& key = {});
    void removeAnimation(const std::string& key);
    void removeAllAnimations();
    // Keys of the animations still attached, in the order they were added.
    std::vector<std::string> animationKeys() const;
    std::optional<Animation> animationForKey(const std::string& key) const;

    // Adds a transition under `key` ("transition" when empty); replaces a running one.
    void addTransition(Transition transition, const std::string& key = {});
    // The last transition added, kept after it finished.
    const std::optional<Transition>& lastTransition() const { return lastTransition_; }
    // The transition being drawn at `now`, if any.
    std::optional<Transition> activeTransition(double now) const;

    // The animated value of a key path at `now` (the last animation on that path wins);
    // nothing when no animation covers it.
    std::optional<AnimationValue> presentationValue(const std::string& keyPath, double now) const;
    bool hasAnimations() const { return !animations_.empty() || transitionKey_.has_value(); }

    // True while any layer of the process has an animation or transition attached.
    static bool anyAnimationRunning();
    // The same, leaving out animations that repeat forever.
    static bool anyFiniteAnimationRunning();
    // Layers destroyed off the main thread since the process began. A view tree must only be
    // released on the main thread: the registry of animated layers is the main thread's.
    static long releasedOffMainThread();

private:
    void changed();
    void scheduleCleanup(double at);
    void removeFinished(double now);
    void updateRegistration();
    static bool anyRunning(bool finiteOnly);

    View* owner_;
    double cornerRadius_ = 0;
    double borderWidth_ = 0;
    Color borderColor_ = Color::black();
    bool masksToBounds_ = false;
    std::optional<Rect> maskRect_;
    Transform3D transform_;
    Color shadowColor_ = Color::black();
    double shadowOpacity_ = 0;
    Size shadowOffset_{0, -3};
    double shadowRadius_ = 3;

    std::vector<std::pair<std::string, Animation>> animations_;
    std::optional<std::string> transitionKey_;
    std::optional<Transition> transition_;
    std::optional<Transition> lastTransition_;
    std::shared_ptr<char> alive_;
    uint64_t serial_;
    std::unique_ptr<ContentPicture> picture_;
    std::unique_ptr<Compositor> compositor_;
    bool needsDisplay_ = true;
    uint64_t contentVersion_;
    uint64_t orderVersion_ = 0;
};

}  // namespace ui
