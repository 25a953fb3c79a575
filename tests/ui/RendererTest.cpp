/*
 * Draws view trees into Surfaces with Renderer and checks the colours of chosen pixels. The
 * fixture puts the shared clock under manual control, clears the main run loop and registered
 * state, and builds a 200 x 150 white RootWindow. Every test therefore starts with nothing on
 * screen, and time moves only when a test advances it. Tests cover text and buttons, transforms,
 * alpha, borders, clipping, hidden views, animations and layer transitions at their current time,
 * and a text field with the keyboard panel. Two tests also write PNG files under
 * MORVELA_BINARY_DIR.
 */
#include "platform/ui/Renderer.h"

#include "platform/base/Clock.h"
#include "platform/base/ResetRegistry.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Painter.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Surface.h"
#include "platform/ui/TextField.h"
#include "tests/support/RootWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <numbers>

using namespace ui;

namespace {

const Color red = Color::rgba(1, 0, 0);
const Color blue = Color::rgba(0, 0, 1);

// Each of the four channels may differ by up to tolerance, 0.02 unless another value is given.
bool near(const Color& a, const Color& b, double tolerance = 0.02) {
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
           std::abs(a.blue - b.blue) <= tolerance && std::abs(a.alpha - b.alpha) <= tolerance;
}

// How many pixels of the rectangle (in points) are darker than mid grey.
int darkPixels(const Surface& s, const Rect& r) {
    int n = 0;
    // Samples every half point, which at scale 2 is one sample per pixel. A sample counts when it
    // is mostly opaque and its channels sum below 1.5: grey at 0.4 sums to 1.2 and counts, while
    // grey at 0.6 sums to 1.8 and does not.
    for (double y = r.minY(); y < r.maxY(); y += 0.5) {
        for (double x = r.minX(); x < r.maxX(); x += 0.5) {
            Color c = s.colorAt({x, y});
            if (c.alpha > 0.5 && c.red + c.green + c.blue < 1.5) ++n;
        }
    }
    return n;
}

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With the manual clock, time moves only when a test calls advance or runs the loop.
        base::Clock::shared().useManual(10);
        base::RunLoop::main().reset();
        // State registered for reset is cleared both here and in TearDown, so nothing carries over
        // between tests.
        base::ResetRegistry::resetAll();
        Renderer::setStatusBarDrawer(nullptr);  // a window shown by another test installs one
        root = std::make_shared<RootWindow>(Rect(0, 0, 200, 150));
        root->setBackgroundColor(Color::whiteColor());
    }
    void TearDown() override {
        // A field that became first responder gives it up before the run loop and registry are
        // cleared.
        root->endEditing(true);
        base::RunLoop::main().reset();
        base::ResetRegistry::resetAll();
    }
    std::shared_ptr<RootWindow> root;
};

TEST_F(RendererTest, LabelAndButtonDrawWhereTheyAre) {
    auto label = Label::create(Rect(10, 10, 180, 40));
    label->setText("确定提现");
    label->setFont(Font::systemFont(24));
    label->setTextAlignment(TextAlignment::center);
    root->addSubview(label);

    auto button = Button::create(Rect(20, 70, 160, 60));
    button->setBackgroundColor(red);
    button->layer().setCornerRadius(12);
    button->layer().setMasksToBounds(true);
    button->setTitle("取消");
    button->titleLabel()->setFont(Font::boldSystemFont(20));
    root->addSubview(button);

    // Scale 2 doubles the pixel size, so 200 x 150 points become 400 x 300 pixels.
    auto surface = Renderer::render(*root, 2);
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->pixelWidth(), 400);
    EXPECT_EQ(surface->pixelHeight(), 300);

    EXPECT_GT(darkPixels(*surface, label->frame()), 50);      // the label's text is there
    // The band from y 52 to 68 lies between the label's bottom at 50 and the button's top at 70,
    // so no dark pixel may fall there.
    EXPECT_EQ(darkPixels(*surface, Rect(0, 52, 200, 16)), 0);  // and nothing between the two
    // (25, 100) is inside the red button, away from its corners and title.
    EXPECT_TRUE(near(surface->colorAt({25, 100}), red));
    // (20.5, 70.5) is half a point inside the button's top-left corner, which the 12-point radius
    // cuts away, so white shows through.
    EXPECT_TRUE(near(surface->colorAt({20.5, 70.5}), Color::whiteColor()));  // the rounded corner
    // The white title sits in the middle of the red button.
    Rect title = button->convertRectTo(button->titleLabel()->frame(), nullptr);
    int white = 0;
    for (double x = title.minX(); x < title.maxX(); x += 0.5) {
        if (near(surface->colorAt({x, title.midY()}), Color::whiteColor(), 0.1)) ++white;
    }
    EXPECT_GT(white, 3);

    std::string path = std::string(MORVELA_BINARY_DIR) + "/RendererTest.png";
    EXPECT_TRUE(Renderer::renderToPNG(*root, path));
    // A file over 500 bytes shows that an image was written and not left empty.
    EXPECT_GT(std::filesystem::file_size(path), 500u);
}

