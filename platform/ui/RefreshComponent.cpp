/*
 * Holds the state, the action and the non-owning scroll view pointer that refresh headers and
 * footers share. setState calls stateDidChange only when the state really changes, and subclasses
 * run the action through runAction.
 */
#include "platform/ui/RefreshComponent.h"

#include "platform/base/Log.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

#include <exception>

namespace ui {

RefreshComponent::RefreshComponent(Rect frame) : View(frame) {}

void RefreshComponent::attach(ScrollView* scrollView) { scrollView_ = scrollView; }

void RefreshComponent::detach() { scrollView_ = nullptr; }

std::shared_ptr<Label> RefreshComponent::addStateLabel() {
    auto label = Label::create(bounds());
    label->setFont(Font::boldSystemFont(14));
    label->setTextColor(Color::rgb255(90, 90, 90));
    label->setTextAlignment(TextAlignment::center);
    label->setAutoresizingMask(autoresizingFlexibleWidth | autoresizingFlexibleHeight);
    addSubview(label);
    return label;
}

void RefreshComponent::setState(RefreshState state) {
    if (state_ == state) return;
    state_ = state;
    stateDidChange();
}

void RefreshComponent::runAction() {
    if (!action_) return;
    auto keep = shared();  // the action may replace this control
    // A local copy runs the action, so a call to setRefreshingBlock from inside it does not
    // destroy the function while it executes.
    auto action = action_;
    try {
        action();
    } catch (const std::exception& e) {
        base::Log::write(std::string("refresh action failed: ") + e.what());
    } catch (...) {
        base::Log::write("refresh action failed");
    }
}

}  // namespace ui
