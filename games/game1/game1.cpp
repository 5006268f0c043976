#include "games/game1/game1.h"

#include <string>
#include <vector>

#include "engine/clips.h"

namespace games {

using engine::GameDefinition;
using engine::SceneKind;
using engine::TargetClip;
using engine::UseRule;

namespace {

UseRule single(const std::string& scene, const std::string& target, const std::string& item) {
  UseRule r;
  r.kind = UseRule::Kind::Single;
  r.scene = scene;
  r.target = target;
  r.item = item;
  return r;
}

UseRule counted(const std::string& scene, const std::string& target, const std::string& base,
                int count, const std::string& counter) {
  UseRule r;
  r.kind = UseRule::Kind::CountedSet;
  r.scene = scene;
  r.target = target;
  r.item = base;
  r.count = count;
  r.counter = counter;
  return r;
}

// A one-piece target: done once its item is used; locked from frame 2 to `off`.
TargetClip one_piece(const std::string& item, int off) {
  TargetClip t;
  t.done_flag = item + "Hitted";
  t.lock_off = off;
  return t;
}

// A set target: done once its counter reaches the count; its slots show the placed pieces.
TargetClip set_of(const std::string& base, int count, const std::string& counter, int off) {
  TargetClip t;
  t.counter = counter;
  t.count = count;
  t.piece_base = base;
  t.pieces = count;
  t.lock_off = off;
  return t;
}

void add_fields(GameDefinition& d) {
  std::vector<std::string> taken = {"rect1",   "rect2",   "rect3",   "rect4",   "paper1", "round1",
                                    "round2",  "round3",  "cap1",    "star1",   "star2",  "circle1",
                                    "circle2", "circle3", "circle4", "circle5", "key1",   "key2",
                                    "key3",    "hammer1", "ring1"};
  for (const std::string& item : taken) d.fields.push_back({item + "Taken", false});
  std::vector<std::string> used = {"key1",    "key2",    "key3",    "hammer1", "ring1",
                                   "rect1",   "rect2",   "rect3",   "rect4",   "round1",
                                   "round2",  "round3",  "star1",   "star2",   "circle1",
                                   "circle2", "circle3", "circle4", "circle5"};
  for (const std::string& item : used) d.fields.push_back({item + "Hitted", false});
  for (int k = 1; k <= 4; ++k)
    d.fields.push_back({"hittedNum" + std::to_string(k), std::int64_t{0}});
  for (int k = 1; k <= 3; ++k) d.fields.push_back({"clueseen" + std::to_string(k), false});
  for (int k = 1; k <= 3; ++k) d.fields.push_back({"coloropen" + std::to_string(k), false});
  d.fields.push_back({"tf2", false});
}

}  // namespace

GameDefinition game1() {
  GameDefinition d;
  d.name = "Game1";
  // The flow: the engine's default style (the fade, six slots, the delayed game over).
  d.theme.title = "The Study";
  d.theme.title_art = "art/title.svg";
  d.theme.ink = runtime::Color::rgb(0xefe2c6);
  d.theme.instructions =
      "You are locked in a wooden-panelled study. Tap what you see to look closer, tap items to "
      "put them in your bar, and drag them onto where they belong. Some things in the bar can be "
      "read: tap them. Dials open only once you have found their clue. Escape as fast as you can.";
  add_fields(d);
  for (const char* id : {"button", "click", "collect", "catch", "drop", "dropfail", "bgsnd"}) {
    d.sounds[id] = std::string("sounds/") + id + ".wav";
  }

  // Rooms, close-ups and examine views; scenes 4 and 28 are never shown.
  d.scenes[1] = engine::room_scene(
      false, true,
      {{"star1", "star1"}, {"circle5", "circle5"}, {"rect3", "rect3"}, {"paper1", "paper1"}});
  d.scenes[2] =
      engine::room_scene(true, false, {{"rect1", "rect1"}, {"rect4", "rect4"}, {"star2", "star2"}});
  d.scenes[3] = engine::room_scene(
      true, false,
      {{"round2", "round2"}, {"cap1", "cap1"}, {"circle4", "circle4"}, {"rect2", "rect2"}});
  d.scenes[4] = engine::close_up_scene();
  const std::pair<int, const char*> offers[] = {
      {5, "rect1"}, {6, "rect2"},  {7, "rect3"},  {8, "rect4"},    {11, "paper1"}, {16, "round2"},
      {18, "cap1"}, {21, "star1"}, {22, "star2"}, {24, "circle4"}, {25, "circle5"}};
  for (int k = 5; k <= 27; ++k) d.scenes[k] = engine::close_up_scene();
  for (const auto& [k, item] : offers) d.scenes[k] = engine::close_up_scene({item});
  d.scenes[28] = engine::close_up_scene();
  d.scenes[29].kind = SceneKind::Examine;
  d.scenes[29].flags_on_entry = {"clueseen2"};
  d.scenes[30].kind = SceneKind::Examine;

  d.hotspots["p1"] = {{1, "p3"}, {2, "p25"}, {3, "p7"}, {4, "p21"}, {5, "p11"}, {6, "p9"}};
  d.hotspots["p2"] = {{7, "p22"},  {8, "p15"},  {9, "p5"}, {10, "p17"},
                      {11, "p27"}, {12, "p23"}, {13, "p8"}};
  d.hotspots["p3"] = {{14, "p16"}, {15, "p20"}, {16, "p14"}, {17, "p12"}, {18, "p26"}, {19, "p18"},
                      {20, "p10"}, {21, "p13"}, {22, "p6"},  {23, "p19"}, {24, "p24"}};
  d.right_arrows["p1"] = "p2";
  d.left_arrows["p2"] = "p1";
  d.left_arrows["p3"] = "p1";
  d.back_lists[0] = {3, 25, 7, 21, 11, 9};
  d.back_lists[1] = {22, 15, 5, 17, 27, 23, 8};
  d.back_lists[2] = {16, 20, 14, 12, 26, 18, 10, 13, 6, 19, 24};

  d.examine_views.push_back({"p29", {"paper1"}, "", ""});
  d.examine_views.push_back({"p30", {"cap1"}, "ring1Taken", "cap1"});
  d.examine_close_on_press = true;

  d.rules = {single("p13", "anim2", "key1"),
             single("p14", "anim3", "hammer1"),
             single("p19", "anim5", "ring1"),
             single("p20", "anim6", "key2"),
             single("p27", "anim9", "key3"),
             counted("p9", "anim1", "rect", 4, "hittedNum1"),
             counted("p17", "anim4", "round", 3, "hittedNum2"),
             counted("p23", "anim7", "star", 2, "hittedNum3"),
             counted("p26", "anim8", "circle", 5, "hittedNum4")};

  TargetClip anim2 = one_piece("key1", 8);
  anim2.offer = "hammer1";
  TargetClip anim3 = one_piece("hammer1", 50);
  anim3.sets = "clueseen3";
  TargetClip anim5 = one_piece("ring1", 44);
  anim5.offer = "key2";
  TargetClip anim6 = one_piece("key2", 15);
  anim6.offer = "circle2";
  TargetClip anim9 = one_piece("key3", 38);
  anim9.ends_game = true;
  TargetClip anim1 = set_of("rect", 4, "hittedNum1", 0);
  anim1.sets = "clueseen1";
  TargetClip anim4 = set_of("round", 3, "hittedNum2", 7);
  anim4.offer = "circle1";
  TargetClip anim7 = set_of("star", 2, "hittedNum3", 7);
  anim7.offer = "circle3";
  TargetClip anim8 = set_of("circle", 5, "hittedNum4", 7);
  anim8.offer = "key3";
  d.clips["anim1"] = engine::target_clip(anim1);
  d.clips["anim2"] = engine::target_clip(anim2);
  d.clips["anim3"] = engine::target_clip(anim3);
  d.clips["anim4"] = engine::target_clip(anim4);
  d.clips["anim5"] = engine::target_clip(anim5);
  d.clips["anim6"] = engine::target_clip(anim6);
  d.clips["anim7"] = engine::target_clip(anim7);
  d.clips["anim8"] = engine::target_clip(anim8);
  d.clips["anim9"] = engine::target_clip(anim9);
  d.clips["dial1"] = engine::dial_puzzle({{3, 4, 2, 5}, "clueseen1", "coloropen1", "", "round3"});
  d.clips["dial2"] =
      engine::dial_puzzle({{1, 2, 3, 4}, "clueseen2", "coloropen2", "paper1", "key1"});
  d.clips["dial3"] = engine::dial_puzzle({{4, 2, 1}, "clueseen3", "coloropen3", "", "round1"});
  d.clips["box1"] = engine::tap_box({"box2", "tf2", "ring1"});
  d.clips["closebtn"] = engine::close_button;

  d.walkthrough =
      "The way out of the study, step by step.\n\n"
      "1. Collect the four square tiles: in the desk drawer (first room), in the chest and in the "
      "plant pot (second room), and on the little tray on the shelf (third room, through the "
      "archway of the first room). Put all four into the tile frame on the wall of the first "
      "room: it shows the red code.\n\n"
      "2. Take the folded paper from the books on the desk and tap it in your bar: it shows the "
      "amber code. Set the amber dials of the brass safe on the shelf of the third room to it: "
      "the safe keeps the paper and gives you a red key.\n\n"
      "3. Use the key on the padlocked toolbox under the desk of the third room: take the "
      "hammer. Use the hammer on the cracked plaster of the side wall: it shows the green "
      "code.\n\n"
      "4. Set the red dials of the strongbox on the lower shelf of the third room to the red code, "
      "and the green dials of the box on the wall of the second room to the green code: each "
      "gives a disc. Take the third disc from the jar on the shelf of the third room and put "
      "all three into the disc cabinet of the second room: it gives a red ring.\n\n"
      "5. Take the stars from the foot of the globe (first room) and from the bookcase (second "
      "room) and put both on the star plate of the second room: it gives a green ring.\n\n"
      "6. Take the cap from the hooks of the third room, tap it in your bar and tap the lid of "
      "the little box inside: take the finger ring, then close the cap. Put the finger ring "
      "into the crest of the mantel clock on the shelf: take the key it gives and use it on "
      "the cupboard beside the clock: an amber ring.\n\n"
      "7. Take the violet ring from the vase (first room) and the blue one from the desk lamp "
      "(third room). Put all five rings on the ring stand on the desk of the third room: it "
      "gives the last key. Use it on the exit door of the second room.";
  return d;
}

}  // namespace games
