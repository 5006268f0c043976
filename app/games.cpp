/*
 * Keeps the one table of games that the lookup, the name list and the menu registration all walk
 * in the same order.
 */
#include "app/games.h"

#include "app/paths.h"
#include "games/game1/game1.h"
#include "games/game2/game2.h"
#include "games/game3/game3.h"

namespace app {

// The table is built on the first call and then lives until the program ends, so the pointers that
// find_game returns stay valid.
const std::vector<GameEntry>& games() {
  // A new game is one line: its module name, its definition, its package folder.
  static const std::vector<GameEntry> kGames = {
      {"Game1", games::game1, games_dir() + "/game1"},
      {"Game2", games::game2, games_dir() + "/game2"},
      {"Game3", games::game3, games_dir() + "/game3"},
  };
  return kGames;
}

const GameEntry* find_game(const std::string& module) {
  for (const GameEntry& g : games()) {
    if (g.module == module) return &g;
  }
  return nullptr;
}

std::string game_names() {
  std::string names;
  for (const GameEntry& g : games()) names += (names.empty() ? "" : " ") + g.module;
  return names;
}

void add_games(MenuModules& menu, const GameSettings& settings) {
  for (const GameEntry& g : games()) add_game(menu, g, settings);
}

}  // namespace app
