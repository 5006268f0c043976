// The clip kinds of pieces moving between numbered places, with the tables of the coming games'
// puzzles: the sliding tiles, the ring puzzle with its hub, its gate and its look while the gate is
// shut, the bag's rings of slots, the answers each gives a press, and the package check of what
// each kind names.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/feedback.h"
#include "engine/game_root.h"
#include "engine/layout.h"
#include "engine/package.h"
#include "engine/places.h"
#include "tests/unit/game_fixture.h"

namespace engine {
namespace {

using runtime::Clip;
using runtime::Point;

// Pictures are named but never drawn here: their rectangles are what presses hit and what the
// ring puzzle's overlaps read. Tiles sit on their cells, pieces under the holes they lie on.
constexpr const char* kLayout = R"(scene p1
  put tiles1 - 100 50 320 320 clip tiles
scene p2
  put rings1 - 50 50 700 300 clip rings
scene p3
  put bag1 - 50 50 700 300 clip bag
scene p4
  put wall art/wall.svg 0 0 800 400 static
clip tiles 15
  repeat N 1-4 X -160 step 80
    put a$N - $X -160 80 80 frames 1-15
  end
  repeat N 5-8 X -160 step 80
    put a$N - $X -80 80 80 frames 1-15
  end
  repeat N 9-12 X -160 step 80
    put a$N - $X 0 80 80 frames 1-15
  end
  put a13 - -160 80 80 80 frames 1-15
  put a14 - -80 80 80 80 frames 1-15
  put a16 - 0 80 80 80 frames 1-15
  put a15 - 80 80 80 80 frames 1-15
  repeat N 1-15
    put b$N art/tile.svg -160 -160 76 76 frames 1-15
  end
  put stick4 art/stick.svg -20 -20 40 40 frames 15-15
clip rings 51
  put mc6 art/piece.svg -310 -110 20 20 frames 1-51
  repeat N 1-5 X -210 step 100
    put mc$N art/piece.svg $X -110 20 20 frames 1-51
  end
  put mc12 art/piece.svg -310 90 20 20 frames 1-51
  repeat N 7-11 X -210 step 100
    put mc$N art/piece.svg $X 90 20 20 frames 1-51
  end
  repeat N 1-6 X -320 step 100
    put hit$N art/hole.svg $X -120 40 40 frames 1-51
  end
  repeat N 7-12 X -320 step 100
    put hit$N art/hole.svg $X 80 40 40 frames 1-51
  end
  put hit13 art/hole.svg -20 -20 40 40 frames 1-51
  put dark art/shade.svg -350 -150 700 300 frames 1-51 static
clip bag 10
  put b1 art/bag.svg -80 -30 60 60 frames 1-10
  put b2 art/bag.svg 220 -30 60 60 frames 1-10
  put b3 art/bag.svg -180 -30 60 60 frames 1-10
  put b4 art/bag.svg -280 -30 60 60 frames 1-10
  put b5 art/bag.svg 120 -30 60 60 frames 1-10
  put b6 art/bag.svg 20 -30 60 60 frames 1-10
  repeat N 1-6 X -280 step 100
    put a$N - $X 100 20 20 frames 1-10
  end
  put c1 - -220 -120 10 10 frames 1-10
  put c2 - -70 -120 10 10 frames 1-10
  put c3 - 30 120 10 10 frames 1-10
  put c4 - 180 120 10 10 frames 1-10
)";

// The sliding tiles: sixteen cells, the sixteenth the third of the bottom row.
TileSpec tiles() {
  TileSpec t;
  t.neighbours = {{2, 5},      {1, 3, 6},      {2, 4, 7},       {3, 8},
                  {1, 6, 9},   {2, 5, 7, 10},  {3, 6, 8, 11},   {4, 7, 12},
                  {5, 10, 13}, {6, 9, 11, 14}, {7, 10, 12, 16}, {8, 11, 15},
                  {9, 14},     {10, 13, 16},   {12, 16},        {11, 14, 15}};
  t.marks = {0, 0, 0, 0, 0, 1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 5};
  t.solution = {0, 0, 3, 0, 0, 0, 0, 0, 1, 0, 2, 0, 4, 0, 0};
  t.solved = "can20Hitted";
  t.work = offers({"stick4"});
  return t;
}

// The ring puzzle: holes 1-6 and 7-12 two rings, hole 13 the hub next to all twelve.
RingSpec rings() {
  RingSpec r;
  r.count = 12;
  r.neighbours = {{6, 2, 13},
                  {1, 3, 13},
                  {2, 4, 13},
                  {3, 5, 13},
                  {4, 6, 13},
                  {1, 5, 13},
                  {8, 12, 13},
                  {7, 9, 13},
                  {8, 10, 13},
                  {9, 11, 13},
                  {10, 12, 13},
                  {7, 11, 13},
                  {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};
  r.gate = "can19Hitted";
  r.dark = "dark";
  r.solved = "coloropen6";
  r.lock = lock_to(50);
  r.work = ends_game(0);
  return r;
}

// The bag: six slots, two rings sharing slots 3 and 4.
RotationSpec bag() {
  RotationSpec b;
  b.start = {3, 6, 2, 1, 5, 4};
  b.rings = {{{1, 4, 3, 2, 1}, {"c1", "c2"}}, {{3, 6, 5, 4, 3}, {"c3", "c4"}}};
  b.solved = "bag1Hitted";
  b.lock = lock_to(9);
  b.work = sets("clueseen4");
  return b;
}

// A game of the three puzzles, with the layout above.
GameDefinition places_game() {
  GameDefinition d;
  d.name = "PlaceGame";
  for (int k = 1; k <= 4; ++k) d.scenes[k].kind = SceneKind::CloseUp;
  for (const char* f : {"can20Hitted", "can19Hitted", "coloropen6", "bag1Hitted", "clueseen4"}) {
    d.fields.push_back({f, false});
  }
  d.add_clip("p1", "tiles1", clip_kind(tiles()));
  d.add_clip("p2", "rings1", clip_kind(rings()));
  d.add_clip("p3", "bag1", clip_kind(bag()));
  derive_fields(d);
  return d;
}

Layout test_layout() {
  std::string error;
  auto layout = parse_layout("layout.txt", kLayout, &error);
  EXPECT_TRUE(layout) << error;
  return layout ? *layout : Layout{};
}

class PlacesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    package_.layout = test_layout();
    package_.def = places_game();
    fixture::add_engine_sounds(package_.sounds);
    std::vector<std::string> faults = check_game(package_.def, package_.layout, package_.sounds);
    ASSERT_TRUE(faults.empty()) << faults.front();
    root_ = fixture::start_play(rt_, package_);
  }
  std::shared_ptr<Clip> clip(const std::string& path) {
    return std::dynamic_pointer_cast<Clip>(root_->find_path(path));
  }
  runtime::ObjectPtr obj(const std::string& path) {
    auto o = root_->find_path(path);
    EXPECT_TRUE(o) << path;
    return o;
  }
  double field(const std::string& path, const char* name) { return obj(path)->field(name); }
  Point at(const std::string& path) {
    auto o = obj(path);
    return {o->x(), o->y()};
  }
  void press(const std::string& path) {
    auto p = obj(path)->stage_bounds().centre();
    rt_.stage().pointer_down(p);
    rt_.stage().pointer_up(p);
  }
  bool flag(const char* name) { return root_->var().flag(name); }

