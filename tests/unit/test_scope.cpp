// Ownership scopes: destroying one cancels everything registered in it and below it.
#include <gtest/gtest.h>

#include "runtime/runtime.h"

namespace runtime {
namespace {

// Checks what ends when an ownership scope, or a display object with a scope of its own, is
// destroyed. The tests register timers, tweens, handlers and sounds in a scope, destroy the scope
// or its parent, then move the clock and press the pointer to show that nothing runs any more. The
// live counts of the runtime confirm the same from the inside, per owner number given to run_as.
SoundLibrary one_sound() {
  SoundLibrary lib;
  lib.add({"loop", "", 1000});
  return lib;
}

TEST(Scope, DestroyingAModuleScopeLeavesNothingOfIt) {
  Runtime rt;
  SoundLibrary lib = one_sound();
  ScopeId module = rt.scopes().create(kAppScope);
  ScopeId inner = rt.scopes().create(module);
  int runs = 0;
  // What is registered inside this call is counted under 7, which is what live_for(7) reads below.
  rt.run_as(7, [&] {
    rt.delay(
        50, [&] { ++runs; }, module);
    rt.interval(
        10, [&] { ++runs; }, inner);
    auto box = rt.make<DisplayObject>("box");
    rt.stage().add_child(box);
    rt.tween(box).to(Prop::X, 100).during(1000).in(inner);
    rt.stage().on(
        EventType::Press, [&](Event&) { ++runs; }, module);
    rt.stage().on(
        EventType::Frame, [&](Event&) { ++runs; }, inner);
    rt.play_sound(lib, "loop", 1, 10000, module);
    // Ends the tween on the box, but not the timers, handlers and voice, which were registered in
    // the module's scopes and not in the box's.
    box->destroy();
  });
  LiveCount before = rt.live_for(7);
  EXPECT_EQ(before.timers, 2u);
  EXPECT_EQ(before.handlers, 2u);
  EXPECT_EQ(before.voices, 1u);
  EXPECT_EQ(before.tweens, 0u);  // destroying its target ended the tween
  // Takes inner with it, as inner was created as a child of module.
  rt.scopes().destroy(module);
  EXPECT_EQ(rt.live_for(7).total(), 0u);
  EXPECT_FALSE(rt.sounds().playing("loop"));
  rt.advance(1000);
  rt.stage().pointer_down({1, 1});
  EXPECT_EQ(runs, 0);
}

TEST(Scope, RegisteringIntoADeadScopeCancelsAtOnce) {
  Runtime rt;
  ScopeId s = rt.scopes().create(kAppScope);
  rt.scopes().destroy(s);
  int runs = 0;
  rt.delay(
      1, [&] { ++runs; }, s);
  // A child of a dead scope is dead from the start, so the interval registered in it is cancelled
  // as well.
  ScopeId child = rt.scopes().create(s);
  rt.interval(
      1, [&] { ++runs; }, child);
  rt.advance(10);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(rt.scheduler().pending(), 0u);
}

TEST(Scope, DestroyingAnObjectEndsItsSubtreesHandlersAndTimers) {
  Runtime rt;
  auto parent = rt.make<DisplayObject>("parent");
  auto child = rt.make<DisplayObject>("child");
  parent->add_child(child);
  rt.stage().add_child(parent);
  int runs = 0;
  child->on(EventType::Frame, [&](Event&) { ++runs; });
  // Tied to the child's own scope, so destroying the parent must reach down to it before 10 ms.
  rt.delay(
      10, [&] { ++runs; }, child->scope());
  EXPECT_EQ(rt.live_for(0).handlers, 1u);
  parent->destroy();
  rt.advance(100);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(rt.live_for(0).total(), 0u);
  EXPECT_TRUE(child->destroyed());
}

TEST(Scope, AHandlerMayDestroyItsOwnObjectWhileDispatching) {
  Runtime rt;
  auto a = rt.make<DisplayObject>("a");
  a->set_paint(Paint::box({0, 0, 10, 10}, Color::rgb(0xff0000)));
  rt.stage().add_child(a);
  int presses = 0;
  a->on(EventType::Press, [&](Event&) {
    ++presses;
    // Runs in the middle of the dispatch: the second press handler must then be skipped, which
    // leaves presses at 1.
    a->destroy();
  });
  a->on(EventType::Press, [&](Event&) { ++presses; });  // gone with its object
  rt.stage().pointer_down({5, 5});
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(rt.stage().children().size(), 0u);
}

}  // namespace
}  // namespace runtime

namespace runtime {
namespace {

TEST(Scope, AnObjectMovedToANewParentLivesOnWithItAfterItsMakerEnds) {
  Runtime rt;
  auto scene = rt.make<Clip>("scene", 2);
  scene->place(frames(1, 1, [](Runtime& r) {
    auto item = r.make<DisplayObject>("item");
    item->set_paint(Paint::box({0, 0, 10, 10}, Color::rgb(0x66a182)));
    return item;
  }));
  auto bar = rt.make<DisplayObject>("bar");
  rt.stage().add_child(scene);
  rt.stage().add_child(bar);
  scene->stop();
  // Looked up while the scene still holds it; the shared pointer then keeps it at hand through the
  // moves below.
  auto item = scene->find("item");
  int presses = 0, ticks = 0;
  item->on(EventType::Press, [&](Event&) { ++presses; });
  rt.delay(
      50, [&] { ++ticks; }, item->scope());
  // Moving the item moves its scope too, so the handler and timer registered earlier survive the
  // end of the scene.
  bar->add_child(item);  // collected: the bar owns it now
  scene->destroy();      // the scene that made it ends
  rt.stage().pointer_down({5, 5});
  rt.advance(100);
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(ticks, 1);
  bar->destroy();  // and it ends with its new owner
  EXPECT_EQ(rt.live_for(0).total(), 0u);
}

}  // namespace
}  // namespace runtime
