/*
 * Builds bar items from an image, a title or a custom view, and runs their action on a tap. An
 * action may be bound to a weakly held owner or stand alone. perform runs it only while the item
 * is enabled and has an action, and, when an owner was set, only while that owner still lives.
 */
#include "platform/ui/BarButtonItem.h"

namespace ui {

std::shared_ptr<BarButtonItem> BarButtonItem::create(std::shared_ptr<Image> image, BarButtonItemStyle style) {
    auto item = std::make_shared<BarButtonItem>();
    item->image_ = std::move(image);
    item->style_ = style;
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::create(const std::string& title, BarButtonItemStyle style) {
    auto item = std::make_shared<BarButtonItem>();
    item->title_ = title;
    item->style_ = style;
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::createWithCustomView(std::shared_ptr<View> view) {
    auto item = std::make_shared<BarButtonItem>();
    item->customView_ = std::move(view);
    return item;
}

void BarButtonItem::setTarget(std::weak_ptr<void> owner, Action action) {
    owner_ = std::move(owner);
    // An empty weak pointer cannot tell an owner that has died from no owner at all, so this flag
    // records that one was given.
    hasOwner_ = true;
    action_ = std::move(action);
}

void BarButtonItem::setAction(Action action) {
    owner_.reset();
    hasOwner_ = false;
    action_ = std::move(action);
}

bool BarButtonItem::perform() {
    if (!enabled_ || !action_) return false;
    // Locking into a local shared pointer keeps the owner alive until the action returns.
    std::shared_ptr<void> keep;
    if (hasOwner_) {
        keep = owner_.lock();
        if (!keep) return false;
    }
    auto action = action_;  // the action may replace itself
    action();
    return true;
}

}  // namespace ui
