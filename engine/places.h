// The clip kinds of pieces that move between numbered places: sliding tiles and pieces on rings of
// holes, each moved to the first empty place among its place's neighbours, and pieces turned
// round rings of slots. Each is plain data; `engine::clip_kind` turns it into the behaviour the
// engine attaches. The pieces and places keep their numbers as fields of their display objects
// (`pos`, `val`, `ans`, `id`), so that scripts can read them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/clip_kind.h"
#include "runtime/types.h"

namespace engine {

// For each place 1, 2, ... the places next to it, in the order a piece tries them.
using Neighbours = std::vector<std::vector<int>>;

// Tiles `tiles` + 1 .. in cells `cells` + 1 .., one cell per row of the neighbour table. Each
// time the clip shows, tile k lies in cell k and the cells past the last tile are empty. A click
// on a tile moves it to the first empty neighbour of its cell, in a straight line; the puzzle
// takes no input while it moves. A tile that has moved holds the mark of the cell it moved into
// last; the puzzle is solved once the tiles' marks read the solution.
// Fields: cells `pos` (number), `val` (1 holding a tile, 0 empty), `ans` (mark); tiles `pos`
// (cell) and `ans` (mark, 0 until moved).
struct TileSpec {
  std::string cells = "a";
  std::string tiles = "b";
  Neighbours neighbours;
  std::vector<int> marks;     // of cells 1, 2, ...; 0 for none
  std::vector<int> solution;  // the marks of tiles 1, 2, ...; as many as there are tiles
  runtime::Millis move_time = 300;
  std::string solved;
  InputLock lock{2, 0};
  LastFrameWork work;
};

// Pieces `pieces` + 1 .. `count` on holes `holes` + 1 .., one hole per row of the neighbour
// table; each time the clip shows, holes 1 .. `count` hold a piece (where the layout draws the
// pieces) and the others are empty. A press on a hole moves the piece lying on it (the first
// whose bounds overlap the hole's) to the first empty neighbour; the holes' marks change at the
// press, and no press is taken while a piece moves. When a move ends with every piece on the
// hole of its number, and the gate's flag is set, the holes go dead and `solve_delay` later the
// solved flag is set and the clip plays on. Fields: holes `id` (1 holding a piece, 0 empty).
struct RingSpec {
  std::string holes = "hit";
  std::string pieces = "mc";
  int count = 0;
  Neighbours neighbours;
  runtime::Millis move_time = 500;
  std::string gate;  // solved only while this flag is set (none: always)
  std::string dark;  // a child shown exactly while the gate is shut (none: nothing)
  std::string solved;
  runtime::Millis solve_delay = 100;
  InputLock lock{2, 0};
  LastFrameWork work;
};

// A ring of slots for `RotationSpec`: a press on the piece in its first slot moves the pieces
// of the ring one slot on; it goes through `slots` and back to the first. The pressed piece goes
// along a curve shaped by the two path points, the children `via` (in this order).
struct SlotRing {
  std::vector<int> slots;  // the first again at the end: 1 4 3 2 1
  std::string via[2];
};

// Pieces `pieces` + 1 .. turned round rings of numbered slots. Each time the clip shows, piece n
// stands in slot `start`[n - 1], and a slot's place on the screen is where the piece starting in
// it stands. Only the pieces in a ring's first slot take a press. A press locks the game's input,
// moves the ring's pieces each to where the next one stands (the pressed one in `lead_time`
// along its ring's curve, the others in `follow_time` in a straight line), and `settle` after the
// press unlocks the input; the puzzle is solved when then every piece n has moved into slot n.
// Fields: pieces `val` (slot) and `ans` (the slot last moved into, 0 until moved), markers
// `markers` + n `val` = `ans` = n.
struct RotationSpec {
  std::string pieces = "b";
  std::string markers = "a";
  std::vector<int> start;  // the slot of pieces 1, 2, ...
  std::vector<SlotRing> rings;
  runtime::Millis lead_time = 1000;
  runtime::Millis follow_time = 300;
  runtime::Millis settle = 1001;
  std::string solved;
  InputLock lock{2, 0};
  LastFrameWork work;
};

std::shared_ptr<ClipKind> clip_kind(TileSpec data);
std::shared_ptr<ClipKind> clip_kind(RingSpec data);
std::shared_ptr<ClipKind> clip_kind(RotationSpec data);

}  // namespace engine