  runtime::Runtime rt_;
  GamePackage package_;
  std::shared_ptr<GameRoot> root_;
};

TEST_F(PlacesTest, ATileMovesToItsEmptyNeighbourWithOnlyThePuzzlesInputOff) {
  for (int k = 1; k <= 16; ++k) {
    const std::string cell = "tiles1.a" + std::to_string(k);
    EXPECT_EQ(field(cell, "pos"), k);
    EXPECT_EQ(field(cell, "val"), k < 16 ? 1 : 0);
  }
  EXPECT_EQ(field("tiles1.a11", "ans"), 4);
  EXPECT_EQ(field("tiles1.b9", "pos"), 9);
  // b1's neighbours a2 and a5 hold tiles: it stays.
  press("tiles1.b1");
  rt_.advance(300);
  EXPECT_EQ(field("tiles1.b1", "pos"), 1);
  EXPECT_TRUE(clip("tiles1")->mouse_children());
  // b15 in the bottom-right corner is next to the empty a16.
  press("tiles1.b15");
  EXPECT_FALSE(clip("tiles1")->mouse_children());
  EXPECT_FALSE(root_->input_locked());
  press("tiles1.b14");  // a16 is still empty, but the puzzle takes no click while a tile moves
  rt_.advance(300);
  EXPECT_TRUE(clip("tiles1")->mouse_children());
  EXPECT_EQ(field("tiles1.b15", "pos"), 16);
  EXPECT_EQ(field("tiles1.b15", "ans"), 5);
  EXPECT_EQ(field("tiles1.b14", "pos"), 14);
  EXPECT_EQ(field("tiles1.a16", "val"), 1);
  EXPECT_EQ(field("tiles1.a15", "val"), 0);
  EXPECT_EQ(at("tiles1.b15").x, at("tiles1.a16").x);
  EXPECT_EQ(at("tiles1.b15").y, at("tiles1.a16").y);
}

