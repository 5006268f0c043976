// The app's entry: the shell with the game modules of this build.
#include "app/app.h"
#include "games/game1/game1.h"

int main(int argc, char** argv) {
  return app::run_app(
      argc, argv, [](shell::ModuleRegistry& modules, const app::GameSettings& settings) {
        modules.add("Game1", app::game_module(games::game1, ESCAPE_TRIO_GAMES "/game1", settings));
      });
}
