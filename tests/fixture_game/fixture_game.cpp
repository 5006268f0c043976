#include "tests/fixture_game/fixture_game.h"

#include <algorithm>
#include <string>

#include "engine/kinds.h"

namespace {

constexpr const char* kWalkthrough =
    "You wake in a small attic study. Find the way out.\n"
    "\n"
    "1. In the first room, tap the drawer of the cabinet on the left. It holds a red star, an "
    "amber star and a folded note. Tap each of them to put it in your bar.\n"
    "2. Drag the red star from the bar onto its red recess on the star board, and the amber star "
    "onto the amber one. The board glows and its brass hatch rolls up: take the green gem from "
    "the hollow.\n"
    "3. Tap the note in the bar to read it. It shows a big 3 beside a little violet dial. Close "
    "the note with the button at its top right.\n"
    "4. Go back, then take the arrow on the right into the second room. Tap the little box on "
    "the shelf.\n"
    "5. Tap the violet dial twice so that it shows 3. Its tray opens: take the blue gem.\n"
    "6. Drag the green gem onto the green socket of the box and the blue gem onto the blue one. "
    "The lid lifts: take the key with the red bow.\n"
    "7. Go back, take the arrow on the left to the first room and tap the door. Drag the key onto "
    "the door: it unlocks, swings open, and you are out.\n"
    "\n"
    "Tips: the clock counts while you play and stops while the game is paused. The faster you "
    "get out, the higher your score. If the dial has gone past 3 before you read the note, "
    "leave the box and come back: the dial starts again from 1.";

}  // namespace

engine::GameDefinition fixture_game() {
  engine::GameDefinition d;
  d.name = "Game3";
  // The flow: the engine's default style (the fade, six slots, the delayed game over).
  d.theme.title = "The Test Room";
  d.theme.instructions =
      "Tap things in the rooms to look closer and tap items to collect them. Drag an item from "
      "the bar onto the place where it belongs; tap a note in the bar to read it. Find the way out "
      "as fast as you can.";

  // The flags the tables do not imply: the note's clue and the open dial.
  d.fields.push_back({"clueseen1", false});
  d.fields.push_back({"coloropen1", false});

  d.scenes[1] = engine::room_scene(false, true);
  d.scenes[2] = engine::room_scene(true, false);
  d.scenes[3] = engine::close_up_scene({"star1", "star2", "note1"});
  d.scenes[4] = engine::close_up_scene();
  d.scenes[5].kind = engine::SceneKind::Examine;
  // Seeing the note large is seeing its clue.
  d.scenes[5].flags_on_entry = {"clueseen1"};
  d.scenes[6] = engine::close_up_scene();
  d.scenes[7] = engine::close_up_scene({"coin1", "coin2", "coin3", "coin4", "coin5"});
  d.scenes[8].kind = engine::SceneKind::Examine;

  d.hotspots["p1"] = {{1, "p3"}, {2, "p4"}};
  d.hotspots["p2"] = {{3, "p6"}, {4, "p7"}};
  d.right_arrows["p1"] = "p2";
  d.left_arrows["p2"] = "p1";
  d.back_lists[0] = {3, 4};
  d.back_lists[1] = {6, 7};

  d.examine_views.push_back({"p5", {"note1"}, "clueseen1", "note1"});
  d.examine_views.push_back({"p8", {"coin1"}, "", ""});
  d.examine_close_on_press = true;

  // The star board glows, rolls up its hatch and offers gem1; the exit door turns its key,
  // swings open and ends the game a moment later; the box lifts its lid on key1.
  d.add_target(engine::counted_rule("p3", "board", "star", 2, "hittedNum1"), engine::lock_to(11),
               engine::offers({"gem1"}));
  d.add_target(engine::single_rule("p4", "anim1", "key1"), engine::lock_to(16),
               engine::ends_game());
  d.add_target(engine::flagged_rule("p6", "box1", "gem", 2), engine::lock_to(11),
               engine::offers({"key1"}));
  // The red coin seen large takes the amber one, which then lies on it; nothing needs it.
  d.add_target(engine::single_rule("p8", "big", "coin2"), {}, {});
  // The little violet dial: its digit turns one step a press, and on 3, with the note read, its
  // tray opens on gem2.
  engine::DialSpec dial;
  dial.solution = {3};
  dial.clue = "clueseen1";
  dial.solved = "coloropen1";
  dial.work = engine::offers({"gem2"});
  d.add_clip("p6", "dial1", engine::clip_kind(std::move(dial)));

  d.walkthrough = kWalkthrough;
  engine::derive_fields(d);
  return d;
}