TEST_F(PlacesTest, TheTilesAreSolvedOnlyWithTheFourPlacedAndTheSixteenthCellEmpty) {
  // A shortest way to b9 in a6, b11 in a7, b3 in a10, b13 in a11 with a15 empty that is never
  // solved on the way.
  const char* way[] = {"b14", "b10", "b9", "b13", "b10", "b14", "b15", "b12", "b11",
                       "b7",  "b3",  "b4", "b8",  "b11", "b7",  "b9",  "b13", "b5",
                       "b6",  "b3",  "b9", "b13", "b3",  "b9",  "b11", "b7",  "b12"};
  for (const char* tile : way) {
    const std::string path = std::string("tiles1.") + tile;
    const double before = field(path, "pos");
    press(path);
    rt_.advance(300);
    ASSERT_NE(field(path, "pos"), before) << tile;  // each tile of the way is next to the gap
    ASSERT_FALSE(flag("can20Hitted")) << tile;
  }
  EXPECT_EQ(field("tiles1.b9", "pos"), 6);
  EXPECT_EQ(field("tiles1.b11", "pos"), 7);
  EXPECT_EQ(field("tiles1.b3", "pos"), 10);
  EXPECT_EQ(field("tiles1.b13", "pos"), 11);
  EXPECT_EQ(field("tiles1.b15", "pos"), 16);
  EXPECT_FALSE(flag("can20Hitted"));  // b15 lies in a16
  press("tiles1.b15");
  rt_.advance(300);
  EXPECT_TRUE(flag("can20Hitted"));
  rt_.step_frames(14);
  EXPECT_EQ(clip("tiles1")->current_frame(), 15);
  EXPECT_TRUE(obj("tiles1.stick4")->hand_cursor());
  root_->go("p4");
  root_->go("p1");
  EXPECT_EQ(clip("tiles1")->current_frame(), 15);
  // Solved, no tile takes a press: the plain ones fade, those of the picture stay bright.
  for (int k = 1; k <= 15; ++k) {
    auto tile = obj("tiles1.b" + std::to_string(k));
    EXPECT_FALSE(tile->hand_cursor()) << k;
    EXPECT_EQ(tile->alpha() == 1, tiles().solution[k - 1] != 0) << k;
  }
}

// A tile lights at the press; a click on one with no empty neighbour says no and moves nothing,
// and its shake ends upright.
TEST_F(PlacesTest, ATileLightsAtThePressAndOneThatCannotMoveSaysNo) {
  const Point b1 = at("tiles1.b1");
  auto tile = obj("tiles1.b1");
  const auto p = tile->stage_bounds().centre();
  rt_.stage().pointer_down(p);
  EXPECT_EQ(tile->glow(), feedback::halo(feedback::kPressLight, 3));
  rt_.stage().pointer_up(p);
  fixture::expect_said_no(rt_, *tile);
  EXPECT_EQ(at("tiles1.b1"), b1);
  EXPECT_EQ(field("tiles1.b1", "pos"), 1);
}

