// The second game's data: its state store and its tables hold together, its package holds
// everything they name, and its clips take the workshop's flow.
#include <gtest/gtest.h>

#include <set>

#include "engine/package.h"
#include "engine/var.h"
#include "games/game2/game2.h"

namespace games {
namespace {

TEST(Game2, ItsStoreHoldsExactlyItsSeventySevenFields) {
  engine::GameDefinition d = game2();
  engine::Var var(d.fields);
  EXPECT_EQ(var.size(), 77u);
  for (const char* f : {"coin4Taken", "stick4Taken", "paper2Taken", "shape3Taken", "stone3Hitted",
                        "pap4Hitted", "key1Hitted", "needle1Taken", "box6Taken", "can20Hitted",
                        "coloropen6", "clueseen7", "Pause", "gameScore", "cframe"}) {
    EXPECT_TRUE(var.has(f)) << f;
  }
  // No clue 3, and the puzzles' solved flags are no items' flags.
  for (const char* f : {"clueseen3", "needle1Hitted", "paper2Hitted", "key3Taken2"}) {
    EXPECT_FALSE(var.has(f)) << f;
  }
}

TEST(Game2, EachBackListHoldsTheScenesItsRoomsHotspotsLeadTo) {
  engine::GameDefinition d = game2();
  ASSERT_TRUE(d.hotspots_by_number);
  // Hotspot N leads to "p" + (N + 3): hit1..hit11 from room 1, hit12..hit24 from room 2 and
  // hit25..hit35 from room 3.
  const int first_hit[] = {1, 12, 25};
  const int last_hit[] = {11, 24, 35};
  for (int r = 0; r < 3; ++r) {
    std::set<int> from_hotspots;
    for (int n = first_hit[r]; n <= last_hit[r]; ++n) from_hotspots.insert(n + 3);
    std::set<int> listed(d.back_lists[r].begin(), d.back_lists[r].end());
    EXPECT_EQ(listed, from_hotspots) << "room " << r + 1;
    for (int k : listed) EXPECT_EQ(d.scenes[k].kind, engine::SceneKind::CloseUp) << k;
  }
}

TEST(Game2, ItsFlowHasNoFadeFourSlotsAndClosesViewsOnAClick) {
  engine::GameDefinition d = game2();
  EXPECT_FALSE(d.flow.fade);
  EXPECT_FALSE(d.flow.next_with_fade);
  EXPECT_FALSE(d.flow.gameover_delayed);
  EXPECT_EQ(d.flow.visible_slots, 4);
  EXPECT_FALSE(d.examine_close_on_press);
  // Nine single rules and five flagged sets, one a scene.
  int single = 0, flagged = 0;
  std::set<std::string> scenes;
  for (const engine::UseRule& r : d.rules) {
    single += r.kind == engine::UseRule::Kind::Single;
    flagged += r.kind == engine::UseRule::Kind::FlaggedSet;
    EXPECT_TRUE(scenes.insert(r.scene).second) << r.scene;
  }
  EXPECT_EQ(single, 9);
  EXPECT_EQ(flagged, 5);
}

TEST(Game2, ItsPackageHoldsEverythingItsTablesName) {
  std::string error;
  auto package = engine::load_game_package(
      game2(), {ESCAPE_TRIO_SOURCE "/games/game2", ESCAPE_TRIO_SOURCE "/assets/engine/", "", true},
      &error);
  EXPECT_TRUE(package) << error;
  EXPECT_EQ(error, "");
}

}  // namespace
}  // namespace games
