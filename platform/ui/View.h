#pragma once
#include "platform/ui/AnimationCurve.h"
#include "platform/ui/AnimationValue.h"
#include "platform/ui/Color.h"
#include "platform/ui/ContentMode.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Responder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class GestureRecognizer;
class Layer;
class Painter;

// Autoresizing: how a view follows its superview's bounds size changes.
enum AutoresizingMask : unsigned {
    autoresizingNone = 0,
    autoresizingFlexibleLeftMargin = 1 << 0,
    autoresizingFlexibleWidth = 1 << 1,
    autoresizingFlexibleRightMargin = 1 << 2,
    autoresizingFlexibleTopMargin = 1 << 3,
    autoresizingFlexibleHeight = 1 << 4,
    autoresizingFlexibleBottomMargin = 1 << 5,
};

// A rectangle of the view tree. The model is bounds + center + transform, as on the phone:
// frame is derived from them (the transformed bounds' bounding box in the superview) and
// setFrame writes back center and bounds size. Views are made by create() and owned by their
// superview; the superview reference is weak.
class View : public Responder {
public:
    static std::shared_ptr<View> create(Rect frame = {});
    explicit View(Rect frame = {});
    ~View() override;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    std::shared_ptr<View> shared() { return sharedAs<View>(); }
    // Name shown in tree dumps ("View", "Label", ...).
    virtual std::string className() const { return "View"; }
    // The text automation finds the view by (a label's text, a button's title, a field's text).
    virtual std::string automationText() const { return {}; }

    // --- geometry
    Rect frame() const;
    virtual void setFrame(const Rect& frame);
    Rect bounds() const { return bounds_; }
    virtual void setBounds(const Rect& bounds);
    Point center() const { return center_; }
    void setCenter(Point center);
    AffineTransform transform() const { return transform_; }
    void setTransform(const AffineTransform& t);
    double x() const { return frame().x(); }
    double y() const { return frame().y(); }
    double width() const { return frame().width(); }
    double height() const { return frame().height(); }
    void setX(double v);
    void setY(double v);
    void setWidth(double v);
    void setHeight(double v);
    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool on) { autoresizesSubviews_ = on; }

    // --- appearance
    double alpha() const { return alpha_; }
    void setAlpha(double a);
    bool isHidden() const { return hidden_; }
    void setHidden(bool h);
    std::optional<Color> backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<Color> c);
    bool clipsToBounds() const;
    void setClipsToBounds(bool on);
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool on) { opaque_ = on; }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode m);
    Color tintColor() const;  // inherited from the superviews; system blue at the root
    void setTintColor(std::optional<Color> c);
    Layer& layer() { return *layer_; }
    const Layer& layer() const { return *layer_; }

    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }
    // This view when its tag matches, else the first match depth-first among the subviews.
    std::shared_ptr<View> viewWithTag(int tag);
    const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
    void setAccessibilityIdentifier(std::string id) { accessibilityIdentifier_ = std::move(id); }

    // --- interaction
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool on) { userInteractionEnabled_ = on; }
    bool isMultipleTouchEnabled() const { return multipleTouchEnabled_; }
    void setMultipleTouchEnabled(bool on) { multipleTouchEnabled_ = on; }
    // The deepest visible, interactive descendant containing the point (in this view's
    // coordinates), or nullptr.
    virtual std::shared_ptr<View> hitTest(Point point);
    virtual bool pointInside(Point point) const;
    // Resigns the first responder when it is this view or inside it; `force` ignores refusals.
    bool endEditing(bool force);
    // A scrolling container answers true: a drag that starts on a control inside it cancels
    // the control's touch and moves the container instead (see TouchDispatcher).
    virtual bool takesOverDragsFromSubviews() const { return false; }
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return gestureRecognizers_; }

    // --- hierarchy
    std::shared_ptr<View> superview() const;
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubview(const std::shared_ptr<View>& view, size_t index);
    void insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const std::shared_ptr<View>& view);
    void sendSubviewToBack(const std::shared_ptr<View>& view);
    void exchangeSubviews(size_t a, size_t b);
    bool isDescendantOf(const View* ancestor) const;
    // The root of the tree when that root is a window; nullptr otherwise.
    std::shared_ptr<View> window() const;
    virtual bool isWindow() const { return false; }

    // The controller whose root view this is (set by the controller); it is the next responder.
    void setOwningController(std::weak_ptr<Responder> controller) { owningController_ = std::move(controller); }
    std::shared_ptr<Responder> owningController() const { return owningController_.lock(); }
    void setViewDelegate(std::weak_ptr<Responder> controller) { setOwningController(std::move(controller)); }
    std::shared_ptr<Responder> nextResponder() const override;

    // --- coordinates (nullptr: the window / root coordinates)
    Point convertPointTo(Point p, const View* to) const;
    Point convertPointFrom(Point p, const View* from) const;
    Rect convertRectTo(const Rect& r, const View* to) const;
    Rect convertRectFrom(const Rect& r, const View* from) const;
    // Maps this view's bounds coordinates into its superview's coordinates.
    AffineTransform transformToSuperview() const;
    // Maps this view's coordinates to the root's.
    AffineTransform transformToRoot() const;

    // --- layout and sizing
    virtual void layoutSubviews() {}
    void setNeedsLayout();
    void layoutIfNeeded();
    bool needsLayout() const { return needsLayout_; }
    virtual Size sizeThatFits(Size size) const;
    void sizeToFit();
    // The natural size of the content; -1 components mean "none".
    virtual Size intrinsicContentSize() const { return {-1, -1}; }
    // The view's drawing changed: its kept picture is drawn again before it next shows.
    void setNeedsDisplay();

    // --- drawing: content only, in bounds coordinates; the renderer draws background,
    // border and subviews.
    virtual void draw(Painter& painter, const Rect& rect);

    // --- hooks
    virtual void willMoveToSuperview(View* newSuperview) { (void)newSuperview; }
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(View* newWindow) { (void)newWindow; }
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(View* subview) { (void)subview; }
    virtual void willRemoveSubview(View* subview) { (void)subview; }

    // --- view animations: the new values apply at once; the renderer shows the movement;
    // the completion runs on the main run loop after delay + duration with true.
    static void animate(double duration, std::function<void()> changes,
                        std::function<void(bool)> completion = nullptr);
    static void animate(double duration, double delay, AnimationCurve curve, std::function<void()> changes,
                        std::function<void(bool)> completion = nullptr);
    // Runs the changes with no animation even inside an animate block.
    static void performWithoutAnimation(const std::function<void()>& changes);
    static void setAnimationsEnabled(bool on);
    static bool areAnimationsEnabled();
    // Any view animation, layer animation or transition still running.
    static bool isAnimating();
    // Forgets the animate blocks still counted as running (the reset between tests).
    static void forgetRunningAnimations();

    // --- redraw bookkeeping: bumped by any visual change anywhere in the process.
    static uint64_t treeGeneration();
    static void markTreeChanged();