TEST_F(PlacesTest, ARingPieceMovesToItsFirstEmptyNeighbourAndNoPressIsTakenWhileItMoves) {
  root_->go("p2");
  const Point start = at("rings1.mc1");
  const Point mc2 = at("rings1.mc2");
  press("rings1.hit13");  // empty: nothing
  rt_.advance(500);
  EXPECT_EQ(at("rings1.mc1").x, start.x);
  EXPECT_EQ(field("rings1.hit13", "id"), 0);
  // mc1 on hit2 leaves for the hub; the marks change at the press.
  press("rings1.hit2");
  EXPECT_EQ(field("rings1.hit2", "id"), 0);
  EXPECT_EQ(field("rings1.hit13", "id"), 1);
  // While it moves the rings take no press: mc2 stays on hit3, though hit2 is empty.
  press("rings1.hit3");
  rt_.advance(250);
  press("rings1.hit3");
  rt_.advance(250);
  EXPECT_EQ(at("rings1.mc1"), at("rings1.hit13"));
  EXPECT_EQ(at("rings1.mc2"), mc2);
  EXPECT_EQ(field("rings1.hit3", "id"), 1);
  EXPECT_EQ(field("rings1.hit2", "id"), 0);
  // Arrived, the next press is taken; then mc6's neighbours hit6, hit2 and the hub are all taken.
  press("rings1.hit3");
  rt_.advance(500);
  press("rings1.hit1");
  rt_.advance(500);
  EXPECT_EQ(at("rings1.mc2"), at("rings1.hit2"));
  EXPECT_EQ(field("rings1.hit3", "id"), 0);
  EXPECT_EQ(at("rings1.mc6"), at("rings1.hit1"));
  EXPECT_EQ(field("rings1.hit1", "id"), 1);
}

// Presses at once: the piece leaving hit1 still lies over it, and the one moving into it is not
// there yet; before a move ended, the second press on hit1 sent mc6 on again and left the hub
// marked full with nothing on it.
TEST_F(PlacesTest, APieceLeavingItsHoleIsNotMovedAgainByAPressOnThatHole) {
  root_->go("p2");
  const Point mc1 = at("rings1.mc1");
  press("rings1.hit1");
  press("rings1.hit2");
  press("rings1.hit1");
  rt_.advance(500);
  EXPECT_EQ(at("rings1.mc6"), at("rings1.hit13"));
  EXPECT_EQ(at("rings1.mc1"), mc1);
  EXPECT_EQ(field("rings1.hit13", "id"), 1);
  EXPECT_EQ(field("rings1.hit1", "id"), 0);
  EXPECT_EQ(field("rings1.hit2", "id"), 1);
}

// The answers of the holes: a light at a press that moves a piece, a red light at one that moves
// nothing, and never a turn, since the holes' bounds find their pieces.
TEST_F(PlacesTest, AHoleLightsAtEveryPressAndNeverTurns) {
  root_->go("p2");
  struct Case {
    const char* hole;
    runtime::Glow light;
    runtime::Millis after;  // how long to wait after it
  };
  const runtime::Glow yes = feedback::halo(feedback::kPressLight, 3);
  const runtime::Glow no = feedback::halo(feedback::kNoLight, 3);
  const Case cases[] = {
      {"hit13", no, 500},  // empty
      {"hit2", yes, 100},  // mc1 to the hub
      {"hit3", no, 400},   // mc1 still moves
      {"hit4", no, 500},   // mc4's neighbours hit3, hit5 and the hub are all taken
  };
  for (const Case& c : cases) {
    auto hole = obj(std::string("rings1.") + c.hole);
    press(std::string("rings1.") + c.hole);
    EXPECT_EQ(hole->glow(), c.light) << c.hole;
    rt_.advance(30);
    EXPECT_EQ(hole->rotation(), 0) << c.hole;
    rt_.advance(c.after);
  }
  rt_.advance(1000);
  for (int k = 1; k <= 13; ++k) EXPECT_FALSE(obj("rings1.hit" + std::to_string(k))->glow()) << k;
}