TEST_F(RendererTest, TransformsAlphaBordersClippingAndHiddenViews) {
    // A 100 x 20 bar turned a quarter turn becomes a 20 x 100 column around its centre.
    auto bar = View::create(Rect(50, 60, 100, 20));
    bar->setBackgroundColor(blue);
    // Turning by -pi/2 about the bar's centre (100, 70) maps it to x 90 to 110 and y 20 to 120, so
    // (100, 30) is blue and (60, 70), inside the unturned bar, stays white.
    bar->setTransform(AffineTransform::rotation(-std::numbers::pi / 2));
    root->addSubview(bar);
    auto half = View::create(Rect(0, 0, 30, 30));
    half->setBackgroundColor(red);
    // Red at alpha 0.5 over white blends to (1, 0.5, 0.5), which is what (10, 10) must show.
    half->setAlpha(0.5);
    root->addSubview(half);
    auto boxed = View::create(Rect(150, 0, 40, 40));
    boxed->layer().setBorderWidth(2);
    boxed->layer().setBorderColor(Color::black());
    boxed->setClipsToBounds(true);
    auto spill = View::create(Rect(20, 20, 100, 100));
    spill->setBackgroundColor(blue);
    boxed->addSubview(spill);
    root->addSubview(boxed);
    auto ghost = View::create(Rect(0, 120, 200, 30));
    ghost->setBackgroundColor(Color::black());
    ghost->setHidden(true);
    root->addSubview(ghost);

    auto s = Renderer::render(*root, 2);
    EXPECT_TRUE(near(s->colorAt({100, 30}), blue));
    EXPECT_TRUE(near(s->colorAt({60, 70}), Color::whiteColor()));
    EXPECT_TRUE(near(s->colorAt({10, 10}), Color::rgba(1, 0.5, 0.5), 0.03));
    // (150.5, 20) lies in the 2-point black border at the box's left edge.
    EXPECT_TRUE(near(s->colorAt({150.5, 20}), Color::black()));
    // spill starts at (170, 20) in root coordinates and is cut at the box's bottom edge, y 40, so
    // (180, 30) is blue and (180, 45) is white.
    EXPECT_TRUE(near(s->colorAt({180, 30}), blue));
    EXPECT_TRUE(near(s->colorAt({180, 45}), Color::whiteColor()));  // clipped at the box
    // The hidden black strip is not drawn at all.
    EXPECT_TRUE(near(s->colorAt({100, 140}), Color::whiteColor()));
}

TEST_F(RendererTest, ATurnedViewWhoseUnturnedFrameLiesOutsideStillDraws) {
    // A 10 x 200 column left of the root, held a quarter turn by a rotation animation: a
    // 200 x 10 bar reaching 70 points in.
    auto column = View::create(Rect(-35, -25, 10, 200));
    column->setBackgroundColor(blue);
    root->addSubview(column);
    // Both angle values are pi / 2, so the column stays a quarter turn throughout the animation.
    // Its centre (-30, 75) turns it into a bar from x -130 to 70 at y 70 to 80, so (30, 75) is
    // blue and (80, 75) is white.
    column->layer().addAnimation(Animation("transform.rotation.z", std::numbers::pi / 2, std::numbers::pi / 2, 10));
    base::Clock::shared().advance(1);

    // The tree is drawn once straight into a painter on a plain surface and once through render,
    // and both must show the turned column even though its unturned frame lies wholly left of the
    // root.
    Surface whole(root->bounds().size, 2);
    Painter painter(whole);
    Renderer::renderInto(*root, painter);
    auto composited = Renderer::render(*root, 2);
    for (const Surface* s : {&whole, composited.get()}) {
        EXPECT_TRUE(near(s->colorAt({30, 75}), blue));
        EXPECT_TRUE(near(s->colorAt({80, 75}), Color::whiteColor()));
    }
}

