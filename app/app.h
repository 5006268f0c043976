// The whole app behind `main()`: the command line, the runtime and its backend, the shell with
// the given game modules, and either a person playing or a script running.
#pragma once

#include <functional>

#include "app/game_modules.h"

namespace app {

// Fills the launcher's menu with the build's modules, with the settings the games need.
using ModuleSetup = std::function<void(MenuModules& menu, const GameSettings& settings)>;

// Runs the app; returns its exit status.
int run_app(int argc, char** argv, const ModuleSetup& setup);

}  // namespace app
