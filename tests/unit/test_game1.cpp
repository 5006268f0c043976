// The first game's data: its state store and its tables hold together, its package holds
// everything they name, and a package with a file broken or missing does not load.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/package.h"
#include "engine/var.h"
#include "games/game1/game1.h"

namespace games {
namespace {

// Checks the first game's definition against itself in memory, then against the package files on
// disk. The disk tests go through load, which turns the loader's result into a string: empty on
// success, else the error. The failure test damages a temporary copy, one file after another, and
// compares the whole message.
TEST(Game1, ItsStoreHoldsExactlyItsFiftyFourFields) {
  engine::GameDefinition d = game1();
  engine::Var var(d.fields);
  EXPECT_EQ(var.size(), 54u);
  // The count catches a field added or dropped; these names sample the different kinds.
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
    // A label such as "p12" gives scene 12. Sets make order and repeats irrelevant.
    for (const auto& [number, label] : d.hotspots[rooms[r]]) {
      if (label != "p3") from_hotspots.insert(std::stoi(label.substr(1)));
    }
    // Room 1's first hotspot leads to room 3 itself, which its back list still names.
    if (r == 0) from_hotspots.insert(3);
    std::set<int> listed(d.back_lists[r].begin(), d.back_lists[r].end());
    EXPECT_EQ(listed, from_hotspots) << rooms[r];
  }
}

namespace fs = std::filesystem;

std::string load(const fs::path& dir) {
  std::string error;
  auto package = engine::load_game_package(
      game1(), {dir.string(), ESCAPE_TRIO_SOURCE "/assets/engine/", "", true}, &error);
  return package ? "" : error;
}

TEST(Game1, ItsPackageHoldsEverythingItsTablesName) {
  EXPECT_EQ(load(ESCAPE_TRIO_SOURCE "/games/game1"), "");
}

TEST(Game1, APackageWithABrokenOrMissingFileDoesNotLoad) {
  fs::path dir = fs::path(::testing::TempDir()) / ("game1-" + std::to_string(getpid()));
  // Leftovers must go first, since this copy fails on files that already exist.
  fs::remove_all(dir);
  fs::copy(ESCAPE_TRIO_SOURCE "/games/game1", dir, fs::copy_options::recursive);
  std::string d = dir.string() + "/";
  // The untouched copy has to load, so that each error below comes from the change just made.
  ASSERT_EQ(load(dir), "");
  fs::remove(dir / "art" / "p3_clock.svg");
  EXPECT_EQ(load(dir), d + "art/p3_clock.svg: missing");
  std::ofstream(dir / "art" / "p3_clock.svg") << "GIF89a";
  EXPECT_EQ(load(dir), d + "art/p3_clock.svg: not an SVG picture");
  // The picture is mended before a sound is broken, so that the next error can only be about the
  // sound.
  fs::copy_file(ESCAPE_TRIO_SOURCE "/games/game1/art/p3_clock.svg", dir / "art" / "p3_clock.svg",
                fs::copy_options::overwrite_existing);
  std::ofstream(dir / "sounds" / "bgsnd.wav") << "RIFF";
  EXPECT_EQ(load(dir),
            d + "sounds/bgsnd.wav: cannot be read as a PCM WAV sound: it has no RIFF WAVE header");
  fs::remove(dir / "sounds" / "bgsnd.wav");
  EXPECT_EQ(load(dir),
            d + "sounds/bgsnd.wav: cannot be read as a PCM WAV sound: it cannot be opened");
  // The sound is still missing here, yet the layout is what gets reported: it is checked before
  // the sounds.
  fs::remove(dir / "layout.txt");
  EXPECT_EQ(load(dir), d + "layout.txt: cannot be read");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace games
