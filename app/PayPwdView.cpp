/*
 * A dimmed full-screen password pad: a card with the entry cells and cancel and confirm buttons
 * sits above a twelve-key panel. showIn builds it one screen below, adds it to the given view and
 * slides it up. Each key tap edits strFinaPwd_ and clickNum_, tells the delegate of a digit and
 * redraws the dots; confirm with a full entry hands the password to the delegate and slides out.
 * slideOut sets leaving_, which every input path checks, and removes the pad when the slide ends.
 */
#include "app/PayPwdView.h"

#include "app/Theme.h"
#include "platform/base/Format.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layer.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <algorithm>

namespace {

// Shows through the 1-point gaps between the white entry cells as their dividers, and fills the
// rule under the subtitle.
const ui::Color lineGrey = ui::Color::rgb255(222, 222, 222);

ui::Size screenSize() {
    return ui::Screen::main().size();
}

// Only an exact 320 x 480 screen; it gets the smaller button titles.
bool isSmallScreen() {
    auto s = screenSize();
    return s.width == 320 && s.height == 480;
}

}  // namespace

std::shared_ptr<PayPwdView> PayPwdView::create(ui::Rect frame) {
    auto pad = std::make_shared<PayPwdView>(frame);
    // setUp runs after make_shared because the button actions use weak_from_this, which is empty
    // inside the constructor.
    pad->setUp();
    return pad;
}

PayPwdView::PayPwdView(ui::Rect frame) : ui::View(frame) {}

std::shared_ptr<PayPwdView> PayPwdView::showIn(const std::shared_ptr<ui::View>& view,
                                               std::weak_ptr<PayPwdViewDelegate> delegate, bool isZiLiao) {
    const auto [sw, sh] = screenSize();
    const double w = sw, h = sh;  // plain copies: lambdas capture these, not the bindings
    // Starts at y = h, just below the screen, and animates to y = 0.
    auto pad = create(ui::Rect(0, h, w, h));
    // With no view the pad is still built and returned, outside any hierarchy.
    if (view) view->addSubview(pad);
    pad->setDelegate(std::move(delegate));
    if (isZiLiao) pad->setIsZiLiao(true);
    ui::View::animate(slideDuration, [&pad, w, h] { pad->setFrame(ui::Rect(0, 0, w, h)); });
    return pad;
}

void PayPwdView::setUp() {
    auto [w, h] = screenSize();
    setBackgroundColor(ui::Color::black().withAlpha(0.5));
    bg_ = ui::View::create(ui::Rect(0, 0, w, h));
    bg_->layer().setMaskRect(ui::Rect(0, 0, w, h));
    addSubview(bg_);
    // Order counts: the key handler finds the clear key at index 10 and delete as the last entry,
    // and the key grid puts "0", clear and delete in the bottom row.
    arrKeyboardNum_ = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "清空", "X"};
    buildCard();
    buildKeyboard();
}

