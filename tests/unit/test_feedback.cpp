// The screen's short answers: what each leaves on an object while it shows, and that it goes.
#include <gtest/gtest.h>

#include "engine/feedback.h"

namespace engine {
namespace {

using runtime::ObjectPtr;

// An object of that size on the stage, with a picture as its art.
ObjectPtr thing(runtime::Runtime& rt, double w, double h) {
  auto o = rt.make<runtime::DisplayObject>("thing");
  o->set_paint(runtime::Paint::picture("thing.svg", {-w / 2, -h / 2, w, h}));
  o->set_position({400, 200});
  rt.stage().add_child(o);
  return o;
}

// A drop taken and a tap on what waits for an item: a halo round a piece, a light from inside a
// whole thing (a halo there would cost a copy of its picture), gone after its time.
TEST(Feedback, AnswersOnTargetsGlowAHaloIfSmallAndALightFromInsideIfLarge) {
  struct Case {
    const char* name;
    void (*answer)(runtime::DisplayObject&);
    double size;
    bool inner;
    runtime::Color colour;
    runtime::Millis time;
  } cases[] = {
      {"a piece accepted", feedback::accepted, 50, false, feedback::kYesLight, feedback::kYesTime},
      {"a box accepting", feedback::accepted, 300, true, feedback::kYesLight, feedback::kYesTime},
      {"a socket tapped", feedback::touched, 50, false, feedback::kPressLight, feedback::kYesTime},
      {"a lock tapped", feedback::touched, 300, true, feedback::kPressLight, feedback::kYesTime},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runtime::Runtime rt;
    ObjectPtr o = thing(rt, c.size, c.size);
    c.answer(*o);
    ASSERT_TRUE(o->glow());
    EXPECT_EQ(o->glow()->inner, c.inner);
    EXPECT_EQ(o->glow()->color, c.colour);
    rt.advance(c.time);
    EXPECT_FALSE(o->glow());
  }
}

TEST(Feedback, AShortAnswerOnALitControlGivesItsLightBack) {
  runtime::Runtime rt;
  ObjectPtr o = thing(rt, 80, 80);
  feedback::set_lit(*o, true);
  const auto lit = o->glow();
  ASSERT_TRUE(lit);
  feedback::pressed(*o);
  EXPECT_NE(o->glow(), lit);
  rt.advance(feedback::kPressTime);
  EXPECT_EQ(o->glow(), lit);
  EXPECT_EQ(o->field("lit"), 1);
  // A "no" shakes it about its middle and leaves it upright where it was.
  feedback::refused(*o);
  rt.advance(60);
  EXPECT_NE(o->rotation(), 0);
  EXPECT_EQ(o->x(), 400);
  rt.advance(feedback::kNoTime);
  EXPECT_EQ(o->rotation(), 0);
  EXPECT_EQ(o->glow(), lit);
}

}  // namespace
}  // namespace engine