protected:
    friend class Layer;
    // Inside an animate block, records an implicit animation of the key path on the layer
    // (subclasses use it for their own animatable properties); no-op outside.
    void animateProperty(const std::string& keyPath, const AnimationValue& from, const AnimationValue& to);
    Touches touchesForNextResponder(const Touches& touches) const override;

private:
    void setBoundsSize(Size size);
    void setNeedsDisplayInTree();
    void resizeSubviews(Size oldSize);
    void insertSubviewAt(const std::shared_ptr<View>& view, size_t index);
    void notifyWillMoveToWindow(View* newWindow);
    void notifyDidMoveToWindow();
    View* rootView() const;

    Rect bounds_;
    Point center_;
    AffineTransform transform_;
    double alpha_ = 1;
    bool hidden_ = false;
    std::optional<Color> backgroundColor_;
    std::optional<Color> tintColor_;
    bool opaque_ = true;
    ContentMode contentMode_ = ContentMode::scaleToFill;
    int tag_ = 0;
    std::string accessibilityIdentifier_;
    bool userInteractionEnabled_ = true;
    bool multipleTouchEnabled_ = false;
    bool needsLayout_ = true;
    unsigned autoresizingMask_ = autoresizingNone;
    bool autoresizesSubviews_ = true;
    std::unique_ptr<Layer> layer_;
    // Weak: the superview owns this view and clears the pointer when it goes first. A raw
    // pointer (not weak_ptr) so that subviews may be added inside constructors.
    View* superview_ = nullptr;
    std::vector<std::shared_ptr<View>> subviews_;
    std::weak_ptr<Responder> owningController_;
    std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers_;
};

}  // namespace ui