TEST_F(RendererTest, AnimationsAndTransitionsDrawTheirCurrentValues) {
    auto v = View::create(Rect(0, 0, 50, 50));
    v->setBackgroundColor(red);
    root->addSubview(v);
    // A linear 1-second move from x 0 to 100 is drawn at x 50 to 100 after 0.5 s; running the loop
    // 0.6 s more passes the end, leaving the view at x 100 to 150.
    View::animate(1.0, 0, AnimationCurve::linear, [&] { v->setFrame(Rect(100, 0, 50, 50)); });
    base::Clock::shared().advance(0.5);
    auto s = Renderer::render(*root, 1);
    EXPECT_TRUE(near(s->colorAt({60, 25}), red));    // half way: x 50...100
    EXPECT_TRUE(near(s->colorAt({120, 25}), Color::whiteColor()));
    base::RunLoop::main().runFor(0.6);
    s = Renderer::render(*root, 1);
    EXPECT_TRUE(near(s->colorAt({120, 25}), red));

    auto panel = View::create(Rect(0, 60, 200, 80));
    panel->setBackgroundColor(blue);
    root->addSubview(panel);
    Transition t;
    t.type = "cube";
    t.subtype = "fromRight";
    t.duration = 0.5;
    // The transition is added before the colour changes, so blue is the old face and red the new
    // one.
    panel->layer().addTransition(t);
    panel->setBackgroundColor(red);  // the new content
    base::Clock::shared().advance(0.25);
    s = Renderer::render(*root, 1);
    // Half way: the old face still fills the left half, the new one comes in on the right.
    EXPECT_TRUE(near(s->colorAt({50, 100}), blue));
    EXPECT_TRUE(near(s->colorAt({150, 100}), red));
    // Running 0.3 s more takes the cube past its 0.5 s end, so the ripple starts from red.
    base::RunLoop::main().runFor(0.3);

    // A ripple without a side blends the two.
    Transition ripple;
    ripple.type = "rippleEffect";
    ripple.duration = 1;
    panel->layer().addTransition(ripple);
    panel->setBackgroundColor(blue);
    // Half way through a one-second ripple from red to blue, the middle of the panel is about half
    // of each.
    base::Clock::shared().advance(0.5);
    s = Renderer::render(*root, 1);
    Color mid = s->colorAt({100, 100});
    EXPECT_NEAR(mid.red, 0.5, 0.1);
    EXPECT_NEAR(mid.blue, 0.5, 0.1);
}

TEST_F(RendererTest, TextFieldPlaceholderAndKeyboardPanel) {
    // The screen size is set to match the new 200 x 400 window.
    Screen::main().setSize({200, 400});
    auto window = std::make_shared<RootWindow>(Rect(0, 0, 200, 400));
    window->setBackgroundColor(Color::whiteColor());
    auto field = TextField::create(Rect(10, 10, 180, 30));
    field->setPlaceholder("手机号");
    field->setFont(Font::systemFont(20));
    window->addSubview(field);
    auto s = Renderer::render(*window, 2);
    // Light grey placeholder: some grey pixels, none dark.
    EXPECT_EQ(darkPixels(*s, field->frame()), 0);
    int grey = 0;
    // Samples the field's middle row, y 25, every half point; any red below 0.95 counts as grey.
    for (double x = 10; x < 190; x += 0.5) {
        Color c = s->colorAt({x, 25});
        if (c.red < 0.95) ++grey;
    }
    EXPECT_GT(grey, 3);

    // Once the field is first responder, the 20 typed digits must draw dark text inside the field.
    ASSERT_TRUE(field->becomeFirstResponder());
    field->insertText("13812345678123456789");
    s = Renderer::render(*window, 2);
    EXPECT_GT(darkPixels(*s, field->frame()), 10);
    // (5, 399) at the bottom of the window is covered by the keyboard panel, while (5, 150) stays
    // white.
    EXPECT_FALSE(near(s->colorAt({5, 399}), Color::whiteColor()));  // the keyboard panel
    EXPECT_TRUE(near(s->colorAt({5, 150}), Color::whiteColor()));
    EXPECT_TRUE(Renderer::renderToPNG(*window, std::string(MORVELA_BINARY_DIR) + "/RendererKeyboardTest.png"));
}

}  // namespace
