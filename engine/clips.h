// The clip kinds that the games share, as behaviours a game attaches by instance name: targets
// that wait, play under the input lock and then do their work; dial puzzles; boxes tapped open.
#pragma once

#include <string>
#include <vector>

#include "engine/game.h"

namespace engine {

// A target: frame 1 waits (or jumps to the finished look when the store says its work is done);
// played from frame 2 it locks input from `lock_on` to `lock_off`; its last frame (the one
// labelled "end", else the last) does its work.
struct TargetClip {
  // Done when this flag is set, or when `counter` has reached `count`.
  std::string done_flag;
  std::string counter;
  int count = 0;
  // The slots of a set: children `piece_base` + 1 .. `pieces`, shown once their Hitted flag is.
  std::string piece_base;
  int pieces = 0;
  int lock_on = 2;
  int lock_off = 0;  // 0: no input lock
  // The last frame's work: offer a child item, set a flag (a clue shown), end the game.
  std::string offer;
  std::string sets;
  bool ends_game = false;
  runtime::Millis end_delay = 300;
};
ClipBehaviour target_clip(TargetClip target);

// A dial puzzle of 8 frames with dials `d1` ... as child clips whose frame is their position. A
// press moves a dial to its next position (no wrap); after each press, when every dial shows the
// solution and the clue flag is set, the puzzle is solved: its flag set, an item removed from the
// bar if named, and it plays on to its last frame, which offers its item.
struct DialPuzzle {
  std::vector<int> solution;  // the positions of d1, d2, ...
  std::string needs;          // the clue's flag
  std::string solved;         // the puzzle's flag
  std::string removes;        // an item that leaves the bar when solved, if any
  std::string offer;
  int lock_on = 2;
  int lock_off = 7;
};
ClipBehaviour dial_puzzle(DialPuzzle puzzle);

// A box tapped open once: a click on its child `lid` sets `flag` and plays it on; its frame
// labelled "end" offers its item.
struct TapBox {
  std::string lid;
  std::string flag;
  std::string offer;
  int lock_on = 2;
  int lock_off = 22;
};
ClipBehaviour tap_box(TapBox box);

// An examine view's `closebtn`, drawn in the engine's own art with the hand cursor.
void close_button(runtime::Clip& button, GameRoot& game);

}  // namespace engine
