/*
 * Builds the thanks page in code. It has a 20-point accent strip at the top, a 44-point accent
 * title bar reading "注册" with a back button at its left, and a centred message. The back button
 * holds the screen weakly and calls goBackClick, which dismisses the page.
 */
#include "account/ThanksViewController.h"

#include "app/MemoryWarning.h"
#include "app/StandardNavigationBar.h"
#include "app/Theme.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

std::shared_ptr<ThanksViewController> ThanksViewController::create() { return std::make_shared<ThanksViewController>(); }

void ThanksViewController::viewDidLoad() {
    // Every frame below is laid out from the screen width taken here.
    double w = ui::Screen::main().bounds().width();
    view()->setBackgroundColor(ui::Color::whiteColor());

    auto strip = ui::View::create(ui::Rect(0, 0, w, 20));
    strip->setBackgroundColor(Theme::accentColor());
    view()->addSubview(strip);

    // The title spans the full width from y 20, the same band as the back button.
    titleLabel_ = ui::Label::create(ui::Rect(0, 20, w, 44));
    titleLabel_->setFont(ui::Font::boldSystemFont(16));
    titleLabel_->setBackgroundColor(Theme::accentColor());
    titleLabel_->setTextColor(ui::Color::whiteColor());
    titleLabel_->setTextAlignment(ui::TextAlignment::center);
    titleLabel_->setText("注册");
    view()->addSubview(titleLabel_);

    backButton_ = ui::Button::create(ui::Rect(0, 20, 60, 44), ui::ButtonType::custom);
    backButton_->setImage(ui::Image::named(StandardNavigationBar::backImageName));
    backButton_->setTitle("返回");
    backButton_->setTitleColor(ui::Color::whiteColor());
    backButton_->titleLabel()->setFont(ui::Font::systemFont(14));
    std::weak_ptr<ThanksViewController> weakSelf = sharedAs<ThanksViewController>();
    backButton_->addTarget(weakSelf, [weakSelf](ui::Control&) {
        if (auto s = weakSelf.lock()) s->goBackClick();
    }, ui::ControlEvent::touchUpInside);
    // The button is added after the title, so it lies over the title's left 60 points and receives
    // the taps.
    view()->addSubview(backButton_);

    auto thanks = ui::Label::create(ui::Rect(20, 120, w - 40, 60));
    // Zero lines lets the message wrap within its 60-point height.
    thanks->setNumberOfLines(0);
    thanks->setTextAlignment(ui::TextAlignment::center);
    thanks->setFont(ui::Font::systemFont(16));
    thanks->setText("感谢您注册Morvela商户,我们将尽快审核您的店铺");
    view()->addSubview(thanks);
}

void ThanksViewController::goBackClick() {
    // The strong handle keeps this screen alive for the whole dismissal call.
    auto self = sharedAs<ThanksViewController>();
    dismissViewController(true);
}

void ThanksViewController::didReceiveMemoryWarning() {
    ui::ViewController::didReceiveMemoryWarning();
    // The base class runs first, then the shared memory-warning handling with this page's text.
    MemoryWarning::apply(*this, "谢谢注册内存警告");
}
