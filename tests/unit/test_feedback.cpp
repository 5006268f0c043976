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

// A line said by a thing stands just above it; by a thing near the top of the stage, just below
// it, clear of the home button, the options and the clock; by a thing as tall as the scene, just
// under the top band. Said beside a thing, it joins the thing's parent on top and leaves the
// thing's bounds as they were. It goes after its time.
TEST(Feedback, ALineStandsByItsThingClearOfTheTopControlsAndTheBar) {
  struct Case {
    const char* name;
    double y, h;  // the thing's middle and height (it is 100 wide, at x 400)
    double note_top_at_least, note_bottom_at_most;
  } cases[] = {
      {"mid-stage: above", 250, 60, 72, 214},
      {"near the top: below", 40, 40, 66, 400},
      {"as tall as the scene: under the top band", 205, 400, 72, 130},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runtime::Runtime rt;
    ObjectPtr o = thing(rt, 100, c.h);
    o->set_position({400, c.y});
    const runtime::Rect before = o->stage_bounds();
    feedback::say_beside(*o, "note", "Dusty books.");
    ObjectPtr note = rt.stage().find("note");
    ASSERT_TRUE(note);
    EXPECT_EQ(rt.stage().children().back(), note);
    EXPECT_EQ(o->stage_bounds(), before);
    const runtime::Rect at = note->stage_bounds();
    EXPECT_GE(at.y, c.note_top_at_least);
    EXPECT_LE(at.y + at.h, c.note_bottom_at_most);
    rt.advance(feedback::kSayTime);
    EXPECT_FALSE(rt.stage().find("note"));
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
