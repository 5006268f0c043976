// The app's games: one entry each, in the menu's order. The app registers them, the gallery
// pictures them and the game benchmark plays them, all from this one table.
#pragma once

#include <string>
#include <vector>

#include "app/game_modules.h"

namespace app {

// Every game of the app's build.
const std::vector<GameEntry>& games();

// The game of the module named `module`, or null.
const GameEntry* find_game(const std::string& module);

// The games' module names, blank-separated: `Game1 Game2`.
std::string game_names();

// Registers every game of the table on the launcher's menu.
void add_games(MenuModules& menu, const GameSettings& settings);

}  // namespace app
