/*
 * Exercises layer animations and transitions under a manual clock: keyed animations that are
 * added, interpolated, finished and removed, autoreverse and repeat counts, a cube transition with
 * its captured outgoing image, implicit animations from View::animate, and an animation whose view
 * is gone. Time moves only when a test advances base::Clock or runs the main run loop for a span,
 * so presentation values can be checked exactly. Advancing the clock alone changes presentation
 * values; finished animations are removed when the run loop runs. The fixture resets registered
 * state, puts the shared clock in manual mode and clears the run loop before each test.
 */
#include "platform/ui/Layer.h"

#include "platform/base/Clock.h"
#include "platform/base/ResetRegistry.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ui;

namespace {

class LayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        base::ResetRegistry::resetAll();
        base::Clock::shared().useManual(50);
        base::RunLoop::main().reset();
    }
    // Clearing the run loop afterwards keeps timers left by one test from firing in the next.
    void TearDown() override { base::RunLoop::main().reset(); }
    double now() const { return base::Clock::shared().now(); }
};

TEST_F(LayerTest, AnimationIsRecordedInterpolatedAndRemovedAfterItsDuration) {
    auto v = View::create(Rect(0, 0, 10, 10));
    Animation a("opacity", 1.0, 0.0, 0.4);
    v->layer().addAnimation(a, "fade");
    EXPECT_EQ(v->layer().animationKeys(), (std::vector<std::string>{"fade"}));
    ASSERT_TRUE(v->layer().animationForKey("fade").has_value());
    EXPECT_EQ(v->layer().animationForKey("fade")->keyPath, "opacity");
    EXPECT_TRUE(View::isAnimating());

    // After 0.1 s of a 0.4 s fade from 1 to 0 a quarter has passed, so the opacity is 1 − 0.25 =
    // 0.75.
    base::RunLoop::main().runFor(0.1);
    auto value = v->layer().presentationValue("opacity", now());
    ASSERT_TRUE(value.has_value());
    EXPECT_NEAR(std::get<double>(*value), 0.75, 1e-9);

    // 0.1 + 0.31 = 0.41 s passes the 0.4 s duration, so the animation is removed and no
    // presentation value remains.
    base::RunLoop::main().runFor(0.31);
    EXPECT_TRUE(v->layer().animationKeys().empty());
    EXPECT_FALSE(v->layer().presentationValue("opacity", now()).has_value());
    EXPECT_FALSE(View::isAnimating());

    // Kept after the end when asked to.
    a.removedOnCompletion = false;
    v->layer().addAnimation(a, "kept");
    base::RunLoop::main().runFor(1);
    EXPECT_EQ(v->layer().animationKeys(), (std::vector<std::string>{"kept"}));
    // The kept animation holds its end value of 0.0, yet it no longer counts as animating.
    EXPECT_NEAR(std::get<double>(*v->layer().presentationValue("opacity", now())), 0.0, 1e-9);
    EXPECT_FALSE(View::isAnimating());
    v->layer().removeAnimation("kept");
    EXPECT_TRUE(v->layer().animationKeys().empty());
}

TEST_F(LayerTest, AutoreversingPulseAndRepeatCounts) {
    auto v = View::create(Rect(0, 0, 10, 10));
    // The press pulse: 1.0 -> 0.9, 0.1 s, auto-reversing; a repeat count of -1 plays once.
    Animation pulse("transform.scale", 1.0, 0.9, 0.1);
    pulse.autoreverses = true;
    pulse.repeatCount = -1;
    v->layer().addAnimation(pulse, "scale-layer");
    // Autoreversing doubles the 0.1 s duration to 0.2 s.
    EXPECT_DOUBLE_EQ(pulse.totalDuration(), 0.2);
    base::Clock::shared().advance(0.1);
    // At 0.1 s the pulse is at its far end, 0.9; at 0.15 s it is half way back, 0.9 + 0.5 × 0.1 =
    // 0.95.
    EXPECT_NEAR(std::get<double>(*v->layer().presentationValue("transform.scale", now())), 0.9, 1e-9);
    base::Clock::shared().advance(0.05);
    EXPECT_NEAR(std::get<double>(*v->layer().presentationValue("transform.scale", now())), 0.95, 1e-9);
    // 0.15 + 0.06 = 0.21 s passes the 0.2 s total, and running the loop removes the pulse.
    base::RunLoop::main().runFor(0.06);
    EXPECT_TRUE(v->layer().animationKeys().empty());

    Animation forever("opacity", 0.0, 1.0, 0.5);
    forever.repeatCount = Animation::forever();
    v->layer().addAnimation(forever);
    // Ten seconds is twenty cycles of 0.5 s; a forever repeat is still present and animating
    // afterwards.
    base::RunLoop::main().runFor(10);
    EXPECT_EQ(v->layer().animationKeys(), (std::vector<std::string>{"opacity"}));
    EXPECT_TRUE(View::isAnimating());
    v->layer().removeAllAnimations();
    EXPECT_FALSE(View::isAnimating());
}

