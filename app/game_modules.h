// Game modules for the launcher: a game's definition and package folder become a module that
// the shell can load by name, with its theme's title on its menu card.
#pragma once

#include <functional>
#include <string>

#include "engine/game.h"
#include "shell/launcher.h"
#include "shell/modules.h"

namespace app {

// Where the app finds game packages and the engine's art, and the store page they link to.
struct GameSettings {
  std::string assets_dir;  // holds engine/ (the shared look)
  std::string store_url;
};

// A module factory that reads the package in `dir` for the game that `define` gives and builds
// its game root when shown.
shell::ModuleFactory game_module(std::function<engine::GameDefinition()> define, std::string dir,
                                 GameSettings settings);

// A game of a build: the module name its menu card loads, its definition and its package folder.
struct GameEntry {
  std::string module;  // `Game1` ...
  std::function<engine::GameDefinition()> define;
  std::string dir;
};

// What a build puts on the launcher's menu: its modules by name and their cards' titles.
struct MenuModules {
  shell::ModuleRegistry modules;
  shell::CardTitles card_titles;
};

// Registers the game of `entry` as its module, its card titled by its theme.
void add_game(MenuModules& menu, const GameEntry& entry, const GameSettings& settings);

}  // namespace app
