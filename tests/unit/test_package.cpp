// Reading a game's package: each kind of broken or missing file, and data that does not match
// the layout, stops the load with one message naming the file or the game, scene and name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/package.h"
#include "runtime/runtime.h"
#include "tests/unit/ogg_file.h"
#include "tests/unit/wav_file.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Builds a small, complete game package on disk, breaks it in one way at a time and checks the
// exact text the loader gives back. The fixture holds the folder, the game definition and the path
// of the shared look; the layout and the definition must agree, since the loader checks one
// against the other. Tests change the files or the definition first and then call load(), which
// reads everything afresh. The large table of faults runs in one test body, which rebuilds the
// fixture by hand before each row.
class PackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side out of each other's folders; tests
    // within one process reuse the name, one after another.
    dir_ = fs::path(::testing::TempDir()) / ("package-" + std::to_string(getpid()));
    // This makes the package folder and sounds/ together, and has to come before the writes: an
    // ofstream creates no folders, and write() does not check that it opened.
    fs::create_directories(dir_ / "sounds");
    write("layout.txt", "scene p1\n  put key1 - 10 10 50 50\n  put hit1 - 100 100 50 50\n");
    for (const char* id : kEngineSounds) {
      write_wav(std::string("sounds/") + id + ".wav");
    }
    def_.name = "GameT";
    def_.scenes[1].items = {"key1"};
    // Item key1 goes with a flag named key1Taken, and its value has to be a bool: the table below
    // shows an integer under the same name being refused.
    def_.fields = {{"key1Taken", false}};
    // Hotspot number 1 of scene p1 is what the layout calls hit1.
    def_.hotspots["p1"][1] = "p1";
    // The shared look comes from the source tree. It serves packages without a look/ folder of
    // their own, such as this one.
    look_ = (fs::path(ESCAPE_TRIO_SOURCE) / "assets" / "engine").string() + "/";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Replaces the whole file. Binary mode keeps newlines and NUL bytes as given, and the temporary
  // stream closes at the end of the statement, so a load right after sees the full text.
  void write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  // The default parts make a sound that loads; a test overrides single fields to break one
  // property of it.
  void write_wav(const std::string& name, const test_wav::WavParts& parts = {}) {
    test_wav::write_wav((dir_ / name).string(), parts);
  }
  // Gives "" for a package that loaded and the loader's message otherwise. The package itself is
  // dropped on return.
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

// A package made smaller has a sound's WAV as an Ogg Vorbis file of its name: it plays as long,
// and a broken one is named with what is wrong; a WAV that is there is taken before it.
TEST_F(PackageTest, ASoundMayComeAsAnOggVorbisFileOfItsName) {
  // The WAV has to go first, because the loader would take it before the Ogg file.
  fs::remove(dir_ / "sounds" / "drop.wav");
  test_ogg::write_ogg((dir_ / "sounds" / "drop.ogg").string(), {});
  std::string error;
  // Calls the loader directly, since load() keeps only the message and the sound table is needed
  // here.
  auto pkg = load_game_package(def_, {dir_.string(), look_, ""}, &error);
  ASSERT_NE(pkg, nullptr) << error;
  const runtime::SoundAsset* drop = pkg->sounds.find("drop");
  ASSERT_NE(drop, nullptr);
  EXPECT_EQ(drop->path, (dir_ / "sounds" / "drop.ogg").string());
  EXPECT_EQ(drop->duration, 250);
  test_ogg::write_ogg((dir_ / "sounds" / "drop.ogg").string(), {.ends = false});
  EXPECT_EQ(load(), (dir_ / "sounds" / "drop.ogg").string() +
                        ": cannot be read as an Ogg Vorbis sound: it has no last page (one that "
                        "ends its stream)");
  // The broken Ogg file still lies beside this WAV, so a clean load shows that it was passed over.
  write_wav("sounds/drop.wav");
  EXPECT_EQ(load(), "");
}

