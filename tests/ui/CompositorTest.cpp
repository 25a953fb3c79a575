/*
 * Tests that the renderer repaints only the region a change touched, and that the partial frame
 * equals a full redraw. The fixture builds a label, a red box and a counting bystander view on the
 * RenderFixture root. Each case renders twice to settle, applies one change, and then checks three
 * things: the union of the reported damage stays inside the allowed rectangle, the bystander was
 * not drawn again, and the pixels match a fresh whole-tree render in which every kept picture was
 * dropped. Other cases check that a frame still held by the caller is not drawn over, and that
 * removing an overlay damages only its strip.
 */
#include "platform/ui/ImageComparison.h"
#include "platform/ui/Label.h"
#include "platform/ui/Painter.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Surface.h"
#include "tests/support/CountingView.h"
#include "tests/support/RenderFixture.h"

#include <functional>

using namespace ui;

namespace {

// Grows a bounding box over the rectangles, so {(0,0,10,10), (20,5,10,10)} gives (0,0,30,15); an
// empty list gives an empty Rect.
Rect unionOf(const std::vector<Rect>& rects) {
    Rect all;
    for (const auto& r : rects) {
        // The first rectangle seeds the box, because the default Rect would otherwise pull the
        // union toward the origin.
        if (all.isEmpty()) {
            all = r;
            continue;
        }
        double x0 = std::min(all.minX(), r.minX()), y0 = std::min(all.minY(), r.minY());
        double x1 = std::max(all.maxX(), r.maxX()), y1 = std::max(all.maxY(), r.maxY());
        all = Rect(x0, y0, x1 - x0, y1 - y0);
    }
    return all;
}

// The edges are compared inclusively, so a rectangle equal to outer counts as within.
bool within(const Rect& inner, const Rect& outer) {
    return inner.minX() >= outer.minX() && inner.minY() >= outer.minY() && inner.maxX() <= outer.maxX() &&
           inner.maxY() <= outer.maxY();
}

// Pixels where the two differ by more than rounding.
int differingPixels(const Surface& a, const Surface& b) {
    // Walks a's pixel grid, so b must be at least as large; a difference of 2 or less per channel
    // is ignored as rounding.
    int n = 0;
    for (int y = 0; y < a.pixelHeight(); ++y)
        for (int x = 0; x < a.pixelWidth(); ++x)
            if (ui::ImageComparison::channelDifference(a.pixelAt(x, y), b.pixelAt(x, y)) > 2) ++n;
    return n;
}

class CompositorTest : public RenderFixture {
public:  // the cases' changes reach the views
    void SetUp() override {
        RenderFixture::SetUp();
        label = Label::create(Rect(10, 10, 120, 24));
        label->setText("订单管理");
        root->addSubview(label);
        box = View::create(Rect(150, 10, 30, 30));
        box->setBackgroundColor(Color::rgba(1, 0, 0));
        root->addSubview(box);
        bystander = std::make_shared<CountingView>(Rect(10, 100, 60, 40), Color::rgba(0, 0, 1));
        root->addSubview(bystander);
    }
    // The whole tree drawn afresh, for comparison: every kept picture dropped first, so a stale
    // one cannot make both sides agree.
    static void dropPictures(View& view) {
        view.layer().dropContentPicture();
        for (auto& sub : view.subviews()) dropPictures(*sub);
    }
    // Renders into a new scale-2 surface the size of root rather than through Renderer::render, so
    // it neither reuses nor updates the kept frame.
    std::shared_ptr<Surface> drawnWhole() {
        dropPictures(*root);
        auto surface = std::make_shared<Surface>(root->bounds().size, 2);
        Painter painter(*surface);
        Renderer::renderInto(*root, painter);
        return surface;
    }

