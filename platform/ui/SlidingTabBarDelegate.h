#pragma once

namespace ui {

class SlidingTabBar;

class SlidingTabBarDelegate {
public:
    virtual ~SlidingTabBarDelegate() = default;
    // Only for the merchant's taps on another item, never for a selection made in code.
    virtual void slidingTabBarDidSelectIndex(SlidingTabBar&, int index) { (void)index; }
};

}  // namespace ui
