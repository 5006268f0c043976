// The clip kinds of targets and small puzzles: targets with one piece or a set, doors, dial
// puzzles, clips tapped open, buttons pressed in order, a kind inside another clip, the answers
// each gives a press, and the package check of what each kind names.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/feedback.h"
#include "engine/game_root.h"
#include "engine/kinds.h"
#include "engine/layout.h"
#include "engine/package.h"
#include "tests/unit/game_fixture.h"

namespace engine {
namespace {

using runtime::Clip;

// Pictures are named but never drawn here: their rectangles are what presses hit.
constexpr const char* kLayout = R"(scene p1
  put door - 100 100 200 200 clip door
  put board - 450 100 200 200 clip board
scene p2
  put dial1 - 100 100 300 100 clip dials
  put box1 - 450 100 200 200 clip box
scene p3
  put order1 - 50 50 500 100 clip order
  put can1 - 600 50 100 100 clip can
  put gate - 100 200 200 200 clip gate
scene p4
  put case - 100 100 300 300 clip case
clip door 6
  put leaf - 0 0 200 200 frames 1-6
  put hammer1 - 80 80 40 40 frames 6-6
clip board 4
  label end 4
  put slab - 0 0 200 200 frames 1-4
  put gem1 - 10 10 40 40 frames 1-4 hidden
  put gem2 - 60 10 40 40 frames 1-4 hidden
clip dial 9
  put face art/face.svg 0 0 60 60 frames 1-9
clip dials 8
  put d1 art/rim.svg 0 0 60 60 frames 1-8 clip dial
  put d2 art/rim.svg 100 0 60 60 frames 1-8 clip dial
  put key2 - 200 20 40 40 frames 8-8
clip box 5
  label end 5
  put body - 0 0 200 200 frames 1-5
  put box2 art/lid.svg 0 0 200 60 frames 1-1
  put ring1 - 80 80 40 40 frames 5-5
clip order 4
  repeat N 1-5 X -250 step 100
    put b$N art/button.svg $X -40 80 80 frames 1-4 clip button
  end
  put coin3 - 200 20 40 40 frames 4-4
clip button 1
  put on art/lit.svg 0 0 80 80 static hidden
clip can 3
  put lid art/can.svg 0 0 100 100 frames 1-3
clip gate 5
  put leaf art/gate.svg 0 0 200 200 frames 1-5
  put anb art/way.svg 50 50 100 100 frames 5-5
clip case 3
  put glass art/case.svg 0 0 300 300 frames 1-3
  put clue1 - 100 100 100 100 frames 1-3 clip clue
clip clue 4
  put stone art/stone.svg 0 0 100 100 frames 1-4
)";

// A dial puzzle of `d1`, `d2` at 2 3, its clue `clue`, taking paper1 out of the bar.
std::shared_ptr<ClipKind> dials() {
  DialSpec d;
  d.solution = {2, 3};
  d.clue = "clue";
  d.solved = "solved";
  d.removes = "paper1";
  d.lock = lock_to(7);
  d.work = offers({"key2"});
  return clip_kind(std::move(d));
}

class KindsTest : public ::testing::Test {
 protected:
  // A game of the layout above; `door_work` is what the door does on its last frame.
  void start(LastFrameWork door_work = offers({"hammer1"})) {
    std::string error;
    auto layout = parse_layout("layout.txt", kLayout, &error);
    ASSERT_TRUE(layout) << error;
    package_.layout = *layout;
    GameDefinition& d = package_.def;
    d.name = "KindGame";
    for (int k = 1; k <= 5; ++k) d.scenes[k].kind = SceneKind::CloseUp;
    for (const char* f : {"clue", "solved", "tapped", "paper1Taken", "canOpen", "orderSeen",
                          "orderOpen", "stoneMoved", "stoneSeen"}) {
      d.fields.push_back({f, false});
    }
    d.add_target(single_rule("p1", "door", "key1"), lock_to(5), std::move(door_work));
    // The board is finished by its own flag here, so that its pieces are seen alone.
    TargetSpec board;
    board.done_flag = "solved";
    board.piece_base = "gem";
    board.pieces = 2;
    board.work = sets("clue");
    d.add_clip("p1", "board", clip_kind(std::move(board)));
    d.fields.push_back({"gem1Hitted", false});
    d.fields.push_back({"gem2Hitted", false});
    d.add_clip("p2", "dial1", dials());
    d.add_clip("p2", "box1",
               clip_kind(TapSpec{"box2", true, "tapped", lock_to(4), offers({"ring1"})}));
    OrderSpec order;
    order.buttons = 5;
    order.clue = "orderSeen";
    order.solved = "orderOpen";
    order.work = offers({"coin3"});
    order.lit = "on";
    d.add_clip("p3", "order1", clip_kind(std::move(order)));
    d.add_clip("p3", "can1", clip_kind(TapSpec{"", false, "canOpen", {}, sets("clue")}));
    d.add_clip("p3", "gate", shown_by_flag("key1Hitted", way_to("anb", "p5")));
    d.add_clip("p4", "case.clue1", shown_by_flag("stoneMoved", sets("stoneSeen")));
    derive_fields(d);
    fixture::add_engine_sounds(package_.sounds);
    std::vector<std::string> faults = check_game(d, package_.layout, package_.sounds);
    ASSERT_TRUE(faults.empty()) << faults.front();
    root_ = fixture::start_play(rt_, package_);
  }
  std::shared_ptr<Clip> clip(const std::string& path) {
    return std::dynamic_pointer_cast<Clip>(root_->find_path(path));
  }
  int frame(const std::string& path) {
    auto c = clip(path);
    return c ? c->current_frame() : -1;
  }
  void press(const std::string& path) {
    auto o = root_->find_path(path);
    ASSERT_TRUE(o) << path;
    auto p = o->stage_bounds().centre();
    rt_.stage().pointer_down(p);
    rt_.stage().pointer_up(p);
  }
  // Leaves the scene shown and comes back to it.
  void again() {
    const std::string here = root_->scene_label();
    root_->go(here == "p1" ? "p2" : "p1");
    root_->go(here);
  }
  bool flag(const char* name) { return root_->var().flag(name); }

