// Game modules for the launcher: a game's definition and package folder become a module that
// the shell can load by name.
#pragma once

#include <functional>
#include <string>

#include "engine/game.h"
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

}  // namespace app
