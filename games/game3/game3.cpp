/*
 * Builds the whole third game as one table of data and hands it back by value; nothing is played
 * here. Scenes are keyed by number, and the other tables reach them as "p" and that number, so
 * scene 15 is "p15". Flags, named by plain strings, join the parts: a target, clip or scene entry
 * sets one, and a dial names it as its clue or a room shows a picture while it is set. Items chain
 * the puzzles in the same way, each solved one offering what a later one uses. The tables are
 * filled first, and the engine derives the remaining fields from them at the end.
 */
#include "games/game3/game3.h"

#include <string>
#include <vector>

#include "engine/kinds.h"
#include "engine/places.h"

namespace games {

using engine::counted_rule;
using engine::DialSpec;
using engine::GameDefinition;
using engine::InputLock;
using engine::lock_to;
using engine::offers;
using engine::SceneKind;
using engine::sets;
using engine::single_rule;

namespace {

// A dial puzzle whose solving offers its one item on its finished frame.
std::shared_ptr<engine::ClipKind> dial(std::vector<int> solution, const char* clue,
                                       const char* solved, const char* removes, InputLock lock,
                                       const char* item) {
  // The clue is the flag that another part of the game sets when the code has been seen, and
  // solved is the flag that the rooms watch to show the lock open. Both are matched by spelling,
  // so a new name must also be declared among the fields.
  DialSpec s;
  s.solution = std::move(solution);
  s.clue = clue;
  s.solved = solved;
  s.removes = removes;
  s.lock = lock;
  s.work = offers({item});
  return engine::clip_kind(std::move(s));
}

}  // namespace

GameDefinition game3() {
  GameDefinition d;
  d.name = "Game3";
  // The flow: the instructions go on at once, without the fade, once their button is wired.
  d.flow.next_with_fade = false;
  d.theme.title = "The Cellar";
  d.theme.title_art = "art/title.svg";
  d.theme.ink = runtime::Color::rgb(0xe9e5d0);
  d.theme.panel = runtime::Color::rgb(0x1c2a25);
  d.theme.trim = runtime::Color::rgb(0x519872);
  d.theme.instructions =
      "The door of the garden cellar has fallen shut behind you. Tap what you see to look "
      "closer, tap items to put them in your bar, and drag them onto where they belong. Some "
      "things in the bar can be looked at: tap them. Each lock of dials opens on the code of its "
      "colour and its sign: read what its clue shows. Get back out into the garden as fast as you "
      "can.";
  // The flags the tables do not imply; each item's Taken and Hitted flags and the sets' counters
  // follow from the scenes, clips and rules below.
  d.fields.push_back({"stone2Hitted", false});
  for (int k = 1; k <= 5; ++k) d.fields.push_back({"clueseen" + std::to_string(k), false});
  // These follow the number of the clue, not of the dial clip: dial2 reads clueseen1 and sets
  // coloropen1, while dial1 reads clueseen5 and sets coloropen5.
  for (int k = 1; k <= 5; ++k) d.fields.push_back({"coloropen" + std::to_string(k), false});
  d.fields.push_back({"tf2", false});
  d.fields.push_back({"bag1Hitted", false});

  // Rooms, close-ups and examine views; scenes 4 and 27 are never shown.
  d.scenes[1] =
      engine::room_scene(false, true, {{"cap1", "cap1"}, {"round2", "round2"}, {"rect2", "rect2"}});
  // The two booleans agree with the arrow tables below: the first room has only a right arrow,
  // this one only a left arrow, and the third room neither.
  d.scenes[2] = engine::room_scene(
      true, false, {{"round3", "round3"}, {"round4", "round4"}, {"rect3", "rect3"}});
  d.scenes[3] = engine::room_scene(false, false, {{"ring1", "ring1"}, {"rect4", "rect4"}});
  // The niche behind the carved face opens once the stone sits in its eye, which shows it there.
  d.scenes[3].shown_while = {
      {"hit22", "stone1Hitted", true}, {"b", "stone1Hitted", true}, {"eye", "stone1Hitted", true}};
  // With no arrows, the third room needs this link to get back to the second, which leads here
  // through its hotspot 11.
  d.scenes[3].links = {{"hitg", "p2"}};
  // What the close-ups change shows in their rooms once done: opened things, placed pieces.
  d.scenes[1].shown_while = {{"satchel_open", "bag1Hitted", true},
                             {"cupboard_open", "ring1Hitted", true},
                             {"chest_open", "coloropen4", true}};
  // Each disc has its own flag, so the wheel shows the discs placed so far and does not wait for
  // all four.
  for (int k = 1; k <= 4; ++k) {
    const std::string n = std::to_string(k);
    d.scenes[1].shown_while.push_back({"wheel" + n, "round" + n + "Hitted", true});
  }
  d.scenes[2].shown_while = {{"cabinet_open", "coloropen1", true},
                             {"locker_open", "coloropen2", true},
                             {"stand_open", "plate1Hitted", true}};
  // From here on the third room's list must be appended to: assigning it again would drop the
  // three niche entries set above.
  d.scenes[3].shown_while.push_back({"strongbox_open", "coloropen3", true});
  // The strongbox's hook stays empty once it has opened: its picture draws no lantern, as the
  // strongbox keeps one only if the bar held it.
  d.scenes[3].shown_while.push_back({"lantern_hung", "coloropen3", true});
  d.scenes[3].shown_while.push_back({"box_open", "tf2", true});
  // The stone box in the niche shows its code once open; the tile frame its drawer out once the
  // disc in it is taken.
  d.scenes[3].shown_while.push_back({"niche_open", "coloropen5", true});
  d.scenes[3].shown_while.push_back({"frame_open", "round1Taken", true});
  for (int k = 1; k <= 5; ++k) {
    const std::string n = std::to_string(k);
    d.scenes[3].shown_while.push_back({"tile" + n, "rect" + n + "Hitted", true});
  }
  // Every close-up starts plain. This loop must run before the next one and before the entry flag
  // of scene 19, as assigning a scene again replaces what it held.
  for (int k = 4; k <= 27; ++k) d.scenes[k] = engine::close_up_scene();
  // Each close-up here holds one item lying about, and the room that leads to it names the same
  // item: scene 17 offers cap1, and scene 1 lists cap1.
  const std::pair<int, const char*> scene_offers[] = {
      {17, "cap1"},   {20, "rect2"},  {21, "rect3"},  {22, "rect4"},
      {23, "round2"}, {24, "round3"}, {25, "round4"}, {26, "ring1"}};
  for (const auto& [k, item] : scene_offers) d.scenes[k] = engine::close_up_scene({item});
  // Looking at this close-up is enough to set the clue flag of dial1; the other four clue flags
  // come from a target or clip.
  d.scenes[19].flags_on_entry = {"clueseen5"};
  for (int k = 28; k <= 30; ++k) d.scenes[k].kind = SceneKind::Examine;

  // Hotspot numbers run on from room to room, 1 to 23. The pages of each room match its back list
  // below, in the same order, so a close-up that moves to another room has to move in both.
  d.hotspots["p1"] = {{1, "p15"}, {2, "p17"}, {3, "p23"}, {4, "p14"},
                      {5, "p10"}, {6, "p20"}, {7, "p16"}};
  d.hotspots["p2"] = {{8, "p24"}, {9, "p11"},  {10, "p9"}, {11, "p3"}, {12, "p25"},
                      {13, "p8"}, {14, "p19"}, {15, "p7"}, {16, "p21"}};
  d.hotspots["p3"] = {{17, "p18"}, {18, "p13"}, {19, "p12"}, {20, "p22"},
                      {21, "p5"},  {22, "p6"},  {23, "p26"}};
  d.right_arrows["p1"] = "p2";
  d.left_arrows["p2"] = "p1";
  // Index 0 is the first room. The second list also holds 3, since the third room is entered from
  // the second.
  d.back_lists[0] = {15, 17, 23, 14, 10, 20, 16};
  d.back_lists[1] = {24, 11, 9, 3, 25, 8, 19, 7, 21};
  d.back_lists[2] = {18, 13, 12, 22, 5, 6, 26};

  d.examine_views.push_back({"p28", {"tor1"}, "", ""});
  // The flag belongs to what the view's own target offers: board1 on p29 offers key1, and board2
  // on p30 offers circle1.
  d.examine_views.push_back({"p29", {"axe1"}, "key1Taken", "axe1"});
  d.examine_views.push_back({"p30", {"cap1"}, "circle1Taken", "cap1"});
  d.examine_close_on_press = true;

  // The eight targets with their use rules.
  d.add_target(single_rule("p5", "anim1", "stone1"), lock_to(43), sets("stone2Hitted"));
  d.add_target(single_rule("p8", "anim2", "key1"), lock_to(45), engine::ends_game());
  d.add_target(single_rule("p9", "anim3", "plate1"), lock_to(32), sets("clueseen2"));
  d.add_target(single_rule("p10", "anim4", "ring1"), lock_to(59), offers({"rect5"}));
  // The last steps run against the order of these lines: knife1 on p30 gives circle1, circle1 here
  // gives key1, and key1 on p8 ends the game.
  d.add_target(single_rule("p29", "board1", "circle1"), lock_to(60), offers({"key1"}));
  d.add_target(single_rule("p30", "board2", "knife1"), lock_to(31), offers({"circle1"}));
  // The prefix and the count name the items rect1 to rect5. Three lie in close-ups, rect1 comes
  // from dial4 and rect5 from the ring1 target. The disc offered here is one of the four that the
  // next target counts, so the tiles must be done before the wheel can be.
  d.add_target(counted_rule("p13", "anim5", "rect", 5, "hittedNum1"), lock_to(14),
               offers({"round1"}));
  d.add_target(counted_rule("p14", "anim6", "round", 4, "hittedNum2"), lock_to(14),
               offers({"axe1"}));

  // The five dial puzzles, the little box on the barrel, the satchel and the tablet in the niche.
  d.add_clip("p6", "dial1",
             dial({1, 3, 4, 2, 4}, "clueseen5", "coloropen5", "", lock_to(14), "knife1"));
  d.add_clip("p7", "dial2",
             dial({6, 8, 3, 5}, "clueseen1", "coloropen1", "", lock_to(9), "plate1"));
  d.add_clip("p11", "dial3",
             dial({3, 4, 1, 2}, "clueseen2", "coloropen2", "", lock_to(14), "tor1"));
  // The only dial that names an item to remove: tor1, which dial3 offers.
  d.add_clip("p18", "dial4",
             dial({5, 4, 3, 2}, "clueseen3", "coloropen3", "tor1", lock_to(14), "rect1"));
  d.add_clip("p16", "dial5", dial({2, 2, 2}, "clueseen4", "coloropen4", "", lock_to(14), "stone1"));
  d.add_clip(
      "p12", "box1",
      engine::clip_kind(engine::TapSpec{"box2", true, "tf2", lock_to(9), sets("clueseen3")}));
  // The satchel's bag puzzle: two rings of four slots sharing slots 3 and 4.
  engine::RotationSpec bag;
  // Entry by entry, the slot where pieces 1 to 6 start: piece 1 in slot 3, piece 2 in slot 6, and
  // so on. It is solved when piece n sits in slot n.
  bag.start = {3, 6, 2, 1, 5, 4};
  // Each path lists where a tap sends a piece, with the first slot repeated to close the ring: 1
  // to 4, 4 to 3, 3 to 2, 2 to 1. One tap on the first ring turns the start into 2, 6, 1, 4, 5, 3.
  // The walkthrough's taps, first ring once, second three times, first, second, end at 1, 2, 3, 4,
  // 5, 6.
  bag.rings = {{{1, 4, 3, 2, 1}, {"c1", "c2"}}, {{3, 6, 5, 4, 3}, {"c3", "c4"}}};
  bag.solved = "bag1Hitted";
  bag.lock = lock_to(9);
  bag.work = sets("clueseen4");
  d.add_clip("p15", "bag1", engine::clip_kind(std::move(bag)));
  // Shares its page with dial1 but waits for the stone target on p5, whose flag reveals it;
  // showing it then sets the clue flag of dial2.
  d.add_clip("p6", "tablet.clue1", engine::shown_by_flag("stone2Hitted", sets("clueseen1")));

  // The codes and the satchel's taps are written out again here, so a changed solution or start
  // needs its step changed too: {3, 4, 1, 2} of dial3 is the 3 4 1 2 of step 4.
  d.walkthrough =
      "The way out of the cellar, step by step.\n\n"
      "1. Gather what lies about. First room: the cap on the stool, the amber disc in the "
      "flowerpot and the amber tile on the crate. Second room: the green disc on the barrel, "
      "the blue disc in the basket and the green tile on the jar shelf. Third room (down the "
      "archway of the second room; the stairs lead back up): the blue tile in the wine rack and "
      "the finger ring hanging from the root.\n\n"
      "2. Open the satchel on the peg of the first room: tap the pieces on its top left and "
      "bottom middle spots to turn their rings until every piece sits on its own number (top "
      "left once, bottom middle three times, top left, bottom middle). Its pocket opens on a card "
      "of three sprigs of two leaves: the green code 2 2 2. Set the green tumblers of the oak "
      "chest (it bears the leaf) to it: take the green stone.\n\n"
      "3. Put the stone into the empty eye of the carved face in the third room. The slab "
      "beside it slides away: in the niche the tablet shows the amber sun and four panels of two "
      "groups of pips to add, 2 + 4, 5 + 3, 1 + 2 and 4 + 1: the amber code 6 8 3 5.\n\n"
      "4. Set the amber sliders of the wooden box on the wall of the second room (it bears the "
      "sun) to 6 8 3 5: take the plate. Put it on the stand below it: the panel lifts on four "
      "tubes of blue water, filled to the scale's lines of 3, 4, 1 and 2 marks. Set the blue "
      "wheels of the big padlock on the locker to 3 4 1 2: take the lantern.\n\n"
      "5. Third room: tap the lid of the little box on the barrel: four iron tiles of red "
      "diamonds, read from the largest to the smallest as the lid shows: 5, 4, 3 and 2. Set the "
      "red drums behind the iron plate of the strongbox to 5 4 3 2: it keeps the lantern "
      "if you carry it and gives a red tile.\n\n"
      "6. Put the finger ring on the little wall cupboard of the first room: take the violet "
      "tile. Put all five tiles into the tile frame of the third room: take the red disc "
      "it gives. Put all four discs into the stone wheel of the first room: take the axe.\n\n"
      "7. The chalkboard of the second room draws the stone box of the niche with the violet "
      "moon; follow the chalk line from each of its five wheels to its strokes: 1, 3, 4, 2 and "
      "4. Set the violet stone wheels in the niche of the third room to 1 3 4 2 4 (the first "
      "stays on 1): take the knife.\n\n"
      "8. Tap the cap in your bar and cut its lining with the knife: take the red ring, close "
      "the cap. Tap the axe in your bar and put the ring on the end of its handle: take the "
      "key, close the axe. Use the key on the garden door at the top of the steps in the second "
      "room.";
  // Must come after every table is filled: flags such as key1Taken and the counter hittedNum1 are
  // used above but never declared there, and a rule added after this call would not be counted.
  engine::derive_fields(d);
  return d;
}

}  // namespace games
