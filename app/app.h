// The whole app behind `main()`: the command line, the runtime and its backend, the shell with
// the given game modules, and either a person playing or a script running.
#pragma once

#include "shell/modules.h"

namespace app {

// Runs the app; returns its exit status.
int run_app(int argc, char** argv, const shell::ModuleRegistry& modules);

}  // namespace app