// The dark child shows exactly while the gate is shut: it goes as the gate opens in the same
// showing, and stays away when the puzzle shows again. The pieces move either way.
TEST_F(PlacesTest, TheRingsShowTheirDarkChildOnlyWhileTheGateIsShut) {
  root_->go("p2");
  EXPECT_TRUE(obj("rings1.dark")->visible());
  press("rings1.hit2");
  rt_.advance(500);
  EXPECT_EQ(field("rings1.hit13", "id"), 1);
  rt_.advance(1000);
  EXPECT_TRUE(obj("rings1.dark")->visible());
  root_->var().set_flag("can19Hitted", true);
  rt_.step_frames(1);
  EXPECT_FALSE(obj("rings1.dark")->visible());
  root_->go("p4");
  root_->go("p2");
  EXPECT_FALSE(obj("rings1.dark")->visible());
}

TEST_F(PlacesTest, TheRingsAreWonOnlyByAMoveEndingHomeWithTheGateOpenAndEndThePlayOnce) {
  root_->go("p2");
  auto presses = [&](std::vector<int> holes) {
    for (int h : holes) {
      press("rings1.hit" + std::to_string(h));
      rt_.advance(500);
    }
  };
  // Each ring turned once through the hub brings every piece home.
  presses({1, 2, 3, 4, 5, 6, 13, 7, 8, 9, 10, 11, 12, 13});
  for (int k = 1; k <= 12; ++k) {
    const std::string n = std::to_string(k);
    EXPECT_EQ(at("rings1.mc" + n).x, at("rings1.hit" + n).x) << k;
  }
  rt_.advance(1000);
  EXPECT_FALSE(flag("coloropen6"));  // the gate is shut
  EXPECT_EQ(clip("rings1")->current_frame(), 1);
  root_->var().set_flag("can19Hitted", true);
  rt_.advance(1000);
  EXPECT_FALSE(flag("coloropen6"));  // opening it wins nothing by itself
  presses({6, 13});                  // mc6 out to the hub and back
  EXPECT_FALSE(obj("rings1.hit1")->hand_cursor());
  EXPECT_LT(obj("rings1.hit1")->alpha(), 1);  // dead, and looking it
  EXPECT_FALSE(flag("coloropen6"));
  rt_.advance(100);
  EXPECT_TRUE(flag("coloropen6"));
  EXPECT_EQ(clip("rings1")->current_frame(), 2);
  EXPECT_TRUE(root_->input_locked());
  rt_.step_frames(48);  // frame 50
  EXPECT_FALSE(root_->input_locked());
  rt_.step_frames(1);  // frame 51
  rt_.advance(1);
  EXPECT_EQ(root_->scene_label(), "gover");
  EXPECT_TRUE(root_->gameEnd());
  // A new play finds the puzzle unsolved, and nothing of the last one ends it.
  root_->var().resetVar();
  root_->go("init");
  rt_.advance(10);
  root_->go("p2");
  rt_.advance(5000);
  EXPECT_EQ(root_->scene_label(), "p2");
  EXPECT_EQ(clip("rings1")->current_frame(), 1);
  EXPECT_FALSE(root_->gameEnd());
}

