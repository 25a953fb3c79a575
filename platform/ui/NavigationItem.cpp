/*
 * Holds the title, title view, left and right bar button items and back-button flag that a bar
 * shows, and reports every change through one change handler. Each setter stores its value and
 * then calls changed(), so a listening bar can rebuild after any edit.
 */
#include "platform/ui/NavigationItem.h"

namespace ui {

void NavigationItem::changed() {
    if (onChange_) {
        // Copied first, so a handler that replaces itself through setChangeHandler during the call
        // does not destroy the function still running.
        auto handler = onChange_;
        handler();
    }
}

void NavigationItem::setTitle(std::string title) {
    title_ = std::move(title);
    changed();
}

void NavigationItem::setTitleView(std::shared_ptr<View> view) {
    titleView_ = std::move(view);
    changed();
}

// With several items this answers the first one.
std::shared_ptr<BarButtonItem> NavigationItem::leftBarButtonItem() const { return left_.empty() ? nullptr : left_.front(); }

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    left_.clear();
    if (item) left_.push_back(std::move(item));
    changed();
}

void NavigationItem::setLeftBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items) {
    left_.clear();
    for (auto& i : items)
        if (i) left_.push_back(std::move(i));
    changed();
}

std::shared_ptr<BarButtonItem> NavigationItem::rightBarButtonItem() const {
    return right_.empty() ? nullptr : right_.front();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    right_.clear();
    if (item) right_.push_back(std::move(item));
    changed();
}

void NavigationItem::setRightBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items) {
    right_.clear();
    for (auto& i : items)
        if (i) right_.push_back(std::move(i));
    changed();
}

void NavigationItem::setHidesBackButton(bool on) {
    hidesBackButton_ = on;
    changed();
}

}  // namespace ui
