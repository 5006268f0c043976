// Tweens: easings, the Bezier path, ends and callbacks, overwriting, motion blur.
#include <gtest/gtest.h>

#include "runtime/runtime.h"

namespace runtime {
namespace {

// Checks easing curves and the Bezier function as plain calculations, then tweens through a
// Runtime whose time moves only when a test calls advance(). Each tween test builds a tween on a
// display object with chained calls, steps the time, and reads back the object's properties and a
// callback counter. Expected values follow from start, target and eased fraction of the duration.
TEST(Easing, EndsAndMidpoints) {
  struct Case {
    Ease ease;
    double mid;
  } cases[] = {
      {Ease::Linear, 0.5},
      {Ease::QuadOut, 0.75},
      {Ease::CircIn, 1 - std::sqrt(0.75)},
      {Ease::BounceOut, 0.765625},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    EXPECT_DOUBLE_EQ(ease(c.ease, 0), 0);
    EXPECT_NEAR(ease(c.ease, 1), 1, 1e-12);
    EXPECT_NEAR(ease(c.ease, 0.5), c.mid, 1e-12);
    EXPECT_NEAR(ease(c.ease, 2), 1, 1e-12);  // clamped
  }
}

TEST(Easing, BezierMidpoint) {
  // At t = 0.5 the three points weigh 0.25, 0.5 and 0.25, so y is 0.5 * -200 = -100; the curve
  // does not pass through the control point.
  Point m = bezier({0, 0}, {50, -200}, {100, 0}, 0.5);
  EXPECT_DOUBLE_EQ(m.x, 50);
  EXPECT_DOUBLE_EQ(m.y, -100);
}

TEST(Tween, MovesOverItsDurationAndCallsBackOnceAtTheEnd) {
  Runtime rt;
  auto o = rt.make<DisplayObject>("o");
  rt.stage().add_child(o);
  int done = 0;
  rt.tween(o).to(Prop::Y, 100).during(1000).via(Ease::Linear).then([&] { ++done; });
  rt.advance(500);
  EXPECT_DOUBLE_EQ(o->y(), 50);
  // This makes 999 of 1000, so the callback must still be waiting.
  rt.advance(499);
  EXPECT_EQ(done, 0);
  rt.advance(1);
  EXPECT_EQ(done, 1);
  EXPECT_DOUBLE_EQ(o->y(), 100);
  rt.advance(1000);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(rt.tweens().running(), 0u);
}

TEST(Tween, DefaultEasingIsQuadraticOut) {
  Runtime rt;
  auto o = rt.make<DisplayObject>("o");
  rt.tween(o).to(Prop::X, 100).during(100);
  rt.advance(50);
  // Quadratic out at half time gives 1 - 0.5 * 0.5 = 0.75, hence 75 of 100.
  EXPECT_DOUBLE_EQ(o->x(), 75);
}

TEST(Tween, BezierPathWithBlurAndSizeAndFade) {
  Runtime rt;
  auto o = rt.make<DisplayObject>("o");
  o->set_paint(Paint::box({0, 0, 100, 100}, Color::rgb(0xff0000)));
  o->set_position({0, 300});
  rt.stage().add_child(o);
  rt.tween(o)
      .along({50, 100}, {100, 300})
      .to(Prop::Width, 50)
      .to(Prop::Height, 50)
      .to(Prop::Alpha, 0.5)
      .via(Ease::Linear)
      .blur(5, 2)
      .during(500);
  rt.advance(250);
  EXPECT_DOUBLE_EQ(o->x(), 50);
  // The path starts at the object's own position: 0.25 * 300 + 0.5 * 100 + 0.25 * 300 = 200.
  EXPECT_DOUBLE_EQ(o->y(), 200);
  EXPECT_DOUBLE_EQ(o->width(), 75);
  EXPECT_TRUE(o->motion_blur().active());
  rt.advance(250);
  EXPECT_DOUBLE_EQ(o->x(), 100);
  EXPECT_DOUBLE_EQ(o->alpha(), 0.5);
  EXPECT_FALSE(o->motion_blur().active());
}

TEST(Tween, ANewTweenOfAPropertyTakesItFromTheOlderOne) {
  Runtime rt;
  auto panel = rt.make<DisplayObject>("walkBg");
  panel->set_y(-500);
  int first_done = 0, second_done = 0;
  rt.tween(panel).to(Prop::Y, 0).during(1000).via(Ease::BounceOut).then([&] { ++first_done; });
  rt.advance(200);
  rt.tween(panel).to(Prop::Y, -500).during(500).then([&] { ++second_done; });
  // Long enough for both durations, so a first tween still running would have called back.
  rt.advance(2000);
  EXPECT_DOUBLE_EQ(panel->y(), -500);
  EXPECT_EQ(first_done, 0);
  EXPECT_EQ(second_done, 1);
}

TEST(Tween, ADestroyedTargetEndsItsTweensSilently) {
  Runtime rt;
  auto o = rt.make<DisplayObject>("o");
  rt.stage().add_child(o);
  int done = 0;
  rt.tween(o).to(Prop::X, 10).during(100).in(kAppScope).then([&] { ++done; });
  o->destroy();
  rt.advance(200);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(rt.tweens().running(), 0u);
}

}  // namespace
}  // namespace runtime
