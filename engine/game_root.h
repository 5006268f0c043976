// The root controller of a game module: its scenes (title, instructions, "init", the playing
// scenes "p1" ..., "gover"), its flow, and the engine parts that run around the playing scenes:
// navigation, the inventory bar with the use of items, and the heads-up display.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/game.h"
#include "engine/game_package.h"
#include "engine/layout.h"
#include "engine/play_context.h"
#include "engine/var.h"
#include "runtime/art.h"
#include "runtime/runtime.h"

namespace engine {

class Inventory;
class Hud;
class Navigator;

class GameRoot : public runtime::Clip, public PlayContext {
 public:
  static constexpr int kTitleFrame = 1;
  static constexpr int kInstructionsFrame = 2;  // labelled "start"
  static constexpr int kInitFrame = 3;
  static constexpr runtime::Millis kTick = 1000;

  GameRoot(runtime::Runtime& rt, const GamePackage& package);
  ~GameRoot() override;
  const char* kind() const override { return "game"; }

  runtime::Runtime& runtime() const override { return Clip::runtime(); }
  const GameDefinition& def() const override { return package_.def; }
  const GamePackage& package() const override { return package_; }
  // The pictures of a game's title screen at their laid-out sizes, to get ready before it shows.
  static std::vector<runtime::ArtUse> title_art(const GamePackage& package);
  Var& var() override { return var_; }
  const ItemFlags* item_flags(const std::string& item) const override;
  runtime::DisplayObject& stage_root() override { return *this; }
  // The frame of playing scene "p" + k.
  static int scene_frame(int k) { return k + kInitFrame; }
  int gover_frame() const { return total_frames(); }
  // The current scene's label, or "#N" for one without a label.
  std::string scene_label() const override;
  // The number k of the current playing scene "pk", or 0.
  int scene_number() const;

  // ---- Flow ----
  // Plays a library sound once, 1 ms into it, whatever the sound toggle says.
  void playSound(const std::string& id) override;
  // Goes to `label` 301 ms from now, through the black fade where the game has one.
  void goto_fun(const std::string& label);
  // Goes to `label` now and stops there.
  void go(const std::string& label) override;
  // Ends the game: silence, the clock stops, the score, the bar empties, "gover".
  void goverFunc();
  // Ends the game `ms` from now, whatever scene shows then; once a play, however often asked.
  void end_play_after(runtime::Millis ms);
  // The input lock: the root and everything in it take no input while it is on.
  void mouse_disable_fun() override;
  void mouse_enable_fun() override;
  bool input_locked() const override { return locked_; }
  bool gameEnd() const override { return game_end_; }
  // 1 while sound is on, 0 while off.
  int soundStatus() const override { return sound_status_; }
  void set_soundStatus(int s) override { sound_status_ = s; }
  // Starts the background music 1 ms into it, 10000 times in a row.
  void start_music() override;
  // Seconds played in this play, and the clock text.
  int timeCount() const { return time_count_; }
  static std::string clock_text(int seconds);
  // Opens the maker's store page; the game stays where it is.
  void goto_links();
  // The scope of the current play: what the play starts ends with it.
  runtime::ScopeId play_scope() override;

  // ---- What the clips call ----
  // Offers a clip's child item: hidden when already taken, else pressable to collect.
  void add_list_fun(runtime::DisplayObject& item);
  // Takes the first item of that name out of the bar; no match does nothing.
  void remove_inv_item(const std::string& name);

  // ---- Parts ----
  Inventory& inventory() { return *inventory_; }
  Hud& hud() { return *hud_; }
  Navigator& navigation() { return *navigator_; }

  // Items in the inventory bar, oldest first (for scripts).
  std::vector<std::string> inventory_names() const;

 private:
  void build();
  void place_scene(int k);
  // Places what `make` makes on every playing scene.
  void place_on_playing_scenes(std::function<runtime::ObjectPtr(runtime::Runtime&)> make);
  void show_title();
  void show_instructions();
  void run_init();
  void timerFun();
  void show_gover();
  void play_again();

  const GamePackage& package_;
  Var var_;
  FlagRef pause_;
  NumberRef game_score_;
  std::map<std::string, ItemFlags, std::less<>> items_;
  // The clip kinds of each scene, by the path of their clip in it.
  std::map<std::string, std::map<std::string, const ClipKind*>> kinds_;
  std::unique_ptr<Inventory> inventory_;
  std::unique_ptr<Hud> hud_;
  std::unique_ptr<Navigator> navigator_;
  int sound_status_ = 1;
  int time_count_ = 0;
  bool game_end_ = false;
  bool locked_ = false;
  runtime::VoiceId bg_snd_ = 0;
  runtime::ResourceId timer_int_ = 0;
  runtime::ScopeId play_scope_ = 0;
  // The pending end of the play, if one was asked for.
  runtime::ResourceId end_pending_ = 0;
  // Controls the flow writes to, as last made.
  std::weak_ptr<runtime::TextField> time_txt_;
  std::weak_ptr<runtime::TextField> score_txt_;
  std::weak_ptr<runtime::TextField> time_taken_txt_;
  std::weak_ptr<runtime::DisplayObject> black_mc_;
};

}  // namespace engine
