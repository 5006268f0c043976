// The launcher: a title, a menu with one button per game, and ten host scenes whose host area
// shows the module of that slot.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>

#include "runtime/runtime.h"
#include "shell/modules.h"

namespace shell {

inline constexpr int kSlots = 10;
inline constexpr int kMenuButtons = 3;
// The frame of slot 1's host scene; slot n's is n - 1 further.
inline constexpr int kHostFirstFrame = 3;

// The module that menu button `n` (1-based) loads: `Game1` ... `Game3`.
std::string menu_module(int n);

// Module name -> the title its menu card shows; a card whose module has none keeps the shell's.
using CardTitles = std::map<std::string, std::string>;

class GameLauncher : public runtime::Clip {
 public:
  GameLauncher(runtime::Runtime& rt, ModuleHost& host, std::string art_dir, CardTitles titles);

  // Loads slot `n`'s module and shows its host scene.
  void launch(int n);
  // Unloads slot `n`'s module and goes back to the menu.
  void go_home(int n);
  // The slot's loader, or null.
  std::shared_ptr<ModuleLoader> slot(int n) const;
  // The slot whose host scene shows now, or 0 on the title and the menu.
  int shown_slot() const {
    return current_frame() >= kHostFirstFrame ? current_frame() - kHostFirstFrame + 1 : 0;
  }
  // The launcher's current scene as scripts name it: `#1`, `start`, `s1` ... `s10`.
  std::string scene_name() const;

 private:
  void layout();
  void show_title();
  void show_menu();
  void show_host(int n);

  ModuleHost& host_;
  std::string art_;
  CardTitles titles_;
  std::array<std::shared_ptr<ModuleLoader>, kSlots + 1> slots_{};  // [0] unused
};

}  // namespace shell
