// The first game's data: its state store and its tables hold together.
#include <gtest/gtest.h>

#include <set>

#include "engine/var.h"
#include "games/game1/game1.h"

namespace games {
namespace {

TEST(Game1, ItsStoreHoldsExactlyItsFiftyFourFields) {
  engine::GameDefinition d = game1();
  engine::Var var(d.fields);
  EXPECT_EQ(var.size(), 54u);
  for (const char* f : {"rect1Taken", "ring1Taken", "circle5Hitted", "hittedNum4", "clueseen3",
                        "coloropen2", "tf2", "Pause", "gameScore", "cframe"}) {
    EXPECT_TRUE(var.has(f)) << f;
  }
}

TEST(Game1, EachBackListHoldsTheScenesItsRoomsHotspotsLeadTo) {
  engine::GameDefinition d = game1();
  const char* rooms[] = {"p1", "p2", "p3"};
  for (int r = 0; r < 3; ++r) {
    std::set<int> from_hotspots;
    for (const auto& [number, label] : d.hotspots[rooms[r]]) {
      if (label != "p3") from_hotspots.insert(std::stoi(label.substr(1)));
    }
    // Room 1's first hotspot leads to room 3 itself, which its back list still names.
    if (r == 0) from_hotspots.insert(3);
    std::set<int> listed(d.back_lists[r].begin(), d.back_lists[r].end());
    EXPECT_EQ(listed, from_hotspots) << rooms[r];
  }
}

}  // namespace
}  // namespace games
