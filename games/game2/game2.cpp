#include "games/game2/game2.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/kinds.h"
#include "engine/places.h"

namespace games {

using engine::DialSpec;
using engine::flagged_rule;
using engine::GameDefinition;
using engine::lock_to;
using engine::offers;
using engine::SceneKind;
using engine::single_rule;

namespace {

// A dial puzzle of the workshop: dials `b1` .. set to `solution` open it once its clue is seen.
std::shared_ptr<engine::ClipKind> dial_puzzle(std::vector<int> solution, const char* clue,
                                              const char* solved, std::vector<std::string> items) {
  DialSpec s;
  s.prefix = "b";
  s.solution = std::move(solution);
  s.clue = clue;
  s.solved = solved;
  s.lock = {2, 0};
  s.work = offers(std::move(items));
  return engine::clip_kind(std::move(s));
}

// A clip tapped open once on itself.
std::shared_ptr<engine::ClipKind> tap_clip(const char* flag, std::vector<std::string> items) {
  return engine::clip_kind(engine::TapSpec{"", false, flag, {2, 0}, offers(std::move(items))});
}

constexpr const char* kWalkthrough =
    "The way out of the workshop, step by step.\n\n"
    "1. The codes: each dial box opens with the card of its own colour, which shows a little "
    "picture of the box. In the first room the red card left of the locker has nuts to count "
    "under three red wheels: 6 3 2; the amber card beside the red box a chart of two bars: 5 3. "
    "In the second room (the arrow on the right) the green chalkboard at the top draws a padlock "
    "whose rings carry a circle, a triangle and a square, each pointing at a mark of a rule: "
    "1 7 4; the blue card on the little shelf four gauges: 3 2 4 2.\n\n"
    "2. Take the red gear from the pegboard of the first room. In the second room tap the "
    "violet tin below the little shelf: take the amber gear. Tap the red gear in your bar and "
    "drag the amber gear onto its hub: take the green gear and close the view. Put the green "
    "gear on the empty axle of the gear machine (right of the steel door): the green key.\n\n"
    "3. Take the red-handled screw from the jar on the little shelf and put it into the vice "
    "on the bench of the first room: the red key. Use it on the steel door of the second room "
    "and go through into the third room.\n\n"
    "4. Third room: the green key opens the green cash box on the table (a blue coin). The "
    "violet poster on the right draws a way round a keypad from its dark key, 7 6 3 4: set the "
    "violet keypad safe on the floor to it for a "
    "green star and the amber key. The chart under the button box shows the buttons' order: "
    "press red, amber, green, blue, violet for a green coin. The red coin lies on the stool.\n\n"
    "5. The sliding tiles: move the four tiles with the orange quarters into the four framed "
    "middle cells, as the card beside the panel shows, with the cell left of the bottom-right "
    "corner empty: a blue rod. The amber key opens the locker of the first room (a green rod); "
    "the red rod stands in the bucket under the bench and the red dial box gives an amber one. "
    "The four rods go into the rack on the left of the third room: the red paper.\n\n"
    "6. The blue dial box of the second room gives an amber coin. The four coins go into the "
    "coin box right of the steel door: the green paper.\n\n"
    "7. Tap the blue paint can right of the door: a mallet. Knock the mortar block on the left "
    "with it: a green stone. The green dial box gives an amber stone. The hammer hangs on the "
    "hook of the third room: break the nailed crate under the bench of the first room with it "
    "for a red stone. The three stones go into the stone plate of the first room: a red "
    "star.\n\n"
    "8. The amber dial box of the second room gives an amber star. The three stars go on the "
    "star board of the third room: the amber paper.\n\n"
    "9. Take the parcel from the high shelf of the first room and the knife from the cutting "
    "mat of the second room. Tap the parcel in your bar and drag the knife onto its string: "
    "take the blue paper. The four papers go on the drafting board of the first room: the "
    "blueprint, which you can look at in your bar.\n\n"
    "10. The ring machine in the corner of the third room: pull the lever of the power box "
    "beside the rings. Every numbered disc belongs on the hole of its number, and each ring's "
    "discs sit one place round. Tap 1 to send its disc to the middle hole, then 2, 3, 4, 5 "
    "and 6, each disc slides back one place, and tap the middle hole; do the same on the right "
    "ring with 7 to 12. The machine opens on daylight.";

}  // namespace

GameDefinition game2() {
  GameDefinition d;
  d.name = "Game2";
  // The flow: no fade, the instructions' next at once, the game over at once with no more-games
  // link, four slots in the bar; hotspots go by their numbers and examine views close on a click.
  d.flow.fade = false;
  d.flow.next_with_fade = false;
  d.flow.gameover_delayed = false;
  d.flow.visible_slots = 4;
  d.hotspots_by_number = true;
  d.examine_close_on_press = false;
  d.theme.title = "The Workshop";
  d.theme.title_art = "art/title.svg";
  d.theme.ink = runtime::Color::rgb(0xe8f1f5);
  d.theme.panel = runtime::Color::rgb(0x1b2737);
  d.theme.trim = runtime::Color::rgb(0xf2a541);
  d.theme.instructions =
      "You are locked in a blue-grey workshop. Tap what you see to look closer, tap items to put "
      "them in your bar, and drag them onto where they belong. Some things in the bar can be "
      "looked at: tap them. A dial box opens only once you have found the card of its colour. "
      "Get the ring machine going to get out, as fast as you can.";

  // The flags the tables do not imply: the clues seen, and what each puzzle sets once solved.
  for (const char* f :
       {"clueseen1", "clueseen2", "clueseen4", "clueseen5", "clueseen6", "clueseen7",
        "needle1Taken", "lockOpen5", "blade2Hitted", "stick10Hitted", "stick7Hitted", "box6Taken",
        "can13Hitted", "can15Hitted", "can19Hitted", "can20Hitted", "coloropen6"}) {
    d.fields.push_back({f, false});
  }

  // The three rooms, with the pictures of the items lying in their close-ups.
  d.scenes[1] = engine::room_scene(
      false, true, {{"stick1", "stick1"}, {"shape1", "shape1"}, {"piece1", "piece1"}});
  d.scenes[2] = engine::room_scene(true, false, {{"screw1", "screw1"}, {"knife1", "knife1"}});
  // The steel door: hit16 lies over it while it is shut.
  d.scenes[2].shown_while.push_back({"hit16", "key1Hitted", false});
  d.scenes[3] = engine::room_scene(true, false, {{"hammer1", "hammer1"}, {"coin1", "coin1"}});
  // What opens in a close-up shows open in its room: each such thing has a shut and an open
  // picture under its hotspot. A set's target opens once its last piece made its item, so the
  // open picture follows that item's pickup, and each placed piece shows on its own.
  struct Opens {
    int room;
    const char* thing;
    const char* flag;
  };
  const Opens opened[] = {{1, "vice", "screw1Hitted"},     {1, "locker", "key2Hitted"},
                          {1, "crate", "hammer1Hitted"},   {1, "plate", "star1Taken"},
                          {1, "dialbox", "needle1Taken"},  {2, "dialbox2", "lockOpen5"},
                          {2, "dialbox3", "blade2Hitted"}, {2, "dialbox4", "stick10Hitted"},
                          {2, "mortar", "hammer2Hitted"},  {2, "coinbox", "pap3Taken"},
                          {2, "gears", "shape3Hitted"},    {2, "paintcan", "can15Hitted"},
                          {2, "tin", "can13Hitted"},       {3, "rack", "pap1Taken"},
                          {3, "cashbox", "key3Hitted"},    {3, "starboard", "pap2Taken"},
                          {3, "safe", "stick7Hitted"},     {3, "buttons", "box6Taken"},
                          {3, "tiles", "can20Hitted"},     {3, "machine", "can19Hitted"}};
  for (const Opens& o : opened) {
    d.scenes[o.room].shown_while.push_back({std::string(o.thing) + "_shut", o.flag, false});
    d.scenes[o.room].shown_while.push_back({std::string(o.thing) + "_open", o.flag, true});
  }
  const std::pair<int, std::pair<const char*, int>> placed[] = {
      {1, {"stone", 3}}, {1, {"pap", 4}}, {2, {"coin", 4}}, {3, {"stick", 4}}, {3, {"star", 3}}};
  for (const auto& [room, set] : placed) {
    for (int n = 1; n <= set.second; ++n) {
      const std::string piece = set.first + std::to_string(n);
      d.scenes[room].shown_while.push_back({"pic_" + piece, piece + "Hitted", true});
    }
  }
  for (int k = 4; k <= 38; ++k) d.scenes[k] = engine::close_up_scene();
  const std::pair<int, const char*> scene_offers[] = {
      {4, "piece1"},  {11, "shape1"},  {12, "stick1"}, {23, "knife1"},
      {24, "screw1"}, {34, "hammer1"}, {35, "coin1"}};
  for (const auto& [k, item] : scene_offers) d.scenes[k] = engine::close_up_scene({item});
  const std::pair<int, const char*> clue_scenes[] = {{13, "clueseen4"}, {14, "clueseen1"},
                                                     {25, "clueseen6"}, {26, "clueseen2"},
                                                     {36, "clueseen5"}, {37, "clueseen7"}};
  for (const auto& [k, flag] : clue_scenes) d.scenes[k].flags_on_entry = {flag};
  for (int k = 39; k <= 41; ++k) d.scenes[k].kind = SceneKind::Examine;

  // Hotspot N leads to "p" + (N + 3); the arrows; the back lists hold each room's close-ups.
  d.right_arrows["p1"] = "p2";
  d.left_arrows["p2"] = "p1";
  d.left_arrows["p3"] = "p2";
  const int first[] = {4, 15, 28};
  const int last[] = {14, 27, 38};
  for (int r = 0; r < 3; ++r) {
    for (int k = first[r]; k <= last[r]; ++k) d.back_lists[r].push_back(k);
  }

  d.examine_views.push_back({"p39", {"piece1"}, "pap4Taken", "piece1"});
  d.examine_views.push_back({"p40", {"shape1"}, "shape3Taken", "shape1"});
  d.examine_views.push_back({"p41", {"paper2"}, "", ""});

  // The fourteen targets with their use rules.
  d.add_target(single_rule("p5", "screw1hit_mc", "screw1"), {}, offers({"key1"}));
  d.add_target(single_rule("p6", "key2hit_mc", "key2"), {}, offers({"stick3"}));
  d.add_target(single_rule("p7", "hammer1hit_mc", "hammer1"), lock_to(44), offers({"stone1"}));
  d.add_target(flagged_rule("p8", "stonehit_mc", "stone", 3), {}, offers({"star1"}));
  d.add_target(flagged_rule("p10", "paphit_mc", "pap", 4), {}, offers({"paper2"}));
  d.add_target(single_rule("p17", "hammer2hit_mc", "hammer2"), lock_to(36), offers({"stone3"}));
  d.add_target(single_rule("p19", "key1hit_mc", "key1"), {}, engine::way_to("anb", "p3"));
  d.add_target(flagged_rule("p20", "coinhit_mc", "coin", 4), {}, offers({"pap3"}));
  d.add_target(single_rule("p21", "shape3hit_mc", "shape3"), lock_to(75), offers({"key3"}));
  d.add_target(flagged_rule("p28", "stickhit_mc", "stick", 4), {}, offers({"pap1"}));
  d.add_target(single_rule("p29", "key3hit_mc", "key3"), {}, offers({"coin4"}));
  d.add_target(flagged_rule("p30", "starhit_mc", "star", 3), {}, offers({"pap2"}));
  d.add_target(single_rule("p39", "knife1hit_mc", "knife1"), lock_to(55), offers({"pap4"}));
  d.add_target(single_rule("p40", "shape2hit_mc", "shape2"), {}, offers({"shape3"}));
  // The steel door seen from room 2 rests shut or open by the same flag.
  d.add_clip("p2", "door_mc", engine::shown_by_flag("key1Hitted", engine::way_to("anb", "p3")));

  // The five dial puzzles, the button box and the three clips tapped open.
  d.add_clip("p9", "dial1", dial_puzzle({6, 3, 2}, "clueseen1", "needle1Taken", {"stick2"}));
  d.add_clip("p15", "dial2", dial_puzzle({5, 3}, "clueseen4", "lockOpen5", {"star2"}));
  d.add_clip("p16", "dial3", dial_puzzle({1, 7, 4}, "clueseen2", "blade2Hitted", {"stone2"}));
  d.add_clip("p18", "dial4", dial_puzzle({3, 2, 4, 2}, "clueseen6", "stick10Hitted", {"coin2"}));
  d.add_clip("p31", "dial5",
             dial_puzzle({7, 6, 3, 4}, "clueseen5", "stick7Hitted", {"star3", "key2"}));
  d.add_clip("p32", "order1",
             engine::clip_kind(engine::OrderSpec{
                 "b", 5, "clueseen7", "box6Taken", {2, 0}, offers({"coin3"}), "on"}));
  d.add_clip("p22", "can15", tap_clip("can15Hitted", {"hammer2"}));
  d.add_clip("p27", "can13", tap_clip("can13Hitted", {"shape2"}));
  d.add_clip("p38", "can19", tap_clip("can19Hitted", {}));

  // The sliding tiles: the four quarter tiles into the four framed middle cells, the cell left of
  // the bottom-right corner empty. The cells run along the rows, but on the bottom row the last
  // two swap places.
  engine::TileSpec tiles;
  tiles.neighbours = {{2, 5},      {1, 3, 6},      {2, 4, 7},       {3, 8},
                      {1, 6, 9},   {2, 5, 7, 10},  {3, 6, 8, 11},   {4, 7, 12},
                      {5, 10, 13}, {6, 9, 11, 14}, {7, 10, 12, 16}, {8, 11, 15},
                      {9, 14},     {10, 13, 16},   {12, 16},        {11, 14, 15}};
  tiles.marks = {0, 0, 0, 0, 0, 1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 5};
  tiles.solution = {0, 0, 3, 0, 0, 0, 0, 0, 1, 0, 2, 0, 4, 0, 0};
  tiles.solved = "can20Hitted";
  tiles.work = offers({"stick4"});
  d.add_clip("p33", "tiles1", engine::clip_kind(std::move(tiles)));

  // The ring machine: two rings of six holes round a middle hole next to all twelve, dark until
  // the power is on; solved once every disc lies on its own hole with the power on, it opens the
  // way out.
  engine::RingSpec rings;
  rings.count = 12;
  rings.neighbours = {{6, 2, 13},  {1, 3, 13}, {2, 4, 13},  {3, 5, 13},  {4, 6, 13},   {1, 5, 13},
                      {8, 12, 13}, {7, 9, 13}, {8, 10, 13}, {9, 11, 13}, {10, 12, 13}, {7, 11, 13}};
  rings.neighbours.push_back({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  rings.gate = "can19Hitted";
  rings.dark = "dark";
  rings.solved = "coloropen6";
  rings.lock = lock_to(50);
  rings.work = engine::ends_game();
  rings.work.end_delay = 0;
  d.add_clip("p38", "rings1", engine::clip_kind(std::move(rings)));

  d.walkthrough = kWalkthrough;
  engine::derive_fields(d);
  return d;
}

}  // namespace games
