// Where the app finds its files: its own pictures (the engine's shared look and the shell's) and
// the games' packages. An installed copy keeps them beside its program, in
// BIN/../share/escape-trio/; a program run from the build tree reads them from the sources.
#pragma once

#include <string>

namespace app {

// The data folder of an installed copy, relative to the folder of its program.
inline constexpr const char* kInstalledData = "../share/escape-trio";

// The folder holding engine/ and shell/ (the installed copy's, else the source tree's).
const std::string& assets_dir();

// The folder holding the games' package folders, game1/ ... (likewise).
const std::string& games_dir();

}  // namespace app
