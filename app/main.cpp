// The app's entry: the shell with the game modules of this build.
#include "app/app.h"
#include "app/games.h"

int main(int argc, char** argv) {
  return app::run_app(argc, argv, app::add_games);
}