TEST_F(PlacesTest, TheBagsSixPressesSolveItFromTheStart) {
  root_->go("p3");
  // A slot's place is where the piece that starts in it stands.
  std::vector<Point> slot(7);
  for (int n = 1; n <= 6; ++n) {
    const std::string piece = "bag1.b" + std::to_string(n);
    slot[static_cast<std::size_t>(field(piece, "val"))] = at(piece);
    EXPECT_EQ(field("bag1.a" + std::to_string(n), "val"), n);
  }
  EXPECT_TRUE(obj("bag1.b4")->hand_cursor());  // in slot 1
  EXPECT_TRUE(obj("bag1.b1")->hand_cursor());  // in slot 3
  EXPECT_FALSE(obj("bag1.b3")->hand_cursor());
  // The pieces in slots 2, 4, 5, 6 take no press.
  for (const char* piece : {"b3", "b6", "b5", "b2"}) {
    press(std::string("bag1.") + piece);
    EXPECT_FALSE(root_->input_locked()) << piece;
  }
  struct Step {
    const char* pressed;
    std::vector<int> slots;  // of b1 .. b6 after the press
  };
  const Step steps[] = {
      {"b4", {2, 6, 1, 4, 5, 3}}, {"b6", {2, 5, 1, 3, 4, 6}}, {"b4", {2, 4, 1, 6, 3, 5}},
      {"b5", {2, 3, 1, 5, 6, 4}}, {"b3", {1, 2, 4, 5, 6, 3}}, {"b6", {1, 2, 3, 4, 5, 6}},
  };
  for (const Step& s : steps) {
    EXPECT_FALSE(flag("bag1Hitted"));
    press(std::string("bag1.") + s.pressed);
    EXPECT_TRUE(root_->input_locked()) << s.pressed;
    for (int n = 1; n <= 6; ++n) {
      EXPECT_EQ(field("bag1.b" + std::to_string(n), "val"), s.slots[n - 1]) << s.pressed << n;
    }
    rt_.advance(1000);
    EXPECT_TRUE(root_->input_locked());
    rt_.advance(1);
  }
  for (int n = 1; n <= 6; ++n) {
    const std::string piece = "bag1.b" + std::to_string(n);
    EXPECT_EQ(field(piece, "ans"), n);
    EXPECT_EQ(at(piece).x, slot[n].x) << n;
    EXPECT_EQ(at(piece).y, slot[n].y) << n;
  }
  EXPECT_TRUE(flag("bag1Hitted"));
  EXPECT_EQ(clip("bag1")->current_frame(), 2);
  EXPECT_TRUE(root_->input_locked());
  rt_.step_frames(7);  // frame 9
  EXPECT_FALSE(root_->input_locked());
  rt_.step_frames(1);
  EXPECT_TRUE(flag("clueseen4"));
  for (int n = 1; n <= 6; ++n) EXPECT_FALSE(obj("bag1.b" + std::to_string(n))->hand_cursor()) << n;
}

// A piece in a ring's first slot lights at its press; any other says no with a shake that ends
// upright and a line on which pieces turn, and the rings stay as they were.
TEST_F(PlacesTest, TheBagsPiecesAnswerEveryPress) {
  root_->go("p3");
  press("bag1.b3");  // in slot 2
  ASSERT_TRUE(clip("bag1")->find("turn_note"));
  fixture::expect_said_no(rt_, *obj("bag1.b3"));
  EXPECT_EQ(field("bag1.b3", "val"), 2);
  EXPECT_FALSE(root_->input_locked());
  auto taken = obj("bag1.b4");  // in slot 1
  press("bag1.b4");
  EXPECT_EQ(taken->glow(), feedback::halo(feedback::kPressLight, 3));
  EXPECT_TRUE(root_->input_locked());
}

TEST_F(PlacesTest, TheBagsPressedPieceTakesItsRingsCurveAndTheOthersMoveStraight) {
  root_->go("p3");
  const Point c1 = at("bag1.c1"), c2 = at("bag1.c2");
  const Point b6 = at("bag1.b6"), b1 = at("bag1.b1");
  press("bag1.b4");  // slot 1 to slot 4, where b6 stands
  rt_.advance(300);
  EXPECT_EQ(at("bag1.b6").x, b1.x);  // b6 went to slot 3 in a straight line
  rt_.advance(200);
  // Halfway the pressed piece is between the ring's two path points.
  EXPECT_DOUBLE_EQ(at("bag1.b4").x, (c1.x + c2.x) / 2);
  EXPECT_DOUBLE_EQ(at("bag1.b4").y, (c1.y + c2.y) / 2);
  rt_.advance(500);
  EXPECT_DOUBLE_EQ(at("bag1.b4").x, b6.x);
  EXPECT_DOUBLE_EQ(at("bag1.b4").y, b6.y);
}

