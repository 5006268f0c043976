// The root controller of a game module: its scenes (title, instructions, "init", the playing
// scenes "p1" ..., "gover"), its flow, and the engine parts that run around the playing scenes:
// navigation, the inventory bar with the use of items, and the heads-up display.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/game.h"
#include "engine/layout.h"
#include "engine/var.h"
#include "runtime/art.h"
#include "runtime/runtime.h"

namespace engine {

class Inventory;
class Hud;
class Navigator;

// Everything a game module is made of once its package is read.
struct GamePackage {
  GameDefinition def;
  Layout layout;
  runtime::SoundLibrary sounds;
  std::string art_root;    // prefix of the layout's art paths
  std::string engine_art;  // prefix of the engine's shared art (assets/engine/)
  std::string store_url;   // the maker's page, opened by the more-games buttons
};

class GameRoot : public runtime::Clip {
 public:
  static constexpr int kTitleFrame = 1;
  static constexpr int kInstructionsFrame = 2;  // labelled "start"
  static constexpr int kInitFrame = 3;
  static constexpr runtime::Millis kTick = 1000;

  GameRoot(runtime::Runtime& rt, const GamePackage& package);
  ~GameRoot() override;
  const char* kind() const override { return "game"; }

  const GameDefinition& def() const { return package_.def; }
  const GamePackage& package() const { return package_; }
  // The pictures of a game's title screen at their laid-out sizes, to get ready before it shows.
  static std::vector<runtime::ArtUse> title_art(const GamePackage& package);
  Var& var() { return var_; }
  // The frame of playing scene "p" + k.
  static int scene_frame(int k) { return k + kInitFrame; }
  int gover_frame() const { return total_frames(); }
  // The current scene's label, or "#N" for one without a label.
  std::string scene_label() const;
  // The number k of the current playing scene "pk", or 0.
  int scene_number() const;

  // ---- Flow ----
  // Plays a library sound once, 1 ms into it, whatever the sound toggle says.
  void playSound(const std::string& id);
  // Goes to `label` 301 ms from now, through the black fade where the game has one.
  void goto_fun(const std::string& label);
  // Goes to `label` now and stops there.
  void go(const std::string& label);
  // Ends the game: silence, the clock stops, the score, the bar empties, "gover".
  void goverFunc();
  // The input lock: the root and everything in it take no input while it is on.
  void mouse_disable_fun();
  void mouse_enable_fun();
  bool input_locked() const { return locked_; }
  bool gameEnd() const { return game_end_; }
  // 1 while sound is on, 0 while off.
  int soundStatus() const { return sound_status_; }
  void set_soundStatus(int s) { sound_status_ = s; }
  // Starts the background music 1 ms into it, 10000 times in a row.
  void start_music();
  // Seconds played in this play, and the clock text.
  int timeCount() const { return time_count_; }
  static std::string clock_text(int seconds);
  // Opens the maker's store page; the game stays where it is.
  void goto_links();
  // The scope of the current play: what the play starts ends with it.
  runtime::ScopeId play_scope();

  // ---- Parts ----
  Inventory& inventory() { return *inventory_; }
  Hud& hud() { return *hud_; }
  Navigator& navigation() { return *navigator_; }

  // Items in the inventory bar, oldest first (for scripts).
  std::vector<std::string> inventory_names() const;

 private:
  void build();
  void place_scene(int k);
  void show_title();
  void show_instructions();
  void run_init();
  void timerFun();
  void show_gover();
  void play_again();

  const GamePackage& package_;
  Var var_;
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
  // The parts' controls of the current stay on the playing scenes, made together.
  std::vector<runtime::ObjectPtr> nav_controls_;
  std::vector<runtime::ObjectPtr> hud_panels_;
};

}  // namespace engine
