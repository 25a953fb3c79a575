/*
 * Shows the first-run guide: a paging scroll view with one full-screen image page per name, each
 * with the version label, and a button on the last page. The button stores the bundle version in
 * Session::oldversion, which the launch compares to skip the guide next time. It then makes a
 * navigation controller around a fresh login screen the window's root. The scroll view is kept in
 * scrollerView_, and setImageView needs it, so viewDidLoad fills the pages only after creating it.
 */
#include "shell/GuidePageViewController.h"
#include "net/Session.h"

#include "account/LoginViewController.h"
#include "app/MemoryWarning.h"
#include "platform/base/Bundle.h"
#include "platform/base/Format.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

namespace {
constexpr int kPageCount = 4;
}

std::shared_ptr<GuidePageViewController> GuidePageViewController::create() {
    return std::make_shared<GuidePageViewController>();
}

const std::vector<std::string>& GuidePageViewController::imageArray() {
    // Filled on first call with four names, one for each of the kPageCount pages.
    if (imageArray_.empty()) imageArray_ = {"01", "02", "03", "04"};
    return imageArray_;
}

void GuidePageViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto bounds = ui::Screen::main().bounds();
    auto scroll = ui::ScrollView::create(bounds);
    scroll->setAutoresizingMask(ui::autoresizingFlexibleWidth | ui::autoresizingFlexibleHeight);
    view()->addSubview(scroll);
    scrollerView_ = scroll;

    // The scroll view holds this controller weakly as its delegate.
    scroll->setDelegate(std::weak_ptr<ui::ScrollViewDelegate>(sharedAs<GuidePageViewController>()));
    // The content is kPageCount screens wide; with paging each swipe moves one page: a 375-point
    // screen gives 1500 points.
    scroll->setContentSize({bounds.width() * kPageCount, bounds.height()});
    scroll->setPagingEnabled(true);
    scroll->setShowsHorizontalScrollIndicator(false);
    setImageView();
}

void GuidePageViewController::setImageView() {
    auto scroll = scrollerView();
    if (!scroll) return;
    auto bounds = ui::Screen::main().bounds();
    double w = bounds.width();
    double h = bounds.height();
    std::string version = base::Bundle::main().stringForKey("CFBundleShortVersionString");
    std::weak_ptr<GuidePageViewController> weakSelf = sharedAs<GuidePageViewController>();
    const auto& images = imageArray();

    for (int i = 0; i < kPageCount; ++i) {
        // Page i starts at x = i × screen width.
        auto page = ui::ImageView::create(ui::Rect(i * w, 0, w, h));
        page->setContentMode(ui::ContentMode::scaleAspectFill);
        page->setClipsToBounds(true);
        page->setImage(ui::Image::named(images[static_cast<size_t>(i)]));

        // Each page's label sits 60 points above the bottom, 20 points tall, showing "V" and the
        // bundle version.
        auto versionLabel = ui::Label::create(ui::Rect(0, h - 60, w, 20));
        versionLabel->setText(base::stringWithFormat("V%@", version));
        versionLabel->setFont(ui::Font::systemFont(12));
        versionLabel->setTextAlignment(ui::TextAlignment::center);
        versionLabel->setTextColor(ui::Color::gray());
        page->addSubview(versionLabel);
        scroll->addSubview(page);

        if (i == kPageCount - 1) {
            // Interaction is enabled on the last page only, the one carrying the button.
            page->setUserInteractionEnabled(true);
            // Position and height scale with the screen height: on a 736-point screen the button
            // sits at y 580 and is about 47.3 points tall, with 20-point side margins.
            auto go = ui::Button::create(ui::Rect(20, h * 1740 / 2208, w - 40, h * 142 / 2208));
            go->setTitle("马上行动");
            go->setBackgroundColor(ui::Color::rgba(0, 141 / 255.0, 206 / 255.0, 1));
            go->layer().setCornerRadius(5);
            go->setClipsToBounds(true);
            // A weak capture, so the button's action does not keep the guide screen alive.
            go->addTarget(weakSelf, [weakSelf](ui::Control&) {
                if (auto s = weakSelf.lock()) s->actionClick();
            }, ui::ControlEvent::touchUpInside);
            page->addSubview(go);
        }
    }
}

void GuidePageViewController::actionClick() {
    auto keep = sharedAs<GuidePageViewController>();  // replacing the root releases this screen
    // Storing this version makes the next launch match it and open the login screen directly.
    Session::oldversion.set(base::Bundle::main().stringForKey("CFBundleShortVersionString"));

    auto login = LoginViewController::create();
    login->view()->setBackgroundColor(ui::Color::whiteColor());
    auto navigation = ui::NavigationController::create(login);
    // The root changes only when the view's window is a Window.
    if (auto window = std::dynamic_pointer_cast<ui::Window>(view()->window())) window->setRootViewController(navigation);
}

void GuidePageViewController::didReceiveMemoryWarning() {
    ui::ViewController::didReceiveMemoryWarning();
    // The base class handles the warning first, then MemoryWarning::apply runs with this screen's
    // log text.
    MemoryWarning::apply(*this, "引导页内存警告");
}