  runtime::Runtime rt_;
  GamePackage package_;
  std::shared_ptr<GameRoot> root_;
};

TEST_F(KindsTest, ATargetWaitsPlaysUnderTheLockAndOffersItsItem) {
  start();
  auto door = clip("door");
  EXPECT_EQ(door->current_frame(), 1);
  EXPECT_FALSE(door->playing());
  // A tap while it waits answers with a short light and a line saying that an item goes there,
  // and does nothing else (on a door drawn by a picture of its own, as a game's locks are: one
  // of no art takes no press).
  door->set_paint(runtime::Paint::picture("door.svg", {-100, -100, 200, 200}));
  press("door");
  EXPECT_TRUE(door->glow());
  // The line stands beside the door, not in it: the door's bounds, which a drop is tested
  // against, stay its own.
  EXPECT_FALSE(door->find("item_note"));
  ASSERT_TRUE(door->parent()->find("item_note"));
  EXPECT_EQ(door->parent()->find("item_note")->parent(), door->parent());
  EXPECT_EQ(door->current_frame(), 1);
  rt_.advance(feedback::kYesTime);
  EXPECT_FALSE(door->glow());
  root_->var().set_flag("key1Hitted", true);
  door->goto_and_play(2);
  EXPECT_TRUE(root_->input_locked());
  rt_.step_frames(3);  // frame 5
  EXPECT_FALSE(root_->input_locked());
  rt_.step_frames(1);  // frame 6, the last
  EXPECT_EQ(door->current_frame(), 6);
  EXPECT_FALSE(door->playing());
  EXPECT_TRUE(door->find("hammer1")->hand_cursor());  // offered
  // Shown again later: the store says it is done, so it shows finished at once, and a tap on it
  // lights nothing.
  again();
  EXPECT_EQ(frame("door"), 6);
  EXPECT_FALSE(root_->input_locked());
  press("door");
  EXPECT_FALSE(clip("door")->glow());
}

TEST_F(KindsTest, TheExitDoorEndsThePlayOnceEvenIfThePlayerLeavesOrComesBack) {
  start(ends_game());
  root_->var().set_flag("key1Hitted", true);
  clip("door")->goto_and_play(2);
  rt_.step_frames(4);  // the last frame
  root_->go("p2");     // leaves at once
  rt_.advance(100);
  root_->go("p1");  // and comes back to the open door while the end waits
  rt_.advance(199);
  EXPECT_EQ(root_->scene_label(), "p1");
  rt_.advance(1);
  EXPECT_EQ(root_->scene_label(), "gover");
  EXPECT_TRUE(root_->gameEnd());
}

TEST_F(KindsTest, AnExitDoorLeftBeforeItsLastFrameEndsThePlayWhenShownAgain) {
  start(ends_game());
  root_->var().set_flag("key1Hitted", true);
  clip("door")->goto_and_play(2);
  rt_.step_frames(3);  // frame 5: the lock is off, the last frame not reached
  EXPECT_FALSE(root_->input_locked());
  root_->go("p2");
  rt_.advance(5000);
  EXPECT_EQ(root_->scene_label(), "p2");  // nothing ends while the door is not shown
  root_->go("p1");
  EXPECT_EQ(frame("door"), 6);
  rt_.advance(299);
  EXPECT_EQ(root_->scene_label(), "p1");
  rt_.advance(1);
  EXPECT_EQ(root_->scene_label(), "gover");
}

TEST_F(KindsTest, ASetShowsExactlyThePiecesPlacedAndItsLastFrameSetsItsFlag) {
  start();
  EXPECT_FALSE(clip("board")->find("gem1")->visible());
  root_->var().set_flag("gem2Hitted", true);
  again();
  EXPECT_FALSE(clip("board")->find("gem1")->visible());
  EXPECT_TRUE(clip("board")->find("gem2")->visible());
  clip("board")->goto_and_play(2);
  rt_.step_frames(2);
  EXPECT_TRUE(flag("clue"));
}

TEST_F(KindsTest, ADialPuzzleOpensOnlyOnAPressThatLeavesTheSolutionWithItsClueSeen) {
  start();
  root_->go("p2");
  press("dial1.d1");
  press("dial1.d2");
  press("dial1.d2");
  EXPECT_EQ(frame("dial1.d2"), 3);
  EXPECT_EQ(clip("dial1.d2")->field("val"), 3);
  EXPECT_FALSE(flag("solved"));  // on the solution, but the clue is not seen: it says so
  ASSERT_TRUE(clip("dial1")->find("clue_note"));
  EXPECT_TRUE(clip("dial1")->find("clue_note")->visible());
  rt_.advance(feedback::kSayTime + 50);
  EXPECT_FALSE(clip("dial1")->find("clue_note"));
  root_->var().set_flag("clue", true);
  EXPECT_FALSE(flag("solved"));                   // and seeing it opens nothing by itself
  for (int i = 0; i < 9; ++i) press("dial1.d1");  // no wrap: it stays on its last position
  EXPECT_EQ(frame("dial1.d1"), 9);
  // Leaving and coming back sets the dials to 1 again; then the press that lands on the
  // solution opens it.
  again();
  EXPECT_EQ(frame("dial1.d1"), 1);
  press("dial1.d1");
  press("dial1.d2");
  press("dial1.d2");
  EXPECT_TRUE(flag("solved"));
  EXPECT_TRUE(root_->input_locked());
  rt_.step_frames(6);
  EXPECT_EQ(frame("dial1"), 8);
  EXPECT_FALSE(root_->input_locked());
  EXPECT_TRUE(clip("dial1")->find("key2")->hand_cursor());
  again();
  EXPECT_EQ(frame("dial1"), 8);  // solved: it shows its last frame
}

// A dial lights as it turns and says no, with a shake that ends upright, on its last position;
// solved, its dials take no press and keep their full colours (their digits' contrast), their
// rims greyed by something laid over the art that changes neither bounds nor input.
TEST_F(KindsTest, ADialAnswersEachPressAndRestsGreyedOnceSolved) {
  start();
  root_->go("p2");
  auto d1 = clip("dial1.d1");
  press("dial1.d1");
  EXPECT_EQ(d1->glow(), feedback::halo(feedback::kPressLight, 3));
  for (int i = 0; i < 7; ++i) press("dial1.d1");
  EXPECT_EQ(frame("dial1.d1"), 9);
  press("dial1.d1");
  EXPECT_EQ(frame("dial1.d1"), 9);
  fixture::expect_said_no(rt_, *d1);

  root_->var().set_flag("clue", true);
  again();
  std::vector<runtime::Rect> bounds;
  std::vector<std::size_t> children;
  for (const char* d : {"dial1.d1", "dial1.d2"}) {
    bounds.push_back(clip(d)->stage_bounds());
    children.push_back(clip(d)->children().size());
  }
  press("dial1.d1");
  press("dial1.d2");
  press("dial1.d2");  // the press that solves: a turn, no "no"
  EXPECT_TRUE(flag("solved"));
  EXPECT_NE(clip("dial1.d2")->glow(), feedback::halo(feedback::kNoLight, 3));
  rt_.step_frames(6);
  rt_.advance(500);
  for (int round = 0; round < 2; ++round) {
    for (std::size_t i = 0; i < 2; ++i) {
      auto dial = clip(i == 0 ? "dial1.d1" : "dial1.d2");
      EXPECT_FALSE(dial->hand_cursor()) << round << i;
      EXPECT_EQ(dial->alpha(), 1) << round << i;
      EXPECT_EQ(dial->children().size(), children[i] + 1) << round << i;
      EXPECT_EQ(dial->stage_bounds(), bounds[i]) << round << i;
      const auto centre = bounds[i].centre();
      EXPECT_TRUE(dial->contains(*rt_.stage().hit_test(centre))) << round << i;
      press(i == 0 ? "dial1.d1" : "dial1.d2");
      EXPECT_FALSE(dial->glow()) << round << i;
    }
    again();  // shown again solved, the same
  }
}

TEST_F(KindsTest, ATapClipLightsAtThePressUntilItIsOpen) {
  start();
  root_->go("p2");
  auto lid = root_->find_path("box1.box2");
  const auto p = lid->stage_bounds().centre();
  rt_.stage().pointer_down(p);
  EXPECT_EQ(lid->glow(), feedback::halo(feedback::kPressLight, 3));
  EXPECT_FALSE(flag("tapped"));  // it opens on the click
  rt_.stage().pointer_up(p);
  EXPECT_TRUE(flag("tapped"));
  rt_.advance(500);  // open, the input lock off again
  root_->go("p3");
  press("can1");
  EXPECT_EQ(clip("can1")->glow(), feedback::halo(feedback::kPressLight, 3));
  rt_.advance(500);
  press("can1");
  EXPECT_FALSE(clip("can1")->glow());
}

TEST_F(KindsTest, ABoxOpensOnceByAClickOnItsLid) {
  start();
  root_->go("p2");
  press("box1.box2");
  EXPECT_TRUE(flag("tapped"));
  EXPECT_TRUE(root_->input_locked());
  rt_.step_frames(3);
  EXPECT_EQ(frame("box1"), 5);
  EXPECT_FALSE(root_->input_locked());
  EXPECT_TRUE(clip("box1")->find("ring1")->hand_cursor());
  again();
  EXPECT_EQ(frame("box1"), 5);
}

TEST_F(KindsTest, AClipTappedOnItselfOpensOnceWithNoLock) {
  start();
  root_->go("p3");
  EXPECT_TRUE(clip("can1")->hand_cursor());
  press("can1");
  EXPECT_TRUE(flag("canOpen"));
  EXPECT_FALSE(root_->input_locked());
  EXPECT_FALSE(clip("can1")->hand_cursor());
  rt_.step_frames(1);
  EXPECT_EQ(frame("can1"), 3);
  EXPECT_TRUE(flag("clue"));
}

TEST_F(KindsTest, ButtonsOpenInOrderWhateverIsPressedBetweenOnceTheClueIsSeen) {
  start();
  root_->go("p3");
  // Without the clue the whole order opens nothing.
  for (const char* b : {"b1", "b2", "b3", "b4", "b5"}) press(std::string("order1.") + b);
  EXPECT_FALSE(flag("orderOpen"));
  root_->var().set_flag("orderSeen", true);
  // A new visit disarms them; the first b3 is not armed yet and does nothing, and no press
  // disarms what is armed.
  root_->go("p1");
  root_->go("p3");
  for (const char* b : {"b1", "b3", "b2", "b3", "b4"}) press(std::string("order1.") + b);
  EXPECT_FALSE(flag("orderOpen"));
  press("order1.b5");
  EXPECT_TRUE(flag("orderOpen"));
  rt_.step_frames(2);
  EXPECT_EQ(frame("order1"), 4);
  EXPECT_TRUE(clip("order1")->find("coin3")->hand_cursor());
}

// What each press shows: a button pressed in turn lights and stays lit with its lit child, one
// not armed yet says no and puts out nothing, the last one before the clue lights only for a
// moment; once the box opens every light is out and no button takes a press.
TEST_F(KindsTest, ButtonsPressedInTurnStayLitUntilTheBoxOpens) {
  start();
  root_->go("p3");
  const runtime::Glow no = feedback::halo(feedback::kNoLight, 3);
  struct Step {
    const char* pressed;
    std::vector<int> lit;  // of b1 .. b5 after the press
    bool refused;
  };
  const Step steps[] = {
      {"b1", {1, 0, 0, 0, 0}, false}, {"b3", {1, 0, 0, 0, 0}, true},
      {"b2", {1, 1, 0, 0, 0}, false}, {"b1", {1, 1, 0, 0, 0}, false},
      {"b3", {1, 1, 1, 0, 0}, false}, {"b5", {1, 1, 1, 0, 0}, true},
      {"b4", {1, 1, 1, 1, 0}, false},
  };
  auto button = [&](int n) { return root_->find_path("order1.b" + std::to_string(n)); };
  for (const Step& s : steps) {
    press(std::string("order1.") + s.pressed);
    for (int n = 1; n <= 5; ++n) {
      EXPECT_EQ(button(n)->field("lit"), s.lit[n - 1]) << s.pressed << n;
      EXPECT_EQ(button(n)->find("on")->visible(), s.lit[n - 1] == 1) << s.pressed << n;
    }
    EXPECT_EQ(button(s.pressed[1] - '0')->glow() == no, s.refused) << s.pressed;
    rt_.advance(700);
  }
  // The last press before the clue: lit for a moment, then out again, and the box says why.
  EXPECT_FALSE(clip("order1")->find("clue_note"));
  press("order1.b5");
  EXPECT_TRUE(clip("order1")->find("clue_note"));
  EXPECT_TRUE(button(5)->find("on")->visible());
  EXPECT_TRUE(button(5)->glow());
  EXPECT_EQ(button(5)->field("lit"), 0);
  rt_.advance(700);
  EXPECT_FALSE(button(5)->find("on")->visible());
  EXPECT_FALSE(button(5)->glow());
  root_->var().set_flag("orderSeen", true);
  press("order1.b5");
  EXPECT_TRUE(flag("orderOpen"));
  EXPECT_EQ(button(5)->field("lit"), 1);
  rt_.step_frames(3);  // open
  for (int round = 0; round < 2; ++round) {
    for (int n = 1; n <= 5; ++n) {
      EXPECT_EQ(button(n)->field("lit"), 0) << round << n;
      EXPECT_FALSE(button(n)->find("on")->visible()) << round << n;
      EXPECT_FALSE(button(n)->hand_cursor()) << round << n;
      EXPECT_LT(button(n)->alpha(), 1) << round << n;
    }
    again();  // shown again open, the same
  }
}

TEST_F(KindsTest, AButtonPressedOutOfOrderDoesNotArmTheNext) {
  start();
  root_->var().set_flag("orderSeen", true);
  root_->go("p3");
  for (const char* b : {"b2", "b3", "b4", "b5", "b1", "b3", "b4", "b5"}) {
    press(std::string("order1.") + b);
  }
  EXPECT_FALSE(flag("orderOpen"));  // b2 was never pressed once armed
}

TEST_F(KindsTest, ADoorRestsByItsFlagAndItsWayThroughGoesToItsScene) {
  start();
  root_->go("p3");
  EXPECT_EQ(frame("gate"), 1);
  root_->var().set_flag("key1Hitted", true);
  root_->go("p1");
  root_->go("p3");
  EXPECT_EQ(frame("gate"), 5);
  press("gate.anb");
  EXPECT_EQ(root_->scene_label(), "p5");
}

TEST_F(KindsTest, AKindAttachesToAClipInsideAnotherClip) {
  start();
  root_->go("p4");
  EXPECT_EQ(frame("case.clue1"), 1);
  root_->var().set_flag("stoneMoved", true);
  EXPECT_EQ(frame("case.clue1"), 1);  // it reads the store only when its scene shows
  root_->go("p1");
  root_->go("p4");
  EXPECT_EQ(frame("case.clue1"), 4);
  EXPECT_TRUE(flag("stoneSeen"));
}

TEST_F(KindsTest, EachKindDescribesItsData) {
  start();
  std::map<std::string, std::string> said;
  for (const ClipSpec& c : package_.def.clips) said[c.path] = c.kind->describe();
  EXPECT_EQ(said["door"],
            "target: done when key1Hitted; input lock 2-5; finished frame offers hammer1");
  EXPECT_EQ(said["dial1"],
            "dial puzzle: dials d1-d2 at 2 3 once clue; sets solved; takes paper1 out of the bar; "
            "input lock 2-7; finished frame offers key2");
  EXPECT_EQ(said["order1"],
            "button order: b1 to b5 in order once orderSeen; a lit button shows its child on; "
            "sets orderOpen; no input lock; finished frame offers coin3");
  EXPECT_EQ(said["gate"],
            "target: done when key1Hitted; no input lock; finished frame anb goes "
            "to p5");
}

// The package check of each kind names the game, the scene, the clip and the misspelt name.
TEST(KindCheck, NamesEveryMisspeltName) {
  std::string error;
  auto layout = parse_layout("layout.txt", kLayout, &error);
  ASSERT_TRUE(layout) << error;
  runtime::SoundLibrary sounds;
  fixture::add_engine_sounds(sounds);
  struct Case {
    const char* scene;
    const char* path;
    std::shared_ptr<ClipKind> kind;
    const char* fault;
  };
  DialSpec dial;
  dial.solution = {2, 3};
  dial.clue = "clu";
  dial.solved = "solved";
  DialSpec short_dial = dial;
  short_dial.clue = "clue";
  short_dial.solution = {2, 10};
  OrderSpec order;
  order.buttons = 6;
  order.clue = "clue";
  order.solved = "solved";
  OrderSpec unlit;
  unlit.buttons = 1;
  unlit.clue = "clue";
  unlit.solved = "solved";
  unlit.lit = "light";
  TargetSpec pieces;
  pieces.piece_base = "gem";
  pieces.pieces = 3;
  const Case cases[] = {
      {"p1", "door", shown_by_flag("key1Hited", {}),
       "KindGame: scene p1: clip door: the state store has no flag 'key1Hited'"},
      {"p1", "door", shown_by_flag("solved", offers({"hammer2"})),
       "KindGame: scene p1: clip door: the clip has no child 'hammer2'"},
      {"p1", "board", clip_kind(pieces),
       "KindGame: scene p1: clip board: the clip has no child 'gem3'"},
      {"p2", "dial1", clip_kind(dial),
       "KindGame: scene p2: clip dial1: the state store has no flag 'clu'"},
      {"p2", "dial1", clip_kind(short_dial),
       "KindGame: scene p2: clip dial1: the dial d2 has positions 1-9, not its solution's 10"},
      {"p2", "box1", clip_kind(TapSpec{"box3", true, "solved", {}, {}}),
       "KindGame: scene p2: clip box1: the clip has no child 'box3'"},
      {"p2", "box1", clip_kind(TapSpec{"box2", true, "solved", lock_to(9), {}}),
       "KindGame: scene p2: clip box1: the input lock's end is on frame 9, past the clip's 5 "
       "frames"},
      {"p3", "order1", clip_kind(order),
       "KindGame: scene p3: clip order1: the clip has no child 'b6'"},
      {"p3", "order1", clip_kind(unlit),
       "KindGame: scene p3: clip order1: the clip has no child 'b1.light'"},
      {"p3", "gate", shown_by_flag("solved", way_to("anb", "p9")),
       "KindGame: scene p3: clip gate: 'p9' is no scene"},
      {"p4", "case.clue2", shown_by_flag("solved", {}),
       "KindGame: scene p4: the layout has no clip 'case.clue2'"},
  };
  for (const Case& c : cases) {
    GameDefinition d;
    d.name = "KindGame";
    for (int k = 1; k <= 4; ++k) d.scenes[k].kind = SceneKind::CloseUp;
    d.fields = {{"clue", false},       {"solved", false},     {"key1Hitted", false},
                {"gem1Hitted", false}, {"gem2Hitted", false}, {"gem3Hitted", false}};
    d.add_clip(c.scene, c.path, c.kind);
    std::vector<std::string> faults = check_game(d, *layout, sounds);
    ASSERT_EQ(faults.size(), 1u) << c.fault;
    EXPECT_EQ(faults[0], c.fault);
  }
}

}  // namespace
}  // namespace engine
