/*
 * Checks how a Button resolves its title, title colour and image from the current control state,
 * how it lays out its image and title, and when a touch fires its action. State values fall back
 * to the normal state's value whenever the current state has none of its own. Layout is read back
 * from the image view and title label frames after layoutIfNeeded. The tap test drives
 * touchesBegan and touchesEnded directly, with no event loop.
 */
#include "platform/ui/Button.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

TEST(ButtonTest, StateValuesFallBackToNormal) {
    auto b = Button::create(Rect(0, 0, 100, 40));
    // With only the normal title set, every state that has no title of its own shows this one.
    b->setTitle("确定");
    b->setTitleColor(Color::systemBlue());
    b->setTitle("按下", ControlState::highlighted);
    EXPECT_EQ(b->currentTitle(), "确定");
    EXPECT_EQ(b->titleLabel()->text(), "确定");
    b->setHighlighted(true);
    EXPECT_EQ(b->currentTitle(), "按下");
    EXPECT_EQ(b->currentTitleColor(), Color::systemBlue());  // no highlighted colour: normal's
    b->setHighlighted(false);
    b->setSelected(true);
    EXPECT_EQ(b->currentTitle(), "确定");
    b->setHighlighted(true);  // selected + highlighted has no own value: normal's, as on the phone
    EXPECT_EQ(b->currentTitle(), "确定");
    b->setHighlighted(false);
    b->setSelected(false);
    b->setEnabled(false);
    // Disabling a button that is neither highlighted nor selected leaves disabled as the whole
    // state.
    EXPECT_EQ(b->state(), ControlState::disabled);
    EXPECT_EQ(b->currentTitle(), "确定");

    // A custom button's title is white unless set.
    auto plain = Button::create();
    plain->setTitle("x");
    EXPECT_EQ(plain->currentTitleColor(), Color::whiteColor());
    // A button with no title set reports an empty current title.
    EXPECT_EQ(Button::create()->currentTitle(), "");

    // Two solid images with different pixels, so the equality checks can tell the normal image
    // from the selected one.
    auto img = Image::solid({20, 10}, 0xFFFF0000);
    auto sel = Image::solid({20, 10}, 0xFF00FF00);
    b->setEnabled(true);
    b->setImage(img);
    b->setImage(sel, ControlState::selected);
    EXPECT_EQ(b->currentImage(), img);
    b->setSelected(true);
    EXPECT_EQ(b->currentImage(), sel);
    EXPECT_EQ(b->imageView()->image(), sel);

    // Pressed without an image of its own for the state: the normal image, darkened.
    b->setSelected(false);
    b->setHighlighted(true);
    EXPECT_EQ(b->currentImage(), img);
    // The highlighted state borrows the normal image, so the press is shown by dimming the image
    // view.
    EXPECT_TRUE(b->imageView()->isDimmed());
    b->setHighlighted(false);
    EXPECT_FALSE(b->imageView()->isDimmed());
}

TEST(ButtonTest, ImageAndTitleAreCentredSideBySideAndShiftedByInsets) {
    auto b = Button::create(Rect(0, 0, 200, 60));
    b->setImage(Image::solid({20, 20}, 0xFF000000));
    b->setTitle("标题");
    // Frames are only recomputed on layoutIfNeeded, so the checks below need this call first.
    b->layoutIfNeeded();
    Rect img = b->imageView()->frame(), title = b->titleLabel()->frame();
    double group = img.width() + title.width();
    // Image and title together form one group centred in the 200-wide bounds, with the image on
    // the left.
    EXPECT_NEAR(img.x(), (200 - group) / 2, 1e-9);
    EXPECT_NEAR(title.x(), img.maxX(), 1e-9);
    // Both are centred vertically, so their midpoints sit at 60 / 2 = 30.
    EXPECT_NEAR(img.midY(), 30, 1e-9);
    EXPECT_NEAR(title.midY(), 30, 1e-9);

    // The usual swap: title left by the image width, image right by the title width.
    b->setTitleEdgeInsets({0, -img.width(), 0, img.width()});
    b->setImageEdgeInsets({0, title.width(), 0, -title.width()});
    b->layoutIfNeeded();
    EXPECT_NEAR(b->titleLabel()->frame().x(), img.x(), 1e-9);
    EXPECT_NEAR(b->imageView()->frame().x(), img.x() + title.width(), 1e-9);

    b->setTitleEdgeInsets({});
    b->setImageEdgeInsets({});
    b->setContentHorizontalAlignment(ContentHorizontalAlignment::left);
    b->setContentEdgeInsets({0, 10, 0, 0});
    b->layoutIfNeeded();
    // With left alignment, the group starts at the content inset's left edge, which is 10.
    EXPECT_NEAR(b->imageView()->frame().x(), 10, 1e-9);

    Size fit = b->sizeThatFits({});
    // The fitting width is the image width plus the title width plus the 10-point left content
    // inset, rounded up.
    EXPECT_NEAR(fit.width, std::ceil(group + 10), 1e-9);
}

TEST(ButtonTest, TapSendsTouchUpInsideOnceAndNotWhenDisabled) {
    auto b = Button::create(Rect(0, 0, 100, 40));
    int taps = 0;
    auto owner = std::make_shared<int>(0);
    // The action counts taps; `owner` is passed as the target's owner and lives until the end of
    // the test.
    b->addTarget(owner, [&](Control&) { ++taps; }, ControlEvent::touchUpInside);
    // (50, 20) lies inside the 100 by 40 bounds, so the press begins and ends inside the button.
    b->touchesBegan({{50, 20}});
    b->touchesEnded({{50, 20}});
    EXPECT_EQ(taps, 1);
    b->setEnabled(false);
    b->touchesBegan({{50, 20}});
    b->touchesEnded({{50, 20}});
    // A disabled button sends no touchUpInside, so the count stays at 1.
    EXPECT_EQ(taps, 1);
}

}  // namespace
