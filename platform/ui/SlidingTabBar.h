#pragma once
#include "platform/ui/Font.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SlidingTabBarDelegate.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class Label;

// A row of titled tabs with a slider under the selected one. Items share the bar's width
// when every title fits its share (or take the fixed item width); otherwise each item is as
// wide as its title and the bar scrolls sideways.
class SlidingTabBar : public ScrollView {
public:
    static constexpr double kDefaultHeight = 46;
    // The default frame: the screen's width, 46 high, at the top.
    static std::shared_ptr<SlidingTabBar> create();
    static std::shared_ptr<SlidingTabBar> create(Rect frame);
    explicit SlidingTabBar(Rect frame);
    std::string className() const override { return "SlidingTabBar"; }

    const std::vector<std::string>& titles() const { return titles_; }
    void setTitles(std::vector<std::string> titles);
    void setTitleColor(const Color& c);
    void setSelectedTitleColor(const Color& c);
    void setFont(const Font& f);
    void setSliderColor(const Color& c);
    void setSliderHeight(double h);
    // 0: fit the titles.
    void setItemWidth(double w);
    double itemWidth() const { return itemWidth_; }

    int selectedIndex() const { return selected_; }
    // From code: marks the item, moves the slider and scrolls the item into view; reports nothing.
    void setSelectedIndex(int index, bool animated = true);
    // What a tap on item `index` does (automation); out-of-range indexes are ignored.
    void tapItem(int index);

    void setItemSelectedCallback(std::function<void(int)> callback) { callback_ = std::move(callback); }
    void setTabBarDelegate(std::weak_ptr<SlidingTabBarDelegate> delegate) { tabDelegate_ = std::move(delegate); }

    Rect itemFrame(int index) const;
    std::shared_ptr<Label> itemLabel(int index) const;
    std::shared_ptr<View> slider() const { return slider_; }

    void layoutSubviews() override;

protected:
    void handleTapEnded(Point point) override;

private:
    void rebuild();
    void layoutItems();
    void updateColors();
    Rect sliderFrame() const;
    void moveSlider(bool animated);
    void scrollSelectedIntoView(bool animated);

    std::vector<std::string> titles_;
    std::vector<std::shared_ptr<Label>> labels_;
    std::vector<Rect> frames_;
    std::shared_ptr<View> slider_;
    Color titleColor_ = Color::black();
    Color selectedTitleColor_ = Color::rgb255(255, 0, 0);
    Color sliderColor_ = Color::rgb255(255, 0, 0);
    Font font_ = Font::systemFont(14);
    double sliderHeight_ = 2;
    double itemWidth_ = 0;
    int selected_ = 0;
    Size laidOutSize_{-1, -1};
    std::function<void(int)> callback_;
    std::weak_ptr<SlidingTabBarDelegate> tabDelegate_;
};

}  // namespace ui
