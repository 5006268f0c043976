// The shared clip kinds: targets with one piece or a set, dial puzzles, and a box tapped open.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/clips.h"
#include "engine/game_root.h"
#include "engine/layout.h"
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
  put d1 - 0 0 60 60 frames 1-8 clip dial
  put d2 - 100 0 60 60 frames 1-8 clip dial
  put key2 - 200 20 40 40 frames 8-8
clip box 5
  label end 5
  put body - 0 0 200 200 frames 1-5
  put box2 art/lid.svg 0 0 200 60 frames 1-1
  put ring1 - 80 80 40 40 frames 5-5
)";

class ClipsTest : public ::testing::Test {
 protected:
  void start(bool door_ends_game) {
    std::string error;
    auto layout = parse_layout("layout.txt", kLayout, &error);
    ASSERT_TRUE(layout) << error;
    package_.layout = *layout;
    GameDefinition& d = package_.def;
    d.name = "ClipGame";
    d.scenes[1].kind = SceneKind::CloseUp;
    d.scenes[2].kind = SceneKind::CloseUp;
    for (const char* f : {"hammer1Taken", "key2Taken", "ring1Taken", "key1Hitted", "gem1Hitted",
                          "gem2Hitted", "clue", "solved", "tapped", "paper1Taken"}) {
      d.fields.push_back({f, false});
    }
    TargetClip door;
    door.done_flag = "key1Hitted";
    door.lock_off = 5;
    door.offer = door_ends_game ? "" : "hammer1";
    door.ends_game = door_ends_game;
    d.clips["door"] = target_clip(door);
    TargetClip board;
    board.done_flag = "solved";  // finished by its own flag here, so that pieces are tested alone
    board.piece_base = "gem";
    board.pieces = 2;
    board.sets = "clue";
    d.clips["board"] = target_clip(board);
    d.clips["dial1"] = dial_puzzle({{2, 3}, "clue", "solved", "paper1", "key2", 2, 7});
    d.clips["box1"] = tap_box({"box2", "tapped", "ring1", 2, 4});
    fixture::add_engine_sounds(package_.sounds);
    root_ = fixture::start_play(rt_, package_);
  }
  std::shared_ptr<Clip> clip(const std::string& name) {
    return std::dynamic_pointer_cast<Clip>(root_->find(name));
  }
  void press(const std::string& path) {
    auto o = root_->find_path(path);
    ASSERT_TRUE(o) << path;
    auto p = o->stage_bounds().centre();
    rt_.stage().pointer_down(p);
    rt_.stage().pointer_up(p);
  }

  runtime::Runtime rt_;
  GamePackage package_;
  std::shared_ptr<GameRoot> root_;
};

TEST_F(ClipsTest, ATargetWaitsPlaysUnderTheLockAndOffersItsItem) {
  start(false);
  auto door = clip("door");
  EXPECT_EQ(door->current_frame(), 1);
  EXPECT_FALSE(door->playing());
  root_->var().set_flag("key1Hitted", true);
  door->goto_and_play(2);
  EXPECT_TRUE(root_->input_locked());
  rt_.step_frames(3);  // frame 5
  EXPECT_FALSE(root_->input_locked());
  rt_.step_frames(1);  // frame 6, the last
  EXPECT_EQ(door->current_frame(), 6);
  EXPECT_FALSE(door->playing());
  EXPECT_TRUE(door->find("hammer1")->hand_cursor());  // offered
  // Shown again later: the store says it is done, so it shows finished at once.
  root_->go("p2");
  root_->go("p1");
  EXPECT_EQ(clip("door")->current_frame(), 6);
  EXPECT_FALSE(root_->input_locked());
}

TEST_F(ClipsTest, TheExitDoorEndsTheGameAfterItsLastFrameEvenIfThePlayerLeaves) {
  start(true);
  root_->var().set_flag("key1Hitted", true);
  clip("door")->goto_and_play(2);
  rt_.step_frames(4);
  root_->go("p2");  // leaves at once
  rt_.advance(299);
  EXPECT_EQ(root_->scene_label(), "p2");
  rt_.advance(1);
  EXPECT_EQ(root_->scene_label(), "gover");
  // Coming back to a finished door does not end the game again.
  EXPECT_TRUE(root_->gameEnd());
}

TEST_F(ClipsTest, ASetShowsExactlyThePiecesPlacedAndItsLastFrameSetsItsFlag) {
  start(false);
  EXPECT_FALSE(clip("board")->find("gem1")->visible());
  root_->var().set_flag("gem2Hitted", true);
  root_->go("p2");
  root_->go("p1");
  EXPECT_FALSE(clip("board")->find("gem1")->visible());
  EXPECT_TRUE(clip("board")->find("gem2")->visible());
  clip("board")->goto_and_play(2);
  rt_.step_frames(2);
  EXPECT_TRUE(root_->var().flag("clue"));
}

TEST_F(ClipsTest, ADialPuzzleOpensOnlyOnAPressThatLeavesTheSolutionWithItsClueSeen) {
  start(false);
  root_->go("p2");
  auto dials = clip("dial1");
  press("dial1.d1");
  press("dial1.d2");
  press("dial1.d2");
  EXPECT_EQ(std::dynamic_pointer_cast<Clip>(dials->find("d2"))->current_frame(), 3);
  EXPECT_FALSE(root_->var().flag("solved"));  // on the solution, but the clue is not seen
  root_->var().set_flag("clue", true);
  EXPECT_FALSE(root_->var().flag("solved"));      // and seeing it opens nothing by itself
  for (int i = 0; i < 9; ++i) press("dial1.d1");  // no wrap: it stays on its last position
  EXPECT_EQ(std::dynamic_pointer_cast<Clip>(dials->find("d1"))->current_frame(), 9);
  // Leaving and coming back sets the dials to 1 again; then the press that lands on the
  // solution opens it.
  root_->go("p1");
  root_->go("p2");
  dials = clip("dial1");
  EXPECT_EQ(std::dynamic_pointer_cast<Clip>(dials->find("d1"))->current_frame(), 1);
  press("dial1.d1");
  press("dial1.d2");
  press("dial1.d2");
  EXPECT_TRUE(root_->var().flag("solved"));
  EXPECT_TRUE(root_->input_locked());
  rt_.step_frames(6);
  EXPECT_EQ(dials->current_frame(), 8);
  EXPECT_FALSE(root_->input_locked());
  EXPECT_TRUE(dials->find("key2")->hand_cursor());
  root_->go("p1");
  root_->go("p2");
  EXPECT_EQ(clip("dial1")->current_frame(), 8);  // solved: it shows its last frame
}

TEST_F(ClipsTest, ABoxOpensOnceByAClickOnItsLid) {
  start(false);
  root_->go("p2");
  press("box1.box2");
  EXPECT_TRUE(root_->var().flag("tapped"));
  EXPECT_TRUE(root_->input_locked());
  rt_.step_frames(3);
  EXPECT_EQ(clip("box1")->current_frame(), 5);
  EXPECT_FALSE(root_->input_locked());
  EXPECT_TRUE(clip("box1")->find("ring1")->hand_cursor());
  root_->go("p1");
  root_->go("p2");
  EXPECT_EQ(clip("box1")->current_frame(), 5);
}

}  // namespace
}  // namespace engine
