// What the engine's unit tests share: a sound library with the engine's sounds (lengths only,
// no files) and a play started on a game root.
#pragma once

#include <memory>
#include <string_view>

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

}  // namespace engine::fixture
