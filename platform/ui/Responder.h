#pragma once
#include "platform/ui/Geometry.h"

#include <memory>
#include <vector>

namespace ui {

// Touch positions handed to a responder, in the receiver's own coordinates.
using Touches = std::vector<Point>;

// The responder chain: views, view controllers, the window and the application.
// Responder is the one enable_shared_from_this base of them all; use sharedAs<T>() to get a
// typed pointer (only valid once the object is owned by a shared_ptr).
class Responder : public std::enable_shared_from_this<Responder> {
public:
    virtual ~Responder() = default;

    virtual std::shared_ptr<Responder> nextResponder() const { return nullptr; }

    // Unhandled touches travel up the chain by default.
    virtual void touchesBegan(const Touches& touches);
    virtual void touchesMoved(const Touches& touches);
    virtual void touchesEnded(const Touches& touches);
    virtual void touchesCancelled(const Touches& touches);

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    // Asks the current first responder to resign first; false when either refuses.
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    // The process-wide first responder (one window on the phone); nullptr when none.
    static std::shared_ptr<Responder> currentFirstResponder();

    template <class T>
    std::shared_ptr<T> sharedAs() {
        return std::dynamic_pointer_cast<T>(weak_from_this().lock());
    }
    template <class T>
    std::shared_ptr<const T> sharedAs() const {
        return std::dynamic_pointer_cast<const T>(weak_from_this().lock());
    }

protected:
    // True while endEditing(true) resigns: the responder must not refuse.
    static bool isForcingResign();
    static void setForcingResign(bool on);
    // Converts touches for the next responder (a view maps them into its superview).
    virtual Touches touchesForNextResponder(const Touches& touches) const { return touches; }

private:
    static std::weak_ptr<Responder>& firstResponderSlot();
};

}  // namespace ui
