/*
 * Runs a recogniser's actions as its state changes and keeps the last touch point in root
 * coordinates, converting it into any view's on request. An action registered with an owner runs
 * only while that owner lives. An action without one always runs.
 */
#include "platform/ui/GestureRecognizer.h"

#include "platform/ui/View.h"

namespace ui {

GestureRecognizer::GestureRecognizer(Action action) {
    if (action) addAction(std::move(action));
}

std::shared_ptr<View> GestureRecognizer::view() const { return view_ ? view_->sharedAs<View>() : nullptr; }

void GestureRecognizer::addTarget(std::weak_ptr<void> owner, Action action) {
    if (!action) return;
    targets_.push_back({std::move(owner), true, std::make_shared<Action>(std::move(action))});
}

void GestureRecognizer::addAction(Action action) {
    if (!action) return;
    targets_.push_back({{}, false, std::make_shared<Action>(std::move(action))});
}

Point GestureRecognizer::locationInView(const View* v) const {
    return v ? v->convertPointFrom(lastRootPoint_, nullptr) : lastRootPoint_;
}

void GestureRecognizer::setState(GestureState s) {
    state_ = s;
    // possible, cancelled and failed change the state silently.
    if (s != GestureState::began && s != GestureState::changed && s != GestureState::ended) return;
    // Keeps this recogniser alive in case an action drops the last other reference to it.
    auto keep = weak_from_this().lock();
    std::erase_if(targets_, [](const Target& t) { return t.hasOwner && t.owner.expired(); });
    // Actions run from a copy, so one that adds targets does not disturb the loop.
    auto snapshot = targets_;
    for (auto& t : snapshot) {
        std::shared_ptr<void> owner;
        // The locked owner stays alive until its action returns.
        if (t.hasOwner && !(owner = t.owner.lock())) continue;
        (*t.action)(*this);
    }
}

void GestureRecognizer::touchesBegan(Point p) { lastRootPoint_ = p; }
void GestureRecognizer::touchesMoved(Point p) { lastRootPoint_ = p; }
void GestureRecognizer::touchesEnded(Point p) { lastRootPoint_ = p; }

void GestureRecognizer::touchesCancelled() {
    // ended, failed and cancelled are left as they are.
    if (state_ == GestureState::began || state_ == GestureState::changed) {
        state_ = GestureState::cancelled;
    } else if (state_ == GestureState::possible) {
        state_ = GestureState::failed;
    }
}

void GestureRecognizer::reset() { state_ = GestureState::possible; }

}  // namespace ui