// Each fault of a package, from a whole one: the load stops with one line naming the file (and
// the line, or the game, scene and name) and what is wrong.
TEST_F(PackageTest, EachFaultStopsTheLoadWithOneLineNamingItsFile) {
  const std::string whole = "scene p1\n  put key1 - 10 10 50 50\n  put hit1 - 100 100 50 50\n";
  const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" ";
  const std::string square = svg + "width=\"10\" height=\"10\" viewBox=\"0 0 10 10\"/>";
  // Lays out the room picture as a static wall and the other as key1. The item and the hotspot
  // stay in place, so the pictures are the only thing left to fail.
  auto with_art = [&](const std::string& room, const std::string& key) {
    fs::create_directories(dir_ / "art");
    write("art/room.svg", room);
    write("art/key.svg", key);
    write("layout.txt",
          "scene p1\n  put wall art/room.svg 0 0 800 410 static\n"
          "  put key1 art/key.svg 10 10 50 50\n  put hit1 - 100 100 50 50\n");
  };
  // Writes n clips, each holding the next, with the last holding none. For n = 2, anim shows c0,
  // c0 holds c1, and c1 holds a plain object.
  auto clip_chain = [](int n) {
    std::string text = "  put anim - 0 0 1 1 clip c0\n";
    for (int k = 0; k < n; ++k) {
      text += "clip c" + std::to_string(k) + " 1\n  put n - 0 0 1 1";
      text += k + 1 < n ? " clip c" + std::to_string(k + 1) + "\n" : "\n";
    }
    return text;
  };
  const std::string wav = "sounds/drop.wav: cannot be read as a PCM WAV sound: ";
  // The ending shared by the size faults, each breaking one of its bounds: 0 x 410 has an empty
  // side, 1 x 4000 is over the ratio of 1000, and 5000cm at 96 units to 2.54 cm is 188976, over
  // 100000.
  const std::string sides =
      "; a picture's sides are above 0, at most 100000 and at most 1000 times each other";
  struct Case {
    const char* what;
    // Runs later, in the loop, on a fresh package; the lambdas capture by reference, so the
    // strings and helpers above must outlive the table's use.
    std::function<void()> change;
    std::string message;  // after the package's folder
  } cases[] = {
      {"a word for a number",
       [&] { write("layout.txt", "scene p1\n  put key1 - 10 10 fifty 50\n"); },
       "layout.txt:2: 'fifty' is not a number"},
      {"no layout", [&] { fs::remove(dir_ / "layout.txt"); }, "layout.txt: cannot be read"},
      {"a folder for a layout",
       [&] {
         // The file must be removed first, as no folder can be made where a regular file has the
         // name.
         fs::remove(dir_ / "layout.txt");
         fs::create_directories(dir_ / "layout.txt");
       },
       "layout.txt: cannot be read"},
      {"a NUL byte in a picture's name",
       [&] {
         write("layout.txt", std::string("scene p1\n  put key1 art/k\0ey.svg 10 10 50 50\n", 45));
       },
       "layout.txt:2: a control character (byte 0x00) in column 17"},
      {"a hotspot not laid out", [&] { write("layout.txt", "scene p1\n  put key1 - 0 0 5 5\n"); },
       "layout.txt: GameT: scene p1: the layout has no hotspot 'hit1'"},
      {"an item not laid out", [&] { write("layout.txt", "scene p1\n  put hit1 - 0 0 5 5\n"); },
       "layout.txt: GameT: scene p1: the layout has no item 'key1'"},
      {"several faults",
       [&] {
         // Three things are now missing: key1, key2 and hit1. The message names the first and
         // counts the other 2.
         write("layout.txt", "scene p1\n");
         def_.scenes[1].items.push_back("key2");
       },
       "layout.txt: GameT: scene p1: the layout has no item 'key1' (and 2 more faults)"},
      {"two faults", [&] { write("layout.txt", "scene p1\n"); },
       "layout.txt: GameT: scene p1: the layout has no item 'key1' (and 1 more fault)"},
      {"a flag declared as a number",
       [&] {
         def_.fields = {{"key1Taken", std::int64_t{0}}};
       },
       "layout.txt: GameT: scene p1: the state store has no flag 'key1Taken'"},
      {"clips in a loop",
       [&] {
         write("layout.txt", whole +
                                 "  put anim - 0 0 1 1 clip a\nclip a 1\n"
                                 "  put b - 0 0 1 1 clip b\nclip b 1\n  put a - 0 0 1 1 clip a\n");
       },
       "layout.txt:8: clip layouts hold each other in a loop: 'a' holds 'b' holds 'a'"},
      {"clips too deep", [&] { write("layout.txt", whole + clip_chain(40)); },
       "layout.txt:5: clip layout 'c0' nests more than 32 clips deep"},
      {"a key frame beyond an int's reach",
       [&] {
         // The frame number is the lowest a 32-bit int can hold, where subtracting even 1 would
         // overflow.
         write("layout.txt", whole +
                                 "  put anim - 0 0 1 1 clip c\nclip c 9\n"
                                 "  put n - 0 0 1 1 key -2147483648 0 0 ~ key 9 0 0\n");
       },
       "layout.txt:6: a key's frame is 1 to 100000, not '-2147483648'"},
      {"a text too long",
       [&] {
         write("layout.txt", whole + "  text t 0 0 9 9 20 bold #000000 left \"" +
                                 std::string(5000, 'x') + "\"\n");
       },
       "layout.txt:4: a text is at most 4096 bytes long, not 5000"},
      {"a picture missing", [&] { with_art(square, square), fs::remove(dir_ / "art/key.svg"); },
       "art/key.svg: missing"},
      {"a picture of no SVG", [&] { with_art(square, "GIF89a"); },
       "art/key.svg: not an SVG picture"},
      {"a room picture 1 x 4000",
       [&] { with_art(svg + "width=\"1\" height=\"4000\" viewBox=\"0 0 1 4000\"/>", square); },
       "art/room.svg: its view box is 1 x 4000" + sides},
      {"an item's view box 1 x 1e6", [&] { with_art(square, svg + "viewBox=\"0 0 1 1e6\"/>"); },
       "art/key.svg: its view box is 1 x 1e+06" + sides},
      {"a size of nothing",
       [&] { with_art(svg + "width=\"0\" height=\"410\" viewBox=\"0 0 800 410\"/>", square); },
       "art/room.svg: its size is 0 x 410" + sides},
      {"a size in centimetres beyond bounds",
       [&] { with_art(svg + "width=\"5000cm\" height=\"10cm\"/>", square); },
       "art/room.svg: its size is 188976 x 377.953" + sides},
      {"a dash pattern a millionth of a unit long",
       [&] {
         // The line is 14.142 units long and a dash with its gap takes 0.000002, which gives
         // 7071068.
         with_art(square,
                  svg +
                      "width=\"10\" height=\"10\" viewBox=\"0 0 10 10\"><path d=\"M0 0L10 "
                      "10\" stroke=\"#000\" stroke-dasharray=\"0.000001 0.000001\"/></svg>");
       },
       "art/key.svg: its dash patterns lay about 7071068 dashes along its outlines; a picture "
       "draws at most 20000"},
      {"fine dashes in a style along a long zigzag",
       [&] {
         std::string d = "M0 0";
         // Even steps go 800 right and 4 down, odd ones back to x = 0 at height 4k. The 100
         // strokes come to about 80001 units, and 80001 / 1.6 rounds to 50001.
         for (int k = 0; k < 100; ++k) d += k % 2 == 0 ? " l800 4" : " L0 " + std::to_string(4 * k);
         with_art(svg +
                      "viewBox=\"0 0 800 410\"><path style=\"stroke:#000;stroke-dasharray: "
                      "0.8,0.8\" d=\"" +
                      d + "\"/></svg>",
                  square);
       },
       "art/room.svg: its dash patterns lay about 50001 dashes along its outlines; a picture draws "
       "at most 20000"},
      {"fine dashes a group gives its circles",
       [&] {
         // The circles carry no dash pattern themselves and must inherit the group's. Their
         // outlines total 20 x 2 x pi x 100 = 12566.4 units, and divided by 0.5 that is 25133.
         std::string circles;
         for (int k = 0; k < 20; ++k) circles += "<circle r=\"100\"/>";
         with_art(
             svg + "viewBox=\"0 0 800 410\"><g stroke-dasharray=\"0.5\">" + circles + "</g></svg>",
             square);
       },
       "art/room.svg: its dash patterns lay about 25133 dashes along its outlines; a picture draws "
       "at most 20000"},
      {"a path of 30,000 points",
       [&] {
         // The line points give 60000 numbers, the move 2 and the view box 4; the last 2 of the
         // 60008 match the digits in the namespace address.
         std::string d = "M0 0";
         for (int k = 0; k < 30000; ++k) d += "L1 2";
         with_art(square, svg + "viewBox=\"0 0 10 10\"><path d=\"" + d + "\"/></svg>");
       },
       "art/key.svg: it holds 60008 numbers; a picture holds at most 50000"},
      {"a path of 2,600 curves",
       [&] {
         // 2600 curves at 8 pieces each make 20800. They hold only about 15600 numbers, so the
         // limit on numbers does not stop the load first.
         std::string d = "M0 0";
         for (int k = 0; k < 2600; ++k) d += "c1 2 3 4 5 6";
         with_art(square, svg + "viewBox=\"0 0 10 10\"><path d=\"" + d + "\"/></svg>");
       },
       "art/key.svg: its outlines come to 20800 pieces (a curve counting 8); a picture draws at "
       "most 20000"},
      {"a picture file of over 4 MB",
       [&] { with_art(square, square + "<!--" + std::string(4 << 20, ' ') + "-->"); },
       "art/key.svg: it is 4194395 bytes; a picture file is at most 4194304"},
      {"a picture cut in half",
       [&] {
         // The text ends inside a tag, while the next case ends between tags with a group still
         // open; each has its own message.
         with_art(square,
                  svg + "viewBox=\"0 0 10 10\"><g><rect width=\"5\" height=\"5\"/></g><g><re");
       },
       "art/key.svg: a tag is cut short"},
      {"a picture cut after a whole element",
       [&] { with_art(square, svg + "viewBox=\"0 0 10 10\"><g><rect width=\"5\" height=\"5\"/>"); },
       "art/key.svg: it ends with '<g>' still open (is it cut short?)"},
      {"the start of a picture and binary bytes",
       [&] { with_art(std::string("<svg \x01\x89PNG\x1a", 10), square); },
       "art/room.svg: it holds a byte no picture's text holds (1) at byte 6"},
      {"only the start of a picture", [&] { with_art("<svg ", square); },
       "art/room.svg: a tag is cut short"},
      {"an attribute run into the next",
       [&] { with_art(square, svg + "viewBox=\"0 0 10 10\"><circle r=\"2\"\"none\"/></svg>"); },
       "art/key.svg: the tag 'circle' holds something that is no name=\"value\""},
      {"a picture of no size", [&] { with_art(square, svg + "stroke=\"#000\"/>"); },
       "art/key.svg: it gives itself no size: a view box, or a width and a height in units"},
      {"an element closed out of turn",
       [&] { with_art(square, svg + "viewBox=\"0 0 10 10\"><g><rect></g></rect></svg>"); },
       "art/key.svg: '</g>' closes no open element"},
      {"a sound of no WAV", [&] { write("sounds/drop.wav", "not a sound"); },
       wav + "it has no RIFF WAVE header"},
      {"a sound with empty data",
       [&] { write_wav("sounds/drop.wav", {.data_says = 0, .data_has = 0}); },
       wav + "its data chunk is empty"},
      {"a sound with no data", [&] { write_wav("sounds/drop.wav", {.data_has = 0}); },
       wav + "its data chunk says 200 bytes, but 0 follow"},
      {"a sound at rate 0", [&] { write_wav("sounds/drop.wav", {.rate = 0}); },
       wav + "its sample rate is 0 (8000 to 192000)"},
      {"a sound at byte rate 1", [&] { write_wav("sounds/drop.wav", {.byte_rate = 1}); },
       wav + "its byte rate is 1, not 44100 for its sample rate"},
      {"a look folder short of a picture",
       [&] {
         // One picture is enough for look/ to exist, and the loader then does not turn to the
         // shared look for those it lacks.
         fs::create_directories(dir_ / "look");
         write("look/inv_bar.svg", "<svg/>");
       },
       "look/btn_again.svg: missing (a package's look/ folder replaces the whole shared look)"},
  };
  // Cases may change the definition as well as the files, so a copy is kept to put back before
  // each one.
  const GameDefinition def = def_;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clearing comes before building, or art/, look/ or a folder named layout.txt from the last
    // case would remain. The test framework still makes its own SetUp and TearDown calls around
    // the whole body.
    TearDown();
    SetUp();
    def_ = def;
    // The rebuilt package must load before the change, so that the message below can only come
    // from that change. If it does not, the remaining cases would prove nothing and the test ends.
    ASSERT_EQ(load(), "");
    c.change();
    EXPECT_EQ(load(), dir_.string() + "/" + c.message);
  }
}

}  // namespace
}  // namespace engine