void PayPwdView::buildCard() {
    auto [w, h] = screenSize();
    // At 3H/8 the card ends at 5H/8; on a screen shorter than the key panel allows (320 x 480)
    // that would put "取消" and "确定" under the keys, so there the card sits just above them.
    const double cardY = std::min(3 * h / 8, h - 200 - h / 4 - 4);
    // On a 480 screen: min(180, 156) = 156, so the card runs from 156 to 276, 4 points above the
    // panel at 280; on a 667 screen 3h/8 = 250.1 is the smaller.
    auto card = ui::View::create(ui::Rect(24, cardY, w - 48, h / 4));
    card->setBackgroundColor(ui::Color::whiteColor());
    card->layer().setCornerRadius(5);
    card->setClipsToBounds(true);
    bg_->addSubview(card);

    auto title = ui::Label::create(ui::Rect(0, 0, w - 48, h / 24));
    title->setText("请输入提现密码");
    title->setFont(ui::Font::systemFont(14));
    title->setTextAlignment(ui::TextAlignment::center);
    card->addSubview(title);

    labelSmallTitle_ = ui::Label::create(ui::Rect(0, h / 24 + 6, w - 48, 12));
    labelSmallTitle_->setText("提现需要验证此密码");
    labelSmallTitle_->setFont(ui::Font::systemFont(10));
    labelSmallTitle_->setTextColor(ui::Color::darkGray());
    labelSmallTitle_->setTextAlignment(ui::TextAlignment::center);
    card->addSubview(labelSmallTitle_);

    auto line = ui::View::create(ui::Rect(6, h / 24 + 22, w - 60, 1));
    line->setBackgroundColor(lineGrey);
    card->addSubview(line);

    auto box = ui::View::create(ui::Rect(6, h / 24 + 32, w - 60, h / 16));
    box->setBackgroundColor(lineGrey);
    box->layer().setCornerRadius(3);
    box->layer().setBorderWidth(1);
    box->layer().setBorderColor(ui::Color::darkGray());
    box->setClipsToBounds(true);
    card->addSubview(box);
    // The cells step by c + 1 across the box; at a width of 375, c ≈ 51.7.
    const double c = (w - 65) / 6;
    for (int i = 0; i < passwordLength; ++i) {
        auto cell = ui::View::create(ui::Rect(i * (c + 1), 0, c, h / 16));
        cell->setBackgroundColor(ui::Color::whiteColor());
        box->addSubview(cell);
        // An 18-point dot centred in its cell of height h/16.
        auto dot = ui::ImageView::create(ui::Rect(c / 2 - 9, h / 32 - 9, 18, 18));
        dot->setContentMode(ui::ContentMode::scaleAspectFit);
        // The dots take touches so a tap on them does not fall through to the backdrop.
        dot->setUserInteractionEnabled(true);
        dot->addGestureRecognizer(ui::TapGestureRecognizer::create([](ui::GestureRecognizer&) {}));
        cell->addSubview(dot);
        arrAddPwd_.push_back(dot);
    }

    const double buttonY = h / 24 + 32 + h / 16 + 4;
    const double buttonWidth = (w - 61) / 2;
    // Chosen so that buttonY + buttonHeight = h/4 + 4: the buttons run 4 points past the card's
    // bottom, which the card clips.
    const double buttonHeight = h / 4 - (h / 24 + 32) - h / 16;
    auto makeButton = [&](double x, const std::string& text, const ui::Color& color) {
        auto button = ui::Button::create(ui::Rect(x, buttonY, buttonWidth, buttonHeight));
        button->setTitle(text, ui::ControlState::normal);
        button->setTitle(text, ui::ControlState::highlighted);
        button->setTitleColor(color, ui::ControlState::normal);
        button->setTitleColor(color, ui::ControlState::highlighted);
        if (isSmallScreen()) button->titleLabel()->setFont(ui::Font::systemFont(13));
        card->addSubview(button);
        return button;
    };
    auto cancel = makeButton(6, "取消", ui::Color::blueColor());
    cancel->addTarget(weak_from_this(), [this](ui::Control&) { cancelAcion(); }, ui::ControlEvent::touchUpInside);
    // Two halves with a 1-point gap: 6 + 2 x buttonWidth + 1 = w - 54, leaving a 6-point margin on
    // each side of the w - 48 card.
    auto sure = makeButton(6 + buttonWidth + 1, "确定", Theme::accentColor());
    sure->addTarget(weak_from_this(), [this](ui::Control&) { sureAcion(); }, ui::ControlEvent::touchUpInside);
}

