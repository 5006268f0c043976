// What the engine's unit tests share: a sound library with the engine's sounds (lengths only,
// no files), a play started on a game root, and what a "no" looks like.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "engine/feedback.h"
#include "engine/game_root.h"

namespace engine::fixture {

// The sounds the engine plays, each 500 ms, and a minute of music.
inline void add_engine_sounds(runtime::SoundLibrary& sounds) {
  for (const char* id : kEngineSounds) {
    sounds.add({id, "", std::string_view(id) == "bgsnd" ? 60000 : 500});
  }
}

// A game root of `package` on the stage, through "init" and the set-up 1 ms after it, on "p1".
inline std::shared_ptr<GameRoot> start_play(runtime::Runtime& rt, const GamePackage& package) {
  auto root = std::make_shared<GameRoot>(rt, package);
  rt.stage().add_child(root);
  root->go("init");
  rt.advance(10);
  return root;
}

// A "no" on `obj`, just given: the red light at once, a turn soon after, and once it is over the
// object upright and unlit again. Moves the clock past it.
inline void expect_said_no(runtime::Runtime& rt, const runtime::DisplayObject& obj) {
  EXPECT_EQ(obj.glow(), feedback::halo(feedback::kNoLight, 3)) << obj.name();
  rt.advance(40);
  EXPECT_NE(obj.rotation(), 0) << obj.name();
  rt.advance(500);
  EXPECT_EQ(obj.rotation(), 0) << obj.name();
  // The shake is over; the red light stays a little longer, then goes.
  rt.advance(feedback::kNoTime - 540);
  EXPECT_FALSE(obj.glow()) << obj.name();
}

}  // namespace engine::fixture
