// The third game's data: its state store and its tables hold together, and its package holds
// everything they name.
#include <gtest/gtest.h>

#include <set>

#include "engine/package.h"
#include "engine/var.h"
#include "games/game3/game3.h"

namespace games {
namespace {

// Checks the third game's definition in memory, its store fields and its back lists against its
// hotspots, and then loads its real package from the source tree. Each test builds its own
// definition, so none depends on another.
TEST(Game3, ItsStoreHoldsExactlyItsFiftyOneFields) {
  engine::GameDefinition d = game3();
  engine::Var var(d.fields);
  EXPECT_EQ(var.size(), 51u);
  for (const char* f :
       {"cap1Taken", "rect5Taken", "round1Taken", "key1Taken", "stone1Hitted", "round4Hitted",
        "rect5Hitted", "hittedNum1", "hittedNum2", "stone2Hitted", "clueseen5", "coloropen5", "tf2",
        "bag1Hitted", "Pause", "gameScore", "cframe"}) {
    EXPECT_TRUE(var.has(f)) << f;
  }
}

TEST(Game3, EachBackListHoldsTheScenesItsRoomsHotspotsLeadTo) {
  engine::GameDefinition d = game3();
  const char* rooms[] = {"p1", "p2", "p3"};
  for (int r = 0; r < 3; ++r) {
    std::set<int> from_hotspots;
    // Every hotspot counts here, with no label left out: "p7" gives 7, and two hotspots to one
    // scene count once.
    for (const auto& [number, label] : d.hotspots[rooms[r]]) {
      from_hotspots.insert(std::stoi(label.substr(1)));
    }
    std::set<int> listed(d.back_lists[r].begin(), d.back_lists[r].end());
    EXPECT_EQ(listed, from_hotspots) << rooms[r];
  }
}

TEST(Game3, ItsPackageHoldsEverythingItsTablesName) {
  std::string error;
  auto package = engine::load_game_package(
      game3(), {ESCAPE_TRIO_SOURCE "/games/game3", ESCAPE_TRIO_SOURCE "/assets/engine/", "", true},
      &error);
  // Both are checked: a package must come back and no error text may be left beside it.
  EXPECT_NE(package, nullptr);
  EXPECT_EQ(error, "");
}

}  // namespace
}  // namespace games