void PayPwdView::buildKeyboard() {
    auto [w, h] = screenSize();
    kbView_ = ui::View::create(ui::Rect(0, h - 200, w, 200));
    kbView_->setBackgroundColor(ui::Color::darkGray());
    bg_->addSubview(kbView_);
    // Three keys and two 4-point gaps fill the width; rows step by 51 points, so the fourth row
    // spans 153 to 200, the panel's bottom.
    const double keyWidth = (w - 8) / 3;
    for (int i = 0; i < static_cast<int>(arrKeyboardNum_.size()); ++i) {
        auto key = ui::Button::create(ui::Rect((i % 3) * (keyWidth + 4), (i / 3) * 51, keyWidth, 47));
        key->setTag(i);
        key->setBackgroundColor(ui::Color::whiteColor());
        key->setTitle(arrKeyboardNum_[i], ui::ControlState::normal);
        key->setTitle(arrKeyboardNum_[i], ui::ControlState::highlighted);
        key->setTitleColor(ui::Color::black(), ui::ControlState::normal);
        key->setTitleColor(ui::Color::black(), ui::ControlState::highlighted);
        key->addTarget(
            weak_from_this(),
            [this](ui::Control& control) {
                // Only a button carries a title to read.
                if (auto* button = dynamic_cast<ui::Button*>(&control)) clickButtonWithKeyboard(*button);
            },
            ui::ControlEvent::touchUpInside);
        kbView_->addSubview(key);
    }
}

void PayPwdView::setIsZiLiao(bool on) {
    isZiLiao_ = on;
    labelSmallTitle_->setText("修改资料需要验证此密码");
}

void PayPwdView::clickButtonWithKeyboard(ui::Button& key) {
    if (leaving_) return;
    const std::string title = key.currentTitle();
    // Keys are told apart by title; the last key deletes one digit and does nothing on an empty
    // entry.
    if (title == arrKeyboardNum_.back()) {
        if (clickNum_ == 0) return;
        strFinaPwd_.pop_back();
        --clickNum_;
        addPwdImage();
        return;
    }
    if (title == arrKeyboardNum_[10]) {
        strFinaPwd_.clear();
        clickNum_ = 0;
        addPwdImage();
        return;
    }
    // A full entry ignores further digits.
    if (clickNum_ >= passwordLength) return;
    ++clickNum_;
    strFinaPwd_ += title;
    // Holds the pad alive while the delegate runs, even if the delegate lets go of it.
    auto keep = sharedAs<PayPwdView>();
    if (auto d = delegate()) d->eachInputPwd(*this, title);
    addPwdImage();
}

void PayPwdView::addPwdImage() {
    auto dot = ui::Image::named("Produce");
    // The first clickNum_ cells show the dot image, the rest none.
    for (int i = 0; i < static_cast<int>(arrAddPwd_.size()); ++i) arrAddPwd_[i]->setImage(i < clickNum_ ? dot : nullptr);
}

void PayPwdView::sureAcion() {
    if (leaving_) return;
    // The delegate gets the password before the slide begins.
    if (strFinaPwd_.size() == passwordLength && clickNum_ == passwordLength) {
        auto keep = sharedAs<PayPwdView>();
        if (auto d = delegate()) d->finaInputPwd(*this, strFinaPwd_);
        slideOut();
        return;
    }
    if (clickNum_ == 0) {
        ui::ProgressOverlay::showMessage("请您输入提现密码", ui::MessageIcon::error);
        return;
    }
    // A partial entry: the message tells how many digits were given.
    ui::ProgressOverlay::showMessage(base::stringWithFormat("%@,只设置了%zi个密码", "提现密码错误", clickNum_),
                                     ui::MessageIcon::error);
}

void PayPwdView::cancelAcion() {
    if (leaving_) return;
    slideOut();
}

void PayPwdView::slideOut() {
    // Set before the animation so keys and both buttons are ignored while the pad slides away.
    leaving_ = true;
    const auto [sw, sh] = screenSize();
    const double w = sw, h = sh;
    std::weak_ptr<PayPwdView> weakSelf = sharedAs<PayPwdView>();
    ui::View::animate(
        slideDuration, [this, w, h] { setFrame(ui::Rect(0, h, w, h)); },
        [weakSelf](bool) {
            // Removal waits for the slide's end and is skipped if the pad is gone by then.
            if (auto self = weakSelf.lock()) self->removeFromSuperview();
        });
}
