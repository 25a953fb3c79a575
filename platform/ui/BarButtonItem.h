#pragma once
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {

enum class BarButtonItemStyle { plain, done };

// A button of the navigation bar: a title, an image or a custom view. An image that is an
// original rendering is drawn in its own colours, any other image takes the bar's tint.
class BarButtonItem {
public:
    using Action = std::function<void()>;

    static std::shared_ptr<BarButtonItem> create(std::shared_ptr<Image> image,
                                                 BarButtonItemStyle style = BarButtonItemStyle::plain);
    static std::shared_ptr<BarButtonItem> create(const std::string& title,
                                                 BarButtonItemStyle style = BarButtonItemStyle::plain);
    static std::shared_ptr<BarButtonItem> createWithCustomView(std::shared_ptr<View> view);

    const std::string& title() const { return title_; }
    void setTitle(std::string t) { title_ = std::move(t); }
    const std::shared_ptr<Image>& image() const { return image_; }
    void setImage(std::shared_ptr<Image> image) { image_ = std::move(image); }
    const std::shared_ptr<View>& customView() const { return customView_; }
    BarButtonItemStyle style() const { return style_; }
    std::optional<Color> tintColor() const { return tintColor_; }
    void setTintColor(std::optional<Color> c) { tintColor_ = c; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

    // The action runs only while `owner` lives (normally the screen that owns the bar).
    void setTarget(std::weak_ptr<void> owner, Action action);
    // No owner: capture weak pointers in the action.
    void setAction(Action action);
    // What a tap does; false when there is no live action or the item is disabled.
    bool perform();

private:
    std::string title_;
    std::shared_ptr<Image> image_;
    std::shared_ptr<View> customView_;
    BarButtonItemStyle style_ = BarButtonItemStyle::plain;
    std::optional<Color> tintColor_;
    bool enabled_ = true;
    int tag_ = 0;
    std::weak_ptr<void> owner_;
    bool hasOwner_ = false;
    Action action_;
};

}  // namespace ui