TEST_F(LayerTest, TransitionIsRecordedAndEnds) {
    auto v = View::create(Rect(0, 0, 10, 10));
    Transition t;
    t.type = "cube";
    t.subtype = "fromRight";
    t.duration = 0.5;
    v->layer().addTransition(t);
    EXPECT_EQ(v->layer().animationKeys(), (std::vector<std::string>{"transition"}));
    ASSERT_TRUE(v->layer().activeTransition(now()).has_value());
    // The outgoing face is a whole screen of pixels on a navigation view: it goes when the transition ends.
    std::weak_ptr<Image> face = v->layer().activeTransition(now())->before;
    EXPECT_FALSE(face.expired());
    base::RunLoop::main().runFor(0.25);
    // 0.25 s of a 0.5 s transition gives progress 0.5.
    EXPECT_NEAR(v->layer().activeTransition(now())->progress(now()), 0.5, 1e-9);
    base::RunLoop::main().runFor(0.3);
    // At 0.55 s the transition has ended; lastTransition still reports its type and subtype.
    EXPECT_FALSE(v->layer().activeTransition(now()).has_value());
    EXPECT_TRUE(v->layer().animationKeys().empty());
    ASSERT_TRUE(v->layer().lastTransition().has_value());
    EXPECT_EQ(v->layer().lastTransition()->type, "cube");
    EXPECT_EQ(v->layer().lastTransition()->subtype, "fromRight");
    EXPECT_TRUE(face.expired());
}

TEST_F(LayerTest, ScaleSetInsideAnImplicitAnimationGrowsBack) {
    // A row appearing: its layer is scaled to 0.1 and animated back to full size over a second.
    auto v = View::create(Rect(0, 0, 10, 10));
    v->layer().setTransform(Transform3D::scale(0.1, 0.1, 1));
    // The model value becomes the identity at once while the presentation value runs from 0.1 to
    // 1.
    View::animate(1.0, 0, AnimationCurve::linear, [&] { v->layer().setTransform(Transform3D::scale(1, 1, 1)); });
    EXPECT_TRUE(v->layer().transform().isIdentity());
    base::RunLoop::main().runFor(0.5);
    // Half way through a linear second the scale is 0.1 + 0.5 × 0.9 = 0.55, returned as a Point of
    // x and y scales.
    auto p = std::get<Point>(*v->layer().presentationValue("transform.scale", now()));
    EXPECT_NEAR(p.x, 0.55, 1e-9);
    // At 1.1 s the animation has ended and no presentation value is left.
    base::RunLoop::main().runFor(0.6);
    EXPECT_FALSE(v->layer().presentationValue("transform.scale", now()).has_value());
}

TEST_F(LayerTest, AnimationOutlivingItsLayerIsHarmless) {
    {
        auto v = View::create(Rect(0, 0, 10, 10));
        v->layer().addAnimation(Animation("opacity", 1.0, 0.0, 0.3));
    }
    // The view and its layer are destroyed with the fade still pending; running the loop past its
    // end must leave nothing animating.
    base::RunLoop::main().runFor(1);
    EXPECT_FALSE(View::isAnimating());
}

}  // namespace
