/*
 * Builds the standard bar for a screen. The short install forwards default options, which show the
 * bar and add no right item. The full install sets the title view, the tint and the items. Every
 * item comes from imageItem, which loads the named image in its own colours and targets the screen
 * weakly.
 */
#include "app/StandardNavigationBar.h"

#include "app/Theme.h"
#include "platform/base/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

std::shared_ptr<ui::Label> StandardNavigationBar::install(ui::ViewController& screen, const std::string& title,
                                                          std::function<void()> backAction) {
    return install(screen, title, std::move(backAction), Options{});
}

std::shared_ptr<ui::Label> StandardNavigationBar::install(ui::ViewController& screen, const std::string& title,
                                                          std::function<void()> backAction, const Options& options) {
    auto nav = screen.navigationController();
    // Without a navigation controller, the title view and the items are still set on the screen's
    // navigation item; only showing the bar and tinting it are skipped.
    if (nav && options.showsBar) nav->setNavigationBarHidden(false, false);

    auto titleLabel = ui::Label::create(ui::Rect(0, 0, 200, 44));
    titleLabel->setFont(ui::Font::boldSystemFont(16));
    titleLabel->setTextColor(ui::Color::whiteColor());
    titleLabel->setTextAlignment(ui::TextAlignment::center);
    titleLabel->setText(title);
    screen.navigationItem().setTitleView(titleLabel);

    if (nav) nav->navigationBar()->setBarTintColor(Theme::accentColor());

    screen.navigationItem().setLeftBarButtonItem(imageItem(screen, backImageName, std::move(backAction)));
    // An empty image name leaves any right item as it was.
    if (!options.rightImage.empty())
        screen.navigationItem().setRightBarButtonItem(imageItem(screen, options.rightImage, options.rightAction));
    return titleLabel;
}

std::shared_ptr<ui::BarButtonItem> StandardNavigationBar::imageItem(ui::ViewController& screen,
                                                                    const std::string& imageName,
                                                                    std::function<void()> action) {
    auto image = ui::Image::named(imageName);
    // A missing image is only logged; the item is still made, with no image.
    if (!image) base::Log::write("bar image missing: " + imageName);
    auto item = ui::BarButtonItem::create(image ? image->originalRendering() : nullptr, ui::BarButtonItemStyle::plain);
    item->setTarget(screen.weak_from_this(), std::move(action));
    return item;
}
