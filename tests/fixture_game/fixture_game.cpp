#include "tests/fixture_game/fixture_game.h"

#include <algorithm>
#include <string>

#include "engine/clips.h"
#include "engine/game_root.h"
#include "engine/inventory.h"
#include "runtime/runtime.h"

namespace {

using engine::GameRoot;
using engine::SceneKind;
using engine::UseRule;
using runtime::Clip;

constexpr runtime::Millis kEndAfter = 300;  // the open door stays in view before the game ends
constexpr int kDialFirst = 1;
constexpr int kDialLast = 9;
constexpr int kDialSolution = 3;  // the digit on the note

// Shows the pieces of a set target whose `Hitted` flags are set: `base` + 1 .. `base` + `count`.
void show_placed(Clip& target, GameRoot& game, const std::string& base, int count) {
  for (int m = 1; m <= count; ++m) {
    std::string piece = base + std::to_string(m);
    if (auto obj = target.find(piece)) obj->set_visible(game.var().flag(piece + "Hitted"));
  }
}

// Whether every piece of a set target is in place.
bool all_placed(GameRoot& game, const std::string& base, int count) {
  for (int m = 1; m <= count; ++m) {
    if (!game.var().flag(base + std::to_string(m) + "Hitted")) return false;
  }
  return true;
}

// Shows a clip's child item and offers it; the offer hides it again when it is already taken.
void offer_child(Clip& clip, GameRoot& game, const std::string& item) {
  if (auto obj = clip.find(item)) {
    obj->set_visible(true);
    game.inventory().add_list_fun(*obj);
  }
}

// The input lock held from frame 2 to the frame before the last, as a played target does.
void lock_while_playing(Clip& clip, GameRoot& game) {
  clip.set_frame_script(2, [&game](Clip&) { game.mouse_disable_fun(); });
  clip.set_frame_script(clip.total_frames() - 1, [&game](Clip&) { game.mouse_enable_fun(); });
}

// `board`: the star board of the drawer. It waits on frame 1 with the stars placed so far and
// shows its finished look once both are in; played, it glows, its hatch rolls up and it offers
// gem1 from the hollow.
void star_board(Clip& board, GameRoot& game) {
  const int last = board.total_frames();
  board.set_frame_script(1, [&game, last](Clip& c) {
    c.stop();
    show_placed(c, game, "star", 2);
    if (game.var().number("hittedNum1") >= 2) c.goto_and_stop(last);
  });
  lock_while_playing(board, game);
  board.set_frame_script(last, [&game](Clip& c) {
    c.stop();
    show_placed(c, game, "star", 2);
    offer_child(c, game, "gem1");
  });
}

// `box1`: the box on the shelf. It waits on frame 1 with the gems placed so far and shows its
// finished look once both are in; played, its lid lifts and it offers key1.
void gem_box(Clip& box, GameRoot& game) {
  const int last = box.total_frames();
  box.set_frame_script(1, [&game, last](Clip& c) {
    c.stop();
    show_placed(c, game, "gem", 2);
    if (all_placed(game, "gem", 2)) c.goto_and_stop(last);
  });
  lock_while_playing(box, game);
  box.set_frame_script(last, [&game](Clip& c) {
    c.stop();
    show_placed(c, game, "gem", 2);
    offer_child(c, game, "key1");
  });
}

// `anim1`: the exit door. Open already when key1 was used on it; played, the key turns, the
// door swings open, and the game ends a moment after the last frame, also when the player has
// left the door in that moment. Shown open again on a later visit, it does not end the game a
// second time.
void exit_door(Clip& door, GameRoot& game) {
  const int last = door.total_frames();
  auto played = std::make_shared<bool>(false);
  door.set_frame_script(1, [&game, last](Clip& c) {
    c.stop();
    if (game.var().flag("key1Hitted")) c.goto_and_stop(last);
  });
  door.set_frame_script(2, [&game, played](Clip&) {
    *played = true;
    game.mouse_disable_fun();
  });
  door.set_frame_script(last - 1, [&game](Clip&) { game.mouse_enable_fun(); });
  door.set_frame_script(last, [&game, played](Clip& c) {
    c.stop();
    if (!*played) return;
    // In the play's scope, not the door's: leaving the door must not leave the game unended.
    c.runtime().delay(
        kEndAfter, [&game] { game.goverFunc(); }, game.play_scope());
  });
}

// `paper`: the note seen large; seeing it is seeing the clue.
void note_paper(Clip& paper, GameRoot& game) {
  paper.set_frame_script(1, [&game](Clip& c) {
    c.stop();
    game.var().set_flag("clueseen1", true);
  });
}

// Writes the dial's position `val` into its digit.
void show_dial(Clip& dial) {
  if (auto digit = std::dynamic_pointer_cast<runtime::TextField>(dial.find("digit"))) {
    digit->set_text(std::to_string(static_cast<int>(dial.field("val"))));
  }
}

// `dial1`: a one-digit dial. Each press turns it one step up to 9 (no wrap); on 3 with the note's
// clue seen it opens and offers gem2 from its tray. Once open it stays on 3.
void colour_dial(Clip& dial, GameRoot& game) {
  dial.set_field("val", kDialFirst);
  dial.set_hand_cursor(true);
  dial.set_frame_script(1, [&game](Clip& c) {
    c.stop();
    if (game.var().flag("coloropen1")) {
      c.set_field("val", kDialSolution);
      offer_child(c, game, "gem2");
    }
    show_dial(c);
  });
  Clip* self = &dial;
  dial.on(runtime::EventType::Press, [self, &game](runtime::Event&) {
    // An open dial is done; a press on the gem in its tray only collects the gem.
    if (game.var().flag("coloropen1")) return;
    int val = std::min(kDialLast, static_cast<int>(self->field("val")) + 1);
    self->set_field("val", val);
    show_dial(*self);
    if (val == kDialSolution && game.var().flag("clueseen1")) {
      game.var().set_flag("coloropen1", true);
      offer_child(*self, game, "gem2");
    }
  });
}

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