TEST_F(PlacesTest, EachKindDescribesItsData) {
  std::map<std::string, std::string> said;
  for (const ClipSpec& c : package_.def.clips) said[c.path] = c.kind->describe();
  EXPECT_EQ(said["tiles1"],
            "sliding tiles: tiles b1-b15 in cells a1-a16, a click moves a tile to an empty "
            "neighbour in 300 ms; solved at marks 0 0 3 0 0 0 0 0 1 0 2 0 4 0 0; sets can20Hitted; "
            "no input lock; finished frame offers stick4");
  EXPECT_EQ(said["rings1"],
            "ring puzzle: pieces mc1-mc12 on holes hit1-hit13, a press moves a hole's piece to an "
            "empty neighbour in 500 ms; solved with every piece on its hole once can19Hitted, dark "
            "shown until then; sets coloropen6 100 ms later; input lock 2-50; finished frame ends "
            "the game");
  EXPECT_EQ(said["bag1"],
            "slot rotation: pieces b1-b6 from slots 3 6 2 1 5 4, turned on rings 1 4 3 2 1 by c1 "
            "c2, 3 6 5 4 3 by c3 c4; solved with every piece moved home; sets bag1Hitted; input "
            "lock 2-9; finished frame sets clueseen4");
}

// The package check of each kind names the game, the scene, the clip and the misspelt name.
TEST(PlacesCheck, NamesEveryMisspeltName) {
  Layout layout = test_layout();
  runtime::SoundLibrary sounds;
  fixture::add_engine_sounds(sounds);
  TileSpec tile_flag = tiles();
  tile_flag.solved = "can20Hited";
  TileSpec tile_cells = tiles();
  tile_cells.neighbours.push_back({16});
  tile_cells.marks.push_back(0);
  TileSpec tile_table = tiles();
  tile_table.neighbours[2] = {2, 4, 17};
  RingSpec ring_gate = rings();
  ring_gate.gate = "can19Hited";
  RingSpec ring_holes = rings();
  ring_holes.neighbours.push_back({13});
  RingSpec ring_dark = rings();
  ring_dark.dark = "dusk";
  RingSpec ring_ungated = rings();
  ring_ungated.gate.clear();
  RotationSpec bag_point = bag();
  bag_point.rings[1].via[1] = "c5";
  RotationSpec bag_flag = bag();
  bag_flag.solved = "bagHitted";
  RotationSpec bag_lock = bag();
  bag_lock.lock = lock_to(12);
  struct Case {
    const char* scene;
    const char* path;
    std::shared_ptr<ClipKind> kind;
    const char* fault;
  };
  const Case cases[] = {
      {"p1", "tiles1", clip_kind(tile_flag),
       "PlaceGame: scene p1: clip tiles1: the state store has no flag 'can20Hited'"},
      {"p1", "tiles1", clip_kind(tile_cells),
       "PlaceGame: scene p1: clip tiles1: the clip has no child 'a17'"},
      {"p1", "tiles1", clip_kind(tile_table),
       "PlaceGame: scene p1: clip tiles1: a3's neighbours name 17, no other place of a1-a16"},
      {"p2", "rings1", clip_kind(ring_gate),
       "PlaceGame: scene p2: clip rings1: the state store has no flag 'can19Hited'"},
      {"p2", "rings1", clip_kind(ring_holes),
       "PlaceGame: scene p2: clip rings1: the clip has no child 'hit14'"},
      {"p2", "rings1", clip_kind(ring_dark),
       "PlaceGame: scene p2: clip rings1: the clip has no child 'dusk'"},
      {"p2", "rings1", clip_kind(ring_ungated),
       "PlaceGame: scene p2: clip rings1: dark shows while the gate is shut, but no gate is "
       "named"},
      {"p3", "bag1", clip_kind(bag_point),
       "PlaceGame: scene p3: clip bag1: the clip has no child 'c5'"},
      {"p3", "bag1", clip_kind(bag_flag),
       "PlaceGame: scene p3: clip bag1: the state store has no flag 'bagHitted'"},
      {"p3", "bag1", clip_kind(bag_lock),
       "PlaceGame: scene p3: clip bag1: the input lock's end is on frame 12, past the clip's 10 "
       "frames"},
  };
  for (const Case& c : cases) {
    GameDefinition d = places_game();
    d.clips.clear();
    d.add_clip(c.scene, c.path, c.kind);
    std::vector<std::string> faults = check_game(d, layout, sounds);
    ASSERT_EQ(faults.size(), 1u) << c.fault;
    EXPECT_EQ(faults[0], c.fault);
  }
}

}  // namespace
}  // namespace engine
