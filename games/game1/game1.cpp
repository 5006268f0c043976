/*
 * Builds the whole definition of one escape game as plain data and returns it by value. Progress
 * travels through flag names: using an item, solving a dial puzzle or opening an examine view sets
 * a flag, and the same flag opens the next puzzle or switches a picture in a room. Scenes are
 * filled in before anything is appended to them, then come the navigation tables, the targets and
 * the clips. Field derivation runs last because it reads what those steps have put in.
 */
#include "games/game1/game1.h"

#include <string>
#include <vector>

#include "engine/kinds.h"

namespace games {

using engine::counted_rule;
using engine::DialSpec;
using engine::GameDefinition;
using engine::lock_to;
using engine::offers;
using engine::SceneKind;
using engine::sets;
using engine::single_rule;

GameDefinition game1() {
  GameDefinition d;
  d.name = "Game1";
  // The flow: the engine's default style (the fade, six slots, the delayed game over).
  d.theme.title = "The Study";
  d.theme.title_art = "art/title.svg";
  d.theme.ink = runtime::Color::rgb(0xefe2c6);
  d.theme.panel = runtime::Color::rgb(0x2a1a12);
  d.theme.trim = runtime::Color::rgb(0xc9a24a);
  d.theme.instructions =
      "You are locked in a wooden-panelled study. Tap what you see to look closer, tap items to "
      "put them in your bar, and drag them onto where they belong. Some things in the bar can be "
      "read: tap them. Dials open only once you have found their clue. Escape as fast as you can.";
  // The flags and counters the tables do not imply; each item's Taken and Hitted flags and the
  // sets' counters follow from the scenes, clips and rules below.
  for (int k = 1; k <= 3; ++k) d.fields.push_back({"clueseen" + std::to_string(k), false});
  // These are the solved flags of the three dial puzzles: 1 opens the strongbox, 2 the safe and 3
  // the dial box of room 2. The numbers must agree with the add_clip calls and the opened calls
  // below.
  for (int k = 1; k <= 3; ++k) d.fields.push_back({"coloropen" + std::to_string(k), false});
  d.fields.push_back({"tf2", false});

  // Rooms, close-ups and examine views; scenes 4 and 28 are never shown.
  d.scenes[1] = engine::room_scene(
      false, true,
      {{"star1", "star1"}, {"circle5", "circle5"}, {"rect3", "rect3"}, {"paper1", "paper1"}});
  // The two booleans agree with the arrow tables further down: p1 passes false, true and has only
  // a right arrow, while p2 and p3 pass true, false and have only a left one.
  d.scenes[2] =
      engine::room_scene(true, false, {{"rect1", "rect1"}, {"rect4", "rect4"}, {"star2", "star2"}});
  d.scenes[3] = engine::room_scene(
      true, false,
      {{"round2", "round2"}, {"cap1", "cap1"}, {"circle4", "circle4"}, {"rect2", "rect2"}});
  // The rooms draw their things as the close-ups leave them: pieces in their recesses once
  // placed, and a thing that gives an item drawn open, with the item in it until it is taken.
  // Drawers are drawn in two pictures, the item between them; doors in one, under the item.
  auto opened = [&d](int room, const std::string& thing, const std::vector<std::string>& flags,
                     const std::string& item, bool drawer = true) {
    // Every picture gets one entry per flag, so a thing filled by several pieces depends on all of
    // their flags. The cabinet with three pieces gets three entries each for cabinet_open,
    // cabinet_front and cabinet_circle1, plus the entry that hides circle1 once it is taken.
    std::vector<std::string> parts = {thing + "_open"};
    if (drawer) parts.push_back(thing + "_front");
    for (const std::string& part : parts) {
      for (const std::string& f : flags) d.scenes[room].shown_while.push_back({part, f});
    }
    for (const std::string& f : flags)
      d.scenes[room].shown_while.push_back({thing + "_" + item, f});
    // The false reverses the test: the item's picture shows only while its Taken flag is still
    // unset.
    d.scenes[room].shown_while.push_back({thing + "_" + item, item + "Taken", false});
  };
  // Adds one picture rule per piece and returns the pieces' flags, so that a call can be handed
  // straight to opened. With base "star" and count 2 on the plate it ties plate_star1 to
  // star1Hitted and plate_star2 to star2Hitted, then returns those two flags.
  auto placed = [&d](int room, const std::string& thing, const std::string& base, int count) {
    std::vector<std::string> flags;
    for (int n = 1; n <= count; ++n) {
      std::string piece = base + std::to_string(n);
      d.scenes[room].shown_while.push_back({thing + "_" + piece, piece + "Hitted"});
      flags.push_back(piece + "Hitted");
    }
    return flags;
  };
  // The returned flags are dropped here because the full frame gives no item; it reveals its code
  // through clueseen1 instead. These calls append to scenes 1 to 3, so they must stay after the
  // assignments above, which replace the whole scene.
  placed(1, "frame", "rect", 4);
  d.scenes[1].shown_while.push_back({"frame_code", "clueseen1"});
  opened(2, "cabinet", placed(2, "cabinet", "round", 3), "circle1");
  opened(2, "plate", placed(2, "plate", "star", 2), "circle3");
  opened(2, "dialbox", {"coloropen3"}, "round1");
  opened(3, "safe", {"coloropen2"}, "key1");
  opened(3, "strongbox", {"coloropen1"}, "round3");
  opened(3, "stand", placed(3, "stand", "circle", 5), "key3");
  opened(3, "toolbox", {"key1Hitted"}, "hammer1");
  opened(3, "cupboard", {"key2Hitted"}, "circle2", false);
  opened(3, "clock", {"ring1Hitted"}, "key2", false);
  d.scenes[3].shown_while.push_back({"plaster_open", "clueseen3"});
  d.scenes[4] = engine::close_up_scene();
  // Each item here must also be listed in the room_scene call of the room whose hotspot leads to
  // its close-up. For example, rect1 lies in p5, which hotspot 9 of p2 opens, so scene 2 lists it.
  const std::pair<int, const char*> scene_offers[] = {
      {5, "rect1"}, {6, "rect2"},  {7, "rect3"},  {8, "rect4"},    {11, "paper1"}, {16, "round2"},
      {18, "cap1"}, {21, "star1"}, {22, "star2"}, {24, "circle4"}, {25, "circle5"}};
  for (int k = 5; k <= 27; ++k) d.scenes[k] = engine::close_up_scene();
  // Runs after the loop that makes every close-up plain, since it replaces eleven of them; in the
  // other order the items would be lost.
  for (const auto& [k, item] : scene_offers) d.scenes[k] = engine::close_up_scene({item});
  d.scenes[28] = engine::close_up_scene();
  d.scenes[29].kind = SceneKind::Examine;
  // Having paper1 in the bar is not enough for the second dial puzzle: its clue flag is set on
  // entering this view.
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
  // Index 0 belongs to p1, 1 to p2 and 2 to p3. Each list repeats the destinations of that room's
  // hotspots, so a new close-up needs an entry in both tables.
  d.back_lists[0] = {3, 25, 7, 21, 11, 9};
  d.back_lists[1] = {22, 15, 5, 17, 27, 23, 8};
  d.back_lists[2] = {16, 20, 14, 12, 26, 18, 10, 13, 6, 19, 24};

  d.examine_views.push_back({"p29", {"paper1"}, "", ""});
  d.examine_views.push_back({"p30", {"cap1"}, "ring1Taken", "cap1"});
  d.examine_close_on_press = true;

  // The nine targets with their use rules.
  d.add_target(single_rule("p13", "anim2", "key1"), lock_to(8), offers({"hammer1"}));
  // Gives no item: clueseen3 is what lets the third dial puzzle open, and it also shows the broken
  // plaster in room 3.
  d.add_target(single_rule("p14", "anim3", "hammer1"), lock_to(50), sets("clueseen3"));
  d.add_target(single_rule("p19", "anim5", "ring1"), lock_to(44), offers({"key2"}));
  d.add_target(single_rule("p20", "anim6", "key2"), lock_to(15), offers({"circle2"}));
  d.add_target(single_rule("p27", "anim9", "key3"), lock_to(38), engine::ends_game());
  d.add_target(counted_rule("p9", "anim1", "rect", 4, "hittedNum1"), {}, sets("clueseen1"));
  d.add_target(counted_rule("p17", "anim4", "round", 3, "hittedNum2"), lock_to(7),
               offers({"circle1"}));
  d.add_target(counted_rule("p23", "anim7", "star", 2, "hittedNum3"), lock_to(7),
               offers({"circle3"}));
  // The five circles join nearly all the other chains: circle1 needs the three rounds, circle2
  // needs key2 and circle3 needs both stars, while circle4 and circle5 lie in close-ups. Their
  // reward, key3, is the one that ends the game at p27.
  d.add_target(counted_rule("p26", "anim8", "circle", 5, "hittedNum4"), lock_to(7),
               offers({"key3"}));

  // The three dial puzzles and the box in the cap.
  auto dial = [](std::vector<int> solution, const char* clue, const char* solved,
                 const char* removes, const char* item) {
    DialSpec s;
    // The length of the solution is the number of dials, so {4, 2, 1} makes a puzzle of three.
    s.solution = std::move(solution);
    s.clue = clue;
    s.solved = solved;
    s.removes = removes;
    s.lock = lock_to(7);
    s.work = offers({item});
    return engine::clip_kind(std::move(s));
  };
  d.add_clip("p10", "dial1", dial({3, 4, 2, 5}, "clueseen1", "coloropen1", "", "round3"));
  // The only dial puzzle that names an item to remove: the safe keeps paper1 when it hands over
  // key1.
  d.add_clip("p12", "dial2", dial({1, 2, 3, 4}, "clueseen2", "coloropen2", "paper1", "key1"));
  d.add_clip("p15", "dial3", dial({4, 2, 1}, "clueseen3", "coloropen3", "", "round1"));
  d.add_clip(
      "p30", "box1",
      engine::clip_kind(engine::TapSpec{"box2", true, "tf2", lock_to(22), offers({"ring1"})}));

  // This text is written by hand and not built from the tables, so moving an item or changing what
  // a puzzle gives means editing it too. The step order matters: the hammer of step 3 uncovers the
  // green code that step 4 relies on.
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
  // Must come after the last scene, clip and rule. Names such as rect1Hitted and circle1Taken are
  // used above but never declared by hand, and the state store treats an unknown field name as a
  // content error.
  engine::derive_fields(d);
  return d;
}

}  // namespace games