  for (const char* flag :
       {"key1Taken", "star1Taken", "star2Taken", "note1Taken", "gem1Taken", "gem2Taken",
        "key1Hitted", "star1Hitted", "star2Hitted", "gem1Hitted", "gem2Hitted"}) {
    d.fields.push_back({flag, false});
  }
  for (int n = 1; n <= 5; ++n) d.fields.push_back({"coin" + std::to_string(n) + "Taken", false});
  d.fields.push_back({"hittedNum1", std::int64_t{0}});
  d.fields.push_back({"clueseen1", false});
  d.fields.push_back({"coloropen1", false});

  for (const char* id : {"button", "click", "collect", "catch", "drop", "dropfail", "bgsnd"}) {
    d.sounds[id] = std::string("sounds/") + id + ".wav";
  }

  d.scenes[1] = engine::room_scene(false, true);
  d.scenes[2] = engine::room_scene(true, false);
  d.scenes[3] = engine::close_up_scene({"star1", "star2", "note1"});
  d.scenes[4] = engine::close_up_scene();
  d.scenes[5].kind = SceneKind::Examine;
  d.scenes[6] = engine::close_up_scene();
  d.scenes[7] = engine::close_up_scene({"coin1", "coin2", "coin3", "coin4", "coin5"});
  d.scenes[8].kind = SceneKind::Examine;

  d.hotspots["p1"] = {{1, "p3"}, {2, "p4"}};
  d.hotspots["p2"] = {{3, "p6"}, {4, "p7"}};
  d.right_arrows["p1"] = "p2";
  d.left_arrows["p2"] = "p1";
  d.back_lists[0] = {3, 4};
  d.back_lists[1] = {6, 7};

  d.examine_views.push_back({"p5", {"note1"}, "clueseen1", "note1"});
  d.examine_views.push_back({"p8", {"coin1"}, "", ""});
  d.examine_close_on_press = true;

  UseRule stars;
  stars.kind = UseRule::Kind::CountedSet;
  stars.scene = "p3";
  stars.target = "board";
  stars.item = "star";
  stars.count = 2;
  stars.counter = "hittedNum1";
  UseRule door;
  door.kind = UseRule::Kind::Single;
  door.scene = "p4";
  door.target = "anim1";
  door.item = "key1";
  UseRule gems;
  gems.kind = UseRule::Kind::FlaggedSet;
  gems.scene = "p6";
  gems.target = "box1";
  gems.item = "gem";
  gems.count = 2;
  d.rules = {stars, door, gems};

  d.clips["board"] = star_board;
  d.clips["box1"] = gem_box;
  d.clips["anim1"] = exit_door;
  d.clips["paper"] = note_paper;
  d.clips["closebtn"] = engine::close_button;
  d.clips["dial1"] = colour_dial;

  d.walkthrough = kWalkthrough;
  return d;
}
