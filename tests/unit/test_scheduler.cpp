// Timers in virtual time: order within a step, drift-free intervals, cancellation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/runtime.h"

namespace runtime {
namespace {

// Drives a Runtime by hand through advance and step_frames and checks what its scheduler runs and
// when. The tests record callbacks in the order they ran, so an expected list states both which
// ones ran and their order. Time moves only when a test asks for it, which makes the exact
// millisecond and frame counts repeatable.
TEST(Scheduler, RunsDueTimersByTimeThenCreationOrder) {
  Runtime rt;
  std::vector<std::string> seen;
  rt.delay(
      10, [&] { seen.push_back("b10"); }, kAppScope);
  rt.delay(
      5, [&] { seen.push_back("a5"); }, kAppScope);
  rt.delay(
      10, [&] { seen.push_back("c10"); }, kAppScope);
  // Created last, so at 5 ms it follows a5 and at 10 ms it follows b10 and c10, which are due at
  // the same time.
  rt.interval(
      5, [&] { seen.push_back("i" + std::to_string(rt.now())); }, kAppScope);
  rt.advance(10);
  EXPECT_EQ(seen, (std::vector<std::string>{"a5", "i5", "b10", "c10", "i10"}));
}

TEST(Scheduler, TimeFallingDueExactlyAtTheTargetRuns) {
  Runtime rt;
  int runs = 0;
  rt.delay(
      1000, [&] { ++runs; }, kAppScope);
  rt.advance(999);
  EXPECT_EQ(runs, 0);
  rt.advance(1);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(rt.now(), 1000);
}

TEST(Scheduler, IntervalDoesNotDriftOverAnHour) {
  Runtime rt;
  std::vector<Millis> at;
  rt.interval(
      1000, [&] { at.push_back(rt.now()); }, kAppScope);
  // Uneven steps, as a real frame loop would give.
  while (rt.now() < 3'600'000) rt.advance(rt.now() % 7 == 0 ? 17 : 33);
  ASSERT_GE(at.size(), 3600u);
  // Run k (from 0) must see exactly (k + 1) * 1000 ms, even though the steps of 17 and 33 ms
  // seldom end on that time.
  for (std::size_t k = 0; k < 3600; ++k) ASSERT_EQ(at[k], static_cast<Millis>(k + 1) * 1000);
}

TEST(Scheduler, CallbacksMayCancelAndAddTimers) {
  Runtime rt;
  std::vector<std::string> seen;
  ResourceId later = rt.delay(
      20, [&] { seen.push_back("cancelled"); }, kAppScope);
  // Declared before the call because the callback reads it by reference to cancel its own timer.
  ResourceId self = 0;
  self = rt.interval(
      10,
      [&] {
        seen.push_back("tick");
        rt.scheduler().cancel(self);
        rt.scheduler().cancel(later);
        // A delay of 0 made during the 10 ms tick still runs within the same advance.
        rt.delay(
            0, [&] { seen.push_back("same step"); }, kAppScope);
      },
      kAppScope);
  rt.advance(100);
  EXPECT_EQ(seen, (std::vector<std::string>{"tick", "same step"}));
  EXPECT_EQ(rt.scheduler().pending(), 0u);
}

TEST(Scheduler, FramesFallDueAtThirtyPerSecond) {
  EXPECT_EQ(frame_due_time(1), 34);  // 33.3 ms, rounded up to the next whole millisecond
  EXPECT_EQ(frame_due_time(3), 100);
  EXPECT_EQ(frame_due_time(30), 1000);
  Runtime rt;
  rt.advance(1000);
  EXPECT_EQ(rt.frames_done(), 30);
  // 30 frames are done, so two more stop the clock at frame 32: 1066.7 ms, rounded up to 1067.
  rt.step_frames(2);
  EXPECT_EQ(rt.now(), frame_due_time(32));
}

TEST(Scheduler, StepOrderIsTimersThenTweensThenFramesThenFrameHandlers) {
  Runtime rt;
  std::vector<std::string> seen;
  auto clip = rt.make<Clip>("c", 2);
  clip->set_frame_script(2, [&](Clip&) { seen.push_back("frame script"); });
  rt.stage().add_child(clip);
  clip->on(EventType::Frame, [&](Event&) { seen.push_back("every frame"); });
  rt.delay(
      100, [&] { seen.push_back("timer"); }, kAppScope);
  rt.advance(67);  // frames 1 (34 ms) and 2 (67 ms): the clip is back on its frame 1
  // Drops what the first two frames recorded, so the list holds just the step at 100 ms.
  seen.clear();
  rt.tween(clip).to(Prop::X, 10).during(33).then([&] { seen.push_back("tween end"); });
  rt.advance(33);  // t = 100: the timer, the tween's end and frame 3 all fall due
  EXPECT_EQ(seen, (std::vector<std::string>{"timer", "tween end", "frame script", "every frame"}));
}

}  // namespace
}  // namespace runtime
