/*
 * Checks that a view's drawn picture is kept in its layer and reused. Moving, transforming, fading
 * or animating a view composites the kept picture without calling its draw again, while a changed
 * drawing, size, inherited tint or render scale draws it again. It also checks that leaving the
 * window drops the picture, and that a cube transition shows the incoming face as its resting
 * picture, squeezed. Each test adds views under the fixture's root, renders with Renderer::render
 * at a given scale and reads pixels of the returned frame; CountingView's draws counter measures
 * redrawing.
 */
#include "platform/base/Clock.h"
#include "platform/ui/ContentPicture.h"
#include "platform/ui/ImageComparison.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Painter.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Surface.h"
#include "tests/support/CountingView.h"
#include "tests/support/RenderFixture.h"

#include <functional>

using namespace ui;

namespace {

using LayerContentTest = RenderFixture;

TEST_F(LayerContentTest, MovingTurningAndFadingCompositeTheKeptPicture) {
    struct Case {
        const char* what;
        std::function<void(View&)> change;
        Point seenRed;  // a point the square covers afterwards
    };
    // The red square is Rect(30, 30, 40, 40), so its centre is (50, 50). In the animated case the
    // clock is half way through the one-second animation, so the centre sits at 50 + 0.5 × (120 −
    // 50) = 85.
    const std::vector<Case> cases = {
        {"moved", [](View& v) { v.setCenter({150, 100}); }, {150, 100}},
        {"scaled", [](View& v) { v.setTransform(AffineTransform::scale(2, 2)); }, {30, 50}},
        {"turned", [](View& v) { v.setTransform(AffineTransform::rotation(0.5)); }, {50, 50}},
        {"layer scale", [](View& v) { v.layer().setTransform(Transform3D::scale(0.5, 0.5)); }, {50, 50}},
        {"faded", [](View& v) { v.setAlpha(0.5); }, {50, 50}},
        {"animated", [](View& v) { View::animate(1, [&] { v.setCenter({120, 50}); }); }, {85, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto view = std::make_shared<CountingView>(Rect(30, 30, 40, 40), Color::rgba(1, 0, 0));
        root->addSubview(view);
        // The first render draws once to fill the kept picture, and the assertion pins that
        // baseline before any change.
        Renderer::render(*root, 2);
        ASSERT_EQ(view->draws, 1);
        c.change(*view);
        // Moving the clock puts the animated case mid-flight; the other cases do not depend on
        // time.
        base::Clock::shared().advance(0.5);
        auto frame = Renderer::render(*root, 2);
        // A count still at 1 shows the second frame was composited from the kept picture, not
        // drawn again.
        EXPECT_EQ(view->draws, 1);
        Color seen = frame->colorAt(c.seenRed);
        EXPECT_GT(seen.red, 0.9);
        // At alpha 0.5 some background shows through the red, so green may reach about one half;
        // every other case must stay nearly pure red.
        EXPECT_LT(seen.green, c.what == std::string("faded") ? 0.6 : 0.1);
        // Removing the view and resetting the run loop lets each case start with a fresh view and
        // no animation left over from the one before.
        view->removeFromSuperview();
        base::RunLoop::main().reset();
    }
}

TEST_F(LayerContentTest, AViewDrawsAgainOnlyWhenItsDrawingChanged) {
    auto view = std::make_shared<CountingView>(Rect(30, 30, 40, 40), Color::rgba(1, 0, 0));
    root->addSubview(view);
    Renderer::render(*root, 2);
    // A second render with nothing changed must not draw.
    Renderer::render(*root, 2);
    EXPECT_EQ(view->draws, 1);
    view->setNeedsDisplay();
    Renderer::render(*root, 2);
    EXPECT_EQ(view->draws, 2);
    view->setFrame(Rect(30, 30, 60, 40));  // a new size
    Renderer::render(*root, 2);
    EXPECT_EQ(view->draws, 3);
    root->setTintColor(Color::rgba(0, 1, 0));  // inherited: it may draw in it
    Renderer::render(*root, 2);
    EXPECT_EQ(view->draws, 4);
    Renderer::render(*root, 1);  // another scale
    EXPECT_EQ(view->draws, 5);
}

TEST_F(LayerContentTest, AViewThatLeavesTheWindowFreesItsPicture) {
    auto label = Label::create(Rect(10, 10, 150, 30));
    label->setText("重新定位店铺");
    root->addSubview(label);
    Renderer::render(*root, 2);
    // After a render the label's layer holds a picture with a nonzero byte size.
    ASSERT_NE(label->layer().contentPicture(), nullptr);
    EXPECT_GT(label->layer().contentPicture()->byteSize(), 0u);

    label->removeFromSuperview();
    // The picture is dropped as soon as the label leaves the window, before any further render.
    EXPECT_EQ(label->layer().contentPicture(), nullptr);

    // Back in the window it is drawn again.
    root->addSubview(label);
    auto frame = Renderer::render(*root, 2);
    EXPECT_NE(label->layer().contentPicture(), nullptr);
    // A red channel below 0.99 at the middle of the text shows ink was drawn there again.
    EXPECT_LT(frame->colorAt({label->textRect().midX(), 25}).red + 0.01, 1.0);
}

// Half way through a cube turn the incoming face is its resting picture, narrowed: text laid
// out again under the turn's scale came out letter-spaced, and a button's title as "…".
TEST_F(LayerContentTest, ACubeTurnShowsTheIncomingFaceAsItRests) {
    auto panel = View::create(Rect(0, 0, 200, 150));
    panel->setBackgroundColor(Color::whiteColor());
    root->addSubview(panel);
    auto label = Label::create(Rect(4, 40, 192, 70));
    label->setFont(Font::boldSystemFont(30));
    label->setText("重新定位店铺");
    label->setTextAlignment(TextAlignment::center);
    panel->addSubview(label);
    // The resting face is captured at scale 2 before the transition starts.
    auto resting = Renderer::render(*root, 2)->snapshot();

    Transition cube;
    cube.type = "cube";
    cube.subtype = "fromRight";
    cube.duration = 1;
    panel->layer().addTransition(cube);
    // Half of the one-second transition has passed, the moment the expected image models.
    base::Clock::shared().advance(0.5);
    auto middle = Renderer::render(*root, 2);

    // The resting picture squeezed into the right half, as the face shows at 0.5.
    Surface expected(Size{200, 150}, 2);
    // Cairo works in device pixels here: translating by 200 and halving x puts the 400-pixel-wide
    // snapshot into pixels 200 to 400, the right half.
    cairo_t* cr = cairo_create(expected.cairoSurface());
    cairo_surface_t* image = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(resting->pixels())), CAIRO_FORMAT_ARGB32,
        resting->pixelWidth(), resting->pixelHeight(), resting->stride());
    cairo_translate(cr, 200, 0);
    cairo_scale(cr, 0.5, 1);
    cairo_set_source_surface(cr, image, 0, 0);
    // Bilinear filtering smooths the halving so the expected image can stand in for the renderer's
    // scaled face.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(image);

    int ink = 0, off = 0;
    // The label spans points y 40 to 110 and x 4 to 196; at scale 2 and squeezed into the right
    // half that is pixels y 80 to 220 and x 200 + 8 / 2 = 204 to 200 + 392 / 2 = 396.
    for (int y = 80; y < 220; ++y) {
        for (int x = 204; x < 396; ++x) {
            uint32_t want = expected.pixelAt(x, y), got = middle->pixelAt(x, y);
            // The low byte of an ARGB32 pixel is blue; below 0xC0 counts as ink on the white
            // panel.
            if ((want & 0xFF) < 0xC0) ++ink;
            if (ui::ImageComparison::channelDifference(want, got) > 64) ++off;
        }
    }
    ASSERT_GT(ink, 500);
    // At least 500 inked pixels prove text was there; fewer than one in fifty may differ, so 1000
    // inked pixels allow up to 19.
    EXPECT_LT(off, ink / 50) << off << " of " << ink << " inked pixels differ";
}

}  // namespace
