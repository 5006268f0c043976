// Reading a game's package: each kind of broken or missing file, and data that does not match
// the layout, stops the load with one message naming the file or the game, scene and name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/package.h"
#include "runtime/runtime.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class PackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) / ("package-" + std::to_string(getpid()));
    fs::create_directories(dir_ / "sounds");
    write("layout.txt", "scene p1\n  put key1 - 10 10 50 50\n  put hit1 - 100 100 50 50\n");
    for (const char* id : kEngineSounds) {
      write_wav(std::string("sounds/") + id + ".wav");
    }
    def_.name = "GameT";
    def_.scenes[1].items = {"key1"};
    def_.fields = {{"key1Taken", false}};
    def_.hotspots["p1"][1] = "p1";
    look_ = (fs::path(ESCAPE_TRIO_SOURCE) / "assets" / "engine").string() + "/";
  }
  void TearDown() override { fs::remove_all(dir_); }

  void write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  void write_wav(const std::string& name) {
    std::ofstream out(dir_ / name, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + 200);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(22050);
    u32(44100);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(200);
    out.write(std::string(200, '\0').data(), 200);
  }
  std::string load() {
    std::string error;
    auto pkg = load_game_package(def_, {dir_.string(), look_, "https://example.org"}, &error);
    return pkg ? "" : error;
  }

  fs::path dir_;
  GameDefinition def_;
  std::string look_;
};

TEST_F(PackageTest, AWholePackageLoads) {
  EXPECT_EQ(load(), "");
}

TEST_F(PackageTest, EachFaultStopsTheLoadWithItsName) {
  std::string d = dir_.string() + "/";
  EXPECT_EQ(load(), "");
  write("layout.txt", "scene p1\n  put key1 - 10 10 fifty 50\n");
  EXPECT_EQ(load(), d + "layout.txt:2: 'fifty' is not a number");
  fs::remove(dir_ / "layout.txt");
  EXPECT_EQ(load(), d + "layout.txt: cannot be read");
  write("layout.txt", "scene p1\n  put key1 - 10 10 50 50\n");
  EXPECT_EQ(load(), "GameT: scene p1: the layout has no hotspot 'hit1'");
  write("layout.txt", "scene p1\n  put hit1 - 100 100 50 50\n");
  EXPECT_EQ(load(), "GameT: scene p1: the layout has no item 'key1'");
  write("layout.txt", "scene p1\n  put key1 - 10 10 50 50\n  put hit1 - 100 100 50 50\n");
  write("sounds/drop.wav", "not a sound");
  EXPECT_EQ(load(), d + "sounds/drop.wav: cannot be read as a PCM WAV sound");
  write_wav("sounds/drop.wav");
  // An item's Taken flag follows from the scene; declared as something else, it is a fault.
  def_.fields = {{"key1Taken", std::int64_t{0}}};
  EXPECT_EQ(load(), "GameT: scene p1: the state store has no flag 'key1Taken'");
  def_.fields = {{"key1Taken", false}};
  fs::create_directories(dir_ / "look");
  write("look/inv_bar.svg", "<svg/>");
  EXPECT_EQ(load(), d + "look/btn_again.svg: missing (a package's look/ folder replaces the whole "
                        "shared look)");
}

}  // namespace
}  // namespace engine
