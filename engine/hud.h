// The heads-up display around the playing scenes: the options button and panel with the sound
// toggle, pause, the walkthrough text with its scroll bar, the pause cover and the tap effect.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/runtime.h"

namespace engine {

class PlayContext;

class Hud {
 public:
  explicit Hud(PlayContext& game);
  ~Hud();

  // What makes `pauseMc` (holding `btn`), `walkthrough`, `walkBg` (holding `mute`, `pauseBtn`,
  // `closeBtn`, `textBtn`) and `walk` (holding `closeBtn` and the scroll bar `thumb`, `track`,
  // `content`, `window`), bottom first, as the playing scenes show them.
  std::vector<std::function<runtime::ObjectPtr(runtime::Runtime&)>> panels();
  // `effect_mc`, the tap effect of 14 frames, which sits above everything and takes no input.
  runtime::ObjectPtr make_effect();
  // A new play: hides `pauseMc`, shows the sound toggle's state, and subscribes the
  // sound toggle, the options button and the pause buttons.
  void setup();
  // The sound toggle shows sound on (frame 1) or off (frame 2).
  void show_sound(bool on);
  // The tap effect at a press point, unless the game has ended.
  void stag_press_fun(runtime::Point p);
  // The same effect as the "no" mark, `no`, where a dragged item was let go and not taken.
  void show_refused_drop(runtime::Point p);

 private:
  // The effect at `p` from its first drawn frame, showing its child `shown` alone.
  void play_effect(runtime::Point p, const std::string& shown);

  struct State;
  PlayContext& game_;
  std::unique_ptr<State> s_;
};

}  // namespace engine
