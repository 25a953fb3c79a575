#pragma once
#include "platform/ui/Responder.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {

class View;
class GestureRecognizer;

class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    // point: the touch in the recogniser's view coordinates.
    virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, Point point) {
        (void)point;
        return true;
    }
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }
};

enum class GestureState { possible, began, changed, ended, cancelled, failed };

// Watches the touches delivered to its view (and the view's subviews) alongside the view.
// The touch dispatcher feeds it; subclasses decide when the gesture is recognised.
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    using Action = std::function<void(GestureRecognizer&)>;

    explicit GestureRecognizer(Action action = nullptr);
    virtual ~GestureRecognizer() = default;

    // The action runs only while `owner` lives.
    void addTarget(std::weak_ptr<void> owner, Action action);
    void addAction(Action action);

    std::shared_ptr<View> view() const;
    GestureState state() const { return state_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    // When recognised, the view gets touchesCancelled rather than touchesEnded.
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool on) { cancelsTouchesInView_ = on; }
    std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> d) { delegate_ = std::move(d); }
    // Where the gesture is, in the coordinates of `view` (nullptr: the root's).
    Point locationInView(const View* view) const;

    // Fed by the dispatcher with points in the root (window) coordinates.
    virtual void touchesBegan(Point rootPoint);
    virtual void touchesMoved(Point rootPoint);
    virtual void touchesEnded(Point rootPoint);
    virtual void touchesCancelled();
    virtual void reset();

protected:
    friend class View;
    // Moves the state machine; began/changed/ended fire the actions.
    void setState(GestureState s);
    Point lastRootPoint_;

private:
    struct Target {
        std::weak_ptr<void> owner;
        bool hasOwner = false;
        std::shared_ptr<Action> action;
    };
    View* view_ = nullptr;  // the view owns its recognisers and clears this when it goes
    std::weak_ptr<GestureRecognizerDelegate> delegate_;
    GestureState state_ = GestureState::possible;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    std::vector<Target> targets_;
};

}  // namespace ui
