// The app's entry: the shell with the game modules of this build.
#include "app/app.h"

int main(int argc, char** argv) {
  return app::run_app(argc, argv, [](shell::ModuleRegistry&, const app::GameSettings&) {});
}
