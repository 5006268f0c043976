// Modules for the shell's tests: one that runs a bit of everything that must end when it is
// unloaded, and one whose package is broken.
#pragma once

#include <string>

#include "shell/modules.h"

namespace fixtures {

// A module whose root `TestRoot` (a clip with scenes "t1" and "t2") runs an interval, a delay, a
// tween, a stage handler and a looping sound, and counts its ticks in the field `ticks`.
shell::ModuleFactory busy_module(std::string sound_path);
// A module whose package cannot be read.
shell::ModuleFactory broken_module();

}  // namespace fixtures
