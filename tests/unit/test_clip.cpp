// Clips: frame scripts on every entry, labels, jumps, and children made afresh per frame range.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "runtime/runtime.h"

namespace runtime {
namespace {

// Moves clips through their frames, by stepping the runtime or by jumping, and checks which frame
// scripts ran, which children exist and how they are posed. Putting a clip on the stage enters its
// first frame at once, so scripts and placements are set up before that. A placement pairs a
// factory with its first and last frame, and the factory is called again for a new stay in that
// range; box_on builds the plain, keyless kind. The last test asks the runtime whether frames
// matter at all.
Placement box_on(std::string name, int first, int last) {
  return {[name](Runtime& rt) { return rt.make<DisplayObject>(name); }, first, last, {}};
}

TEST(Clip, FrameScriptRunsOnEveryEntryAndPlayLoops) {
  Runtime rt;
  std::vector<int> entered;
  auto clip = rt.make<Clip>("c", 3);
  // The frame number is captured by value because the script runs long after the loop variable is
  // gone; the list is captured by reference so that all three scripts append to it.
  for (int f = 1; f <= 3; ++f) clip->set_frame_script(f, [&, f](Clip&) { entered.push_back(f); });
  rt.stage().add_child(clip);  // enters frame 1 at once
  // Four steps after the entry on adding give five entries: 2, 3, back to 1, then 2.
  rt.step_frames(4);
  EXPECT_EQ(entered, (std::vector<int>{1, 2, 3, 1, 2}));
}

TEST(Clip, StopInAFrameScriptHoldsTheFrame) {
  Runtime rt;
  auto clip = rt.make<Clip>("c", 5);
  clip->set_frame_script(3, [](Clip& c) { c.stop(); });
  rt.stage().add_child(clip);
  // Two steps reach frame 3, whose script stops the clip; the other eight must leave it there.
  rt.step_frames(10);
  EXPECT_EQ(clip->current_frame(), 3);
  EXPECT_FALSE(clip->playing());
}

TEST(Clip, LabelsAndJumps) {
  Runtime rt;
  auto clip = rt.make<Clip>("c", 10);
  clip->add_label("start", 2);
  clip->add_label("end", 10);
  std::vector<int> entered;
  clip->set_frame_script(10, [&](Clip& c) {
    entered.push_back(10);
    c.stop();
  });
  clip->set_frame_script(2, [&](Clip& c) {
    entered.push_back(2);
    c.goto_and_stop("end");  // a jump from inside a frame script enters the target at once
  });
  rt.stage().add_child(clip);
  // The jump enters frame 2, whose script jumps on to 10, whose script stops the clip, all before
  // this call returns. The outer "play" must not then set the clip going again or pull it back to
  // frame 2.
  EXPECT_TRUE(clip->goto_and_play("start"));
  EXPECT_EQ(entered, (std::vector<int>{2, 10}));
  EXPECT_EQ(clip->current_frame(), 10);
  EXPECT_EQ(clip->current_label(), "end");
  EXPECT_FALSE(clip->playing());
  // An unknown label returns false, leaves the clip where it was and adds one report.
  EXPECT_FALSE(clip->goto_and_stop("nowhere"));
  EXPECT_EQ(clip->current_frame(), 10);
  EXPECT_EQ(rt.reports(), 1u);
  clip->goto_and_stop(99);  // clamped to the last frame: no entry, it is there already
  EXPECT_EQ(entered.size(), 2u);
}

TEST(Clip, ChildrenAreMadeFreshWhenTheirRangeIsEnteredAgain) {
  Runtime rt;
  auto clip = rt.make<Clip>("scenes", 4);
  clip->place(box_on("persistent", 1, 4));
  clip->place(box_on("item", 2, 3));
  rt.stage().add_child(clip);
  clip->stop();
  auto persistent = clip->find("persistent");
  EXPECT_EQ(clip->find("item"), nullptr);
  clip->goto_and_stop(2);
  auto first = clip->find("item");
  ASSERT_NE(first, nullptr);
  // Marks this instance, so that a later copy can be told from it by its state as well as by its
  // pointer.
  first->set_field("val", 5);
  clip->goto_and_stop(3);
  EXPECT_EQ(clip->find("item"), first);  // still in its range: the same instance
  clip->goto_and_stop(4);
  // Frame 4 is outside 2 to 3, so the child is destroyed; the pointer held here still lets the
  // test ask it.
  EXPECT_TRUE(first->destroyed());
  clip->goto_and_stop(2);
  auto second = clip->find("item");
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->field("val"), 0);
  EXPECT_EQ(clip->find("persistent"), persistent);  // present on every frame: kept
  // Display order follows the placements: the item sits above the persistent child.
  EXPECT_EQ(clip->children()[0], persistent);
}

TEST(Clip, AChildTakenAwayStaysGoneUntilItsRangeIsLeft) {
  Runtime rt;
  auto clip = rt.make<Clip>("scenes", 3);
  clip->place(box_on("key1", 1, 1));
  auto bar = rt.make<DisplayObject>("bar");
  rt.stage().add_child(clip);
  rt.stage().add_child(bar);
  clip->stop();
  auto key = clip->find("key1");
  bar->add_child(key);  // collected: it moves into the bar
  // Both jumps aim at the frame the clip is already on. The range 1 to 1 is never left, so the
  // missing key must not be made again.
  clip->goto_and_play(1);
  clip->goto_and_stop(1);
  EXPECT_EQ(clip->find("key1"), nullptr);
  clip->goto_and_stop(2);
  EXPECT_FALSE(key->destroyed());  // it lives on in the bar
  clip->goto_and_stop(1);
  EXPECT_NE(clip->find("key1"), nullptr);  // the scene shows a fresh copy
  EXPECT_NE(clip->find("key1"), key);
}

TEST(Clip, ChildClipsStartBeforeTheParentsFrameScript) {
  Runtime rt;
  std::vector<std::string> order;
  auto scenes = rt.make<Clip>("scenes", 2);
  // The factory gives the target its script before returning it, so the script is already there
  // when the target joins the scene and enters its own frame 1.
  scenes->place({[&](Runtime& r) {
                   auto target = r.make<Clip>("anim1", 5);
                   target->set_frame_script(1, [&](Clip& c) {
                     order.push_back("target frame 1");
                     c.stop();
                   });
                   return target;
                 },
                 2,
                 2,
                 {}});
  scenes->set_frame_script(2, [&](Clip& c) {
    order.push_back(c.find("anim1") ? "scene sees target" : "scene misses target");
  });
  rt.stage().add_child(scenes);
  scenes->goto_and_stop(2);
  EXPECT_EQ(order, (std::vector<std::string>{"target frame 1", "scene sees target"}));
}

TEST(Clip, KeyframesPoseAPlacedChild) {
  Runtime rt;
  auto door = rt.make<Clip>("door", 11);
  door->place({[](Runtime& r) { return r.make<DisplayObject>("leaf"); },
               1,
               11,
               {{1, 0, 0, 1, 1, 0, 1, true}, {11, 100, 0, 0.5, 1, 90, 0.5, false}}});
  rt.stage().add_child(door);
  // Frame 6 is (6 - 1) / (11 - 1) = 0.5 of the way between the keys: x is 50, the horizontal scale
  // goes from 1 to 0.75, and the rotation is 45.
  door->goto_and_stop(6);
  auto leaf = door->find("leaf");
  EXPECT_DOUBLE_EQ(leaf->x(), 50);
  EXPECT_DOUBLE_EQ(leaf->scale_x(), 0.75);
  EXPECT_DOUBLE_EQ(leaf->rotation(), 45);
  door->goto_and_stop(11);
  EXPECT_DOUBLE_EQ(leaf->alpha(), 0.5);
}

// The distance between these keys is 2^32 - 1, too large for an int, so the interpolation must not
// subtract the frame numbers as ints. Frame 1 lies a hair past the middle, which puts x at about
// 50.00000003, within the tolerance.
TEST(Clip, KeysAtTheEndsOfTheFrameNumbersStillMoveEvenly) {
  Runtime rt;
  auto door = rt.make<Clip>("door", 3);
  door->place({[](Runtime& r) { return r.make<DisplayObject>("leaf"); },
               1,
               3,
               {{std::numeric_limits<int>::min(), 0, 0, 1, 1, 0, 1, true},
                {std::numeric_limits<int>::max(), 100, 0, 1, 1, 0, 1, false}}});
  rt.stage().add_child(door);
  door->goto_and_stop(1);
  EXPECT_NEAR(door->find("leaf")->x(), 50, 1e-6);
}

TEST(Clip, OnlyClipsOnTheStagePlay) {
  Runtime rt;
  auto off = rt.make<Clip>("off", 5);
  auto holder = rt.make<DisplayObject>("holder");
  holder->add_child(off);  // started, but not on the stage
  rt.step_frames(3);
  EXPECT_EQ(off->current_frame(), 1);
  rt.stage().add_child(holder);
  // Joining the stage neither restarts the clip nor makes up for the missed steps: it goes on from
  // frame 1, and three steps bring it to 4.
  rt.step_frames(3);
  EXPECT_EQ(off->current_frame(), 4);
}

TEST(Clip, FramesAreNeededOnlyWhileSomethingOnTheStageCanChangeWithThem) {
  // Each case adds one thing to an otherwise still stage and says whether frames matter then,
  // and when anything may change next without input.
  struct Case {
    const char* name;
    std::function<void(Runtime&)> add;
    bool needed;
  } cases[] = {
      {"nothing", [](Runtime&) {}, false},
      {"a clip of one frame, playing",
       [](Runtime& rt) { rt.stage().add_child(rt.make<Clip>("one", 1)); }, false},
      {"a clip of five frames, stopped",
       [](Runtime& rt) {
         auto c = rt.make<Clip>("five", 5);
         rt.stage().add_child(c);
         c->stop();
       },
       false},
      {"a clip of five frames off the stage",
       [](Runtime& rt) { rt.make<DisplayObject>("holder")->add_child(rt.make<Clip>("c", 5)); },
       false},
      {"a clip of five frames, playing, deep in the stage",
       [](Runtime& rt) {
         auto holder = rt.make<DisplayObject>("holder");
         rt.stage().add_child(holder);
         holder->add_child(rt.make<Clip>("five", 5));
       },
       true},
      {"a tween",
       [](Runtime& rt) {
         auto o = rt.make<DisplayObject>("o");
         rt.stage().add_child(o);
         rt.tween(o).to(Prop::X, 100).during(500);
       },
       true},
      {"a handler of every frame",
       [](Runtime& rt) { rt.stage().on(EventType::Frame, [](Event&) {}); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Runtime rt;
    // A timer due at 1000 gives the still cases a known answer: with no need for frames, the next
    // change is that timer and not the next frame.
    rt.interval(
        1000, [] {}, kAppScope);
    c.add(rt);
    EXPECT_EQ(rt.frames_needed(), c.needed);
    // When frames matter, the next change is simply the runtime's next event.
    EXPECT_EQ(rt.next_change_time(), c.needed ? rt.next_event_time() : 1000);
  }
  // With no timer either, nothing is due at all.
  Runtime rt;
  EXPECT_EQ(rt.next_change_time(), std::nullopt);
}

}  // namespace
}  // namespace runtime
