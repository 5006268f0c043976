// The app with test modules in the menu's slots: the shell's busy module as Game1, a broken
// package as Game2, and the engine's fixture game as Game3 (its card titled by its theme).
#include "app/app.h"
#include "tests/fixture_game/fixture_game.h"
#include "tests/modules/test_modules.h"

int main(int argc, char** argv) {
  return app::run_app(argc, argv, [](app::MenuModules& menu, const app::GameSettings& settings) {
    menu.modules.add("Game1", fixtures::busy_module(ESCAPE_TRIO_TEST_MODULES "/hum.wav"));
    menu.modules.add("Game2", fixtures::broken_module());
    app::add_game(menu, {"Game3", fixture_game, ESCAPE_TRIO_FIXTURE_GAME}, settings);
  });
}
