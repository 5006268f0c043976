// The app with test modules in the menu's slots: the shell's busy module as Game1, a broken
// package as Game2, and the engine's fixture game as Game3.
#include "app/app.h"
#include "tests/fixture_game/fixture_game.h"
#include "tests/modules/test_modules.h"

int main(int argc, char** argv) {
  return app::run_app(
      argc, argv, [](shell::ModuleRegistry& modules, const app::GameSettings& settings) {
        modules.add("Game1", fixtures::busy_module(ESCAPE_TRIO_TEST_MODULES "/hum.wav"));
        modules.add("Game2", fixtures::broken_module());
        modules.add("Game3", app::game_module(fixture_game, ESCAPE_TRIO_FIXTURE_GAME, settings));
      });
}
