// The clip kinds of targets and small puzzles: targets that wait for their items (one piece, a
// counted or a flagged set) and doors, dial puzzles, clips tapped open, and buttons pressed in
// order. Each is plain data; `engine::clip_kind` turns it into the behaviour the engine attaches.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/clip_kind.h"

namespace engine {

// A clip that waits on frame 1 until its work is done, plays from frame 2 and does its work on
// its finished frame. Frame 1 jumps straight to the finished frame when the store says the work
// is done, and otherwise shows exactly the pieces of its set already placed.
struct TargetSpec {
  // Done when this flag is set ...
  std::string done_flag;
  // ... or when this counter has reached `count` ...
  std::string counter;
  int count = 0;
  // ... or, with `all_pieces`, when every piece's flag is set. The pieces are the children
  // `piece_base` + 1 .. `pieces`, each shown once its `Hitted` flag is.
  std::string piece_base;
  int pieces = 0;
  bool all_pieces = false;
  InputLock lock{2, 0};
  LastFrameWork work;
};

// A puzzle of dials, children `prefix` + 1 .. whose frame is their position (no wrap). After
// each press, when every dial shows the solution and the clue's flag is set, it is solved: its
// flag set, an item taken out of the bar if one is named, and it plays on to its finished frame.
struct DialSpec {
  std::string prefix = "d";
  std::vector<int> solution;  // the positions of dial 1, 2, ...
  std::string clue;
  std::string solved;
  std::string removes;
  InputLock lock{2, 0};
  LastFrameWork work;
};

// A clip tapped open once: a press (or, with `on_click`, a completed tap) on its child `child`,
// or on the clip itself when no child is named, sets `flag` and plays it on.
struct TapSpec {
  std::string child;
  bool on_click = false;
  std::string flag;
  InputLock lock{2, 0};
  LastFrameWork work;
};

// Buttons `prefix` + 1 .. `buttons` armed one by one: the first is armed from the start, a press
// on an armed button arms the next, nothing disarms; a press on the armed last one, once the
// clue's flag is set, solves it. A button pressed in turn stays lit (its field `lit` 1) until the
// box opens.
struct OrderSpec {
  std::string prefix = "b";
  int buttons = 0;
  std::string clue;
  std::string solved;
  InputLock lock{2, 0};
  LastFrameWork work;
  // A child of each button shown while it is lit (none: the button's glow alone).
  std::string lit;
};

std::shared_ptr<ClipKind> clip_kind(TargetSpec data);
std::shared_ptr<ClipKind> clip_kind(DialSpec data);
std::shared_ptr<ClipKind> clip_kind(TapSpec data);
std::shared_ptr<ClipKind> clip_kind(OrderSpec data);

// A clip shown finished while `flag` is set, and waiting otherwise (a door resting open or
// shut, a clue shown once something else happened), with the work of its finished frame.
std::shared_ptr<ClipKind> shown_by_flag(std::string flag, LastFrameWork work);

}  // namespace engine