    std::shared_ptr<Label> label;
    std::shared_ptr<View> box;
    std::shared_ptr<CountingView> bystander;
};

TEST_F(CompositorTest, AChangeRepaintsOnlyItsRectangle) {
    struct Case {
        const char* what;
        std::function<void(CompositorTest&)> change;
        // For example, the "moved" box spans y 10...80 over its old and new frames, so growing
        // that by a point on each side gives (149, 9, 32, 72).
        Rect allowed;  // the damage lies inside (in points, a pixel of room around the views)
    };
    const std::vector<Case> cases = {
        {"new text", [](CompositorTest& t) { t.label->setText("店铺动态"); }, Rect(9, 9, 122, 26)},
        {"new colour", [](CompositorTest& t) { t.box->setBackgroundColor(Color::rgba(0, 1, 0)); }, Rect(149, 9, 32, 32)},
        {"moved", [](CompositorTest& t) { t.box->setFrame(Rect(150, 50, 30, 30)); }, Rect(149, 9, 32, 72)},
        {"faded", [](CompositorTest& t) { t.box->setAlpha(0.5); }, Rect(149, 9, 32, 32)},
        {"hidden", [](CompositorTest& t) { t.box->setHidden(true); }, Rect(149, 9, 32, 32)},
        {"removed", [](CompositorTest& t) { t.label->removeFromSuperview(); }, Rect(9, 9, 122, 26)},
        {"added",
         [](CompositorTest& t) {
             auto v = View::create(Rect(100, 60, 20, 20));
             v->setBackgroundColor(Color::black());
             t.root->addSubview(v);
         },
         Rect(99, 59, 22, 22)},
        {"brought to the front", [](CompositorTest& t) { t.root->bringSubviewToFront(t.label); }, Rect(9, 9, 122, 26)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case rebuilds the views so that one change cannot leak into the next case's damage
        // or the bystander's count.
        SetUp();
        Renderer::render(*root, 2);
        // The root is 200 by 150 points here, and the first render has nothing to reuse, so all of
        // it is damaged.
        EXPECT_EQ(unionOf(Renderer::lastDamage(*root)), Rect(0, 0, 200, 150));  // the first frame: all of it
        Renderer::render(*root, 2);
        // A second render with nothing changed must report no damage.
        EXPECT_TRUE(Renderer::lastDamage(*root).empty());

        c.change(*this);
        auto frame = Renderer::render(*root, 2);
        auto damage = Renderer::lastDamage(*root);
        ASSERT_FALSE(damage.empty());
        Rect all = unionOf(damage);
        EXPECT_TRUE(within(all, c.allowed)) << all.x() << "," << all.y() << " " << all.width() << "x" << all.height();
        // The bystander is drawn once in the first frame, and a kept picture serves both later
        // renders.
        EXPECT_EQ(bystander->draws, 1);
        EXPECT_EQ(differingPixels(*frame, *drawnWhole()), 0);
        TearDown();
    }
}

TEST_F(CompositorTest, AFrameStillHeldIsLeftAsItWas) {
    auto first = Renderer::render(*root, 2);
    // (160, 20) lies inside the box at 150...180 by 10...40.
    Color before = first->colorAt({160, 20});
    box->setBackgroundColor(Color::rgba(0, 1, 0));
    auto second = Renderer::render(*root, 2);
    // The renderer must not draw into a surface the caller still holds, so the first frame keeps
    // the old red.
    EXPECT_EQ(first->colorAt({160, 20}), before);
    EXPECT_GT(second->colorAt({160, 20}).green, 0.9);
    // (20, 120) is inside the blue bystander, so the second frame also carries the parts that did
    // not change.
    EXPECT_GT(second->colorAt({20, 120}).blue, 0.9);  // the rest came along
}

TEST_F(CompositorTest, AnOverlayThatGoesIsRepaintedAway) {
    Renderer::setStatusBarDrawer([](Painter& painter, const Rect& bounds) {
        painter.fillRect(Rect(0, 0, bounds.width(), 20), Color::black());
    });
    Renderer::render(*root, 2);
    Renderer::setStatusBarDrawer(nullptr);
    auto frame = Renderer::render(*root, 2);
    // The bar was 20 points tall across the top, so its removal damages only that strip plus a
    // point of room.
    EXPECT_TRUE(within(unionOf(Renderer::lastDamage(*root)), Rect(-1, -1, 202, 22)));
    EXPECT_EQ(differingPixels(*frame, *drawnWhole()), 0);
}

}  // namespace
