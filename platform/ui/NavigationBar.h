#pragma once
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ui {

// The bar at the top of a navigation controller: 64 points including the 20-point status bar
// area, filled with barTintColor; the top item's title view (or title) centred in the lower
// 44 points, its left items from the left edge and its right items from the right edge.
class NavigationBar : public View {
public:
    static constexpr double height = 64;
    static constexpr double statusBarHeight = 20;
    static constexpr double contentHeight = 44;

    static std::shared_ptr<NavigationBar> create(Rect frame = {});
    explicit NavigationBar(Rect frame = {});
    std::string className() const override { return "NavigationBar"; }

    std::optional<Color> barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::optional<Color> c);
    // Colour and font of a plain title (black bold 17 by default).
    Color titleColor() const { return titleColor_; }
    void setTitleColor(const Color& c);
    Font titleFont() const { return titleFont_; }
    void setTitleFont(const Font& f);
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool on) { translucent_ = on; }

    // The item shown; `backAction` (may be empty) gives a default back button when the item
    // has no left items and does not hide it.
    void setItem(std::shared_ptr<NavigationItem> item, std::function<void()> backAction);
    const std::shared_ptr<NavigationItem>& topItem() const { return item_; }

    // The controls made for the items (taps reach the items through them); they draw the
    // item with the bar's current tint.
    const std::vector<std::shared_ptr<View>>& leftItemViews() const { return leftViews_; }
    const std::vector<std::shared_ptr<View>>& rightItemViews() const { return rightViews_; }
    std::shared_ptr<View> titleItemView() const { return titleView_; }

    void layoutSubviews() override;

    static constexpr const char* defaultBackTitle = "Back";

private:
    void rebuild();
    std::shared_ptr<View> viewForItem(const std::shared_ptr<BarButtonItem>& item);

    std::optional<Color> barTintColor_;
    Color titleColor_ = Color::black();
    Font titleFont_ = Font::boldSystemFont(17);
    bool translucent_ = true;
    std::shared_ptr<NavigationItem> item_;
    std::function<void()> backAction_;
    std::vector<std::shared_ptr<View>> leftViews_, rightViews_;
    std::shared_ptr<View> titleView_;
};

}  // namespace ui
