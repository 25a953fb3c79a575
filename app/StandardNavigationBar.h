#pragma once
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {
class ViewController;
}

// The navigation bar every pushed screen builds in its setUpNav: a white bold title in the
// middle, the accent colour as bar tint and the "icon_10_left" back item on the left.
class StandardNavigationBar {
public:
    struct Options {
        // Most screens show the bar again because the home screen hides it.
        bool showsBar = true;
        // A right item made like the back item (image drawn in its own colours); none when empty.
        std::string rightImage;
        std::function<void()> rightAction;
    };

    // Installs the bar for `screen` and answers the title label (screens change its text later).
    // The actions run only while the screen lives.
    static std::shared_ptr<ui::Label> install(ui::ViewController& screen, const std::string& title,
                                              std::function<void()> backAction);
    static std::shared_ptr<ui::Label> install(ui::ViewController& screen, const std::string& title,
                                              std::function<void()> backAction, const Options& options);
    // The bar-image utility: a plain, title-less item showing the named image untinted, with
    // the screen as (weak) target.
    static std::shared_ptr<ui::BarButtonItem> imageItem(ui::ViewController& screen, const std::string& imageName,
                                                        std::function<void()> action);

    static constexpr const char* backImageName = "icon_10_left";
};
