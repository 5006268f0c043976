// The app with the shell's test modules in the menu's slots: the busy module as Game1, the
// broken one as Game2, and nothing as Game3.
#include "app/app.h"
#include "tests/modules/test_modules.h"

int main(int argc, char** argv) {
  return app::run_app(argc, argv, [](shell::ModuleRegistry& modules, const app::GameSettings&) {
    modules.add("Game1", fixtures::busy_module(ESCAPE_TRIO_TEST_MODULES "/hum.wav"));
    modules.add("Game2", fixtures::broken_module());
  });
}
