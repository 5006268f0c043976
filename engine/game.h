// What one game gives the engine: its flow style, its state store's fields, its sounds, its
// navigation tables, examine views and use rules, the behaviour of its clips, and its look.
// The three games differ only in these data; the engine's code is shared.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/clip_kind.h"
#include "engine/var.h"
#include "runtime/types.h"

namespace engine {

// The sounds the engine itself plays, each a game's `sounds/ID.wav` unless the game names
// another file.
inline constexpr const char* kEngineSounds[] = {"button", "click",    "collect", "catch",
                                                "drop",   "dropfail", "bgsnd"};

// The differences between the games' flows.
struct FlowStyle {
  // Scene changes through `goto_fun` fade through the black cover `black_mc` under the input
  // lock; without it `goto_fun` only waits 301 ms.
  bool fade = true;
  // The instructions' `nextbtn`: true: subscribed at once, "button" then `goto_fun("init")`, stays
  // subscribed; false: subscribed 1 ms after the scene shows, "button", unsubscribes, "init" at
  // once.
  bool next_with_fade = true;
  // The game-over scene: true: 1 ms after it shows (`goverBgFun`) the score, the more-games link
  // and play again going to "start" at once (`goto_again`); false: at once, input lock off, the
  // score, the clock stopped again, and play again through `goto_fun("start")` (`playagainfunc`),
  // with no more-games link.
  bool gameover_delayed = true;
  // Visible slots of the inventory bar.
  int visible_slots = 6;
};

// The kind of a playing scene, which its entry script shows by the controls it sets.
enum class SceneKind { Room, CloseUp, Examine };

// An object of a scene shown only while a flag is set (or only while it is not). An object that
// several entries name (its taken picture's among them) shows only while all of them hold.
struct ShownWhile {
  std::string object;
  std::string flag;
  bool set = true;
};

// A control of a room that goes to a scene on a completed tap.
struct SceneLink {
  std::string control;
  std::string to;
};

// One playing scene ("p" + number) as the engine's entry scripts need it.
struct SceneSpec {
  SceneKind kind = SceneKind::CloseUp;
  // Rooms: which arrows show.
  bool left_arrow = false;
  bool right_arrow = false;
  // Rooms: pictures of items that hide once the item's `Taken` flag is set (picture -> item).
  std::map<std::string, std::string> taken_pictures;
  // Close-ups: the items offered for collection (instance names in the scene).
  std::vector<std::string> items;
  // Close-ups: flags set each time the scene shows (clues seen).
  std::vector<std::string> flags_on_entry;
  // Objects shown by a flag, each time the scene shows.
  std::vector<ShownWhile> shown_while;
  // Rooms: controls that go to another scene on a tap.
  std::vector<SceneLink> links;
};

// A main room showing these arrows, with pictures of items that hide once taken.
inline SceneSpec room_scene(bool left, bool right,
                            std::map<std::string, std::string> taken_pictures = {}) {
  SceneSpec s;
  s.kind = SceneKind::Room;
  s.left_arrow = left;
  s.right_arrow = right;
  s.taken_pictures = std::move(taken_pictures);
  return s;
}

// A close-up offering these items of its scene.
inline SceneSpec close_up_scene(std::vector<std::string> items = {}) {
  SceneSpec s;
  s.kind = SceneKind::CloseUp;
  s.items = std::move(items);
  return s;
}

// An examine view: the inventory items that open it and how closing it ends.
struct ExamineView {
  std::string label;
  std::vector<std::string> items;
  // When this flag is set on closing, `remove_item` leaves the bar; otherwise (or with no flag)
  // the examined item shows again.
  std::string remove_when_flag;
  std::string remove_item;
};

// A use rule of a scene: which items its target accepts.
struct UseRule {
  enum class Kind { Single, CountedSet, FlaggedSet };
  Kind kind = Kind::Single;
  std::string scene;
  std::string target;
  // Single: the item. Sets: the base name (pieces are base + 1 .. base + count).
  std::string item;
  int count = 1;
  // Counted set: the counter field (`hittedNum1`, ...).
  std::string counter;

  // The item names the rule accepts: the item, or the set's pieces.
  std::vector<std::string> pieces() const;
};

// A rule for one item on its target.
UseRule single_rule(std::string scene, std::string target, std::string item);
// A set `base` + 1 .. `base` + `count` counted in `counter`; the target plays on the last one.
UseRule counted_rule(std::string scene, std::string target, std::string base, int count,
                     std::string counter);
// A set `base` + 1 .. `base` + `count` whose target plays once every piece's flag is set.
UseRule flagged_rule(std::string scene, std::string target, std::string base, int count);

// The look of a game's shared screens and panels.
struct Theme {
  std::string title;  // the game's name on its title screen and its menu card
  runtime::Color ink = runtime::Color::rgb(0xefe2c6);
  std::string instructions;  // the text of the instructions screen
  // The title screen's picture in the package, in place of the shared one (empty: shared).
  std::string title_art;
  // The title screen's panels (the how-to and the colour legend): their fill and their rim, in
  // the colours of the title picture's name plate. The panels' words are in `ink`.
  runtime::Color panel = runtime::Color::rgb(0x141a26);
  runtime::Color trim = runtime::Color::rgb(0xc8954a);
};

struct GameDefinition {
  std::string name;  // the module name, `Game1` ...
  FlowStyle flow;
  Theme theme;
  std::vector<FieldSpec> fields;
  // Sound id -> file in the package, for sounds other than the engine's or where an engine
  // sound's file is not `sounds/ID.wav` (see `sound_files`).
  std::map<std::string, std::string> sounds;
  // Playing scenes by number: "p" + number.
  std::map<int, SceneSpec> scenes;
  // Hotspot dispatch. By rooms: room label -> hotspot number -> scene label. By number (no
  // tables): hotspot N goes to "p" + (N + 3) and is unsubscribed once pressed.
  bool hotspots_by_number = false;
  std::map<std::string, std::map<int, std::string>> hotspots;
  // Arrow tables: current scene label -> target label.
  std::map<std::string, std::string> right_arrows;
  std::map<std::string, std::string> left_arrows;
  // Back lists: scene numbers that go back to room 1, 2, 3.
  std::vector<int> back_lists[3];
  std::vector<ExamineView> examine_views;
  // Examine views close by a press that then hides `closebtn` (true), or by a click (false).
  bool examine_close_on_press = true;
  std::vector<UseRule> rules;
  // The clips with a kind of behaviour, by scene and instance name.
  std::vector<ClipSpec> clips;
  // The walkthrough text of the `walk` panel.
  std::string walkthrough;

  // A clip of a scene with its kind.
  void add_clip(std::string scene, std::string path, std::shared_ptr<ClipKind> kind);
  // A use rule and its target clip, said once: the target's finished test and pieces come from
  // the rule.
  void add_target(UseRule rule, InputLock lock, LastFrameWork work);
};

// Every sound of the game: the engine's, each `sounds/ID.wav` unless the game names another
// file, and the game's own.
std::map<std::string, std::string> sound_files(const GameDefinition& def);

// Adds the fields that the game's tables imply and the game has not declared: the `Taken` flag of
// every item a scene, a clip or an examine view offers, the `Hitted` flag of every item a rule
// accepts, and the counter of every counted set. Declared fields keep their place.
void derive_fields(GameDefinition& def);

}  // namespace engine
