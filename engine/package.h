// Reading a game's package (its layout file and its sounds) and checking the game's data
// against it, away from the main thread: nothing here touches a runtime.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/game_root.h"

namespace engine {

// Where a package's files are and what the app's settings give it.
struct PackagePlace {
  std::string dir;         // the package folder
  std::string engine_art;  // the engine's shared art folder, ending in '/'
  std::string store_url;
  // Whether the game's data is checked against the layout (off only for looking at a package
  // that is still being made).
  bool check = true;
};

// What keeps the text of an SVG picture from being drawn within the bounds the package check
// sets (a whole XML document with an svg root, its size, file, numbers and dash patterns), as
// one phrase; empty when it can be drawn.
std::string picture_fault(const std::string& text);

// Reads `place.dir`/layout.txt and the sounds the definition names; null with `error`, one line
// naming the file (and line) and the fault, when something is missing or broken (a picture
// whose size is out of all bounds, a WAV that is no PCM sound to play), or when the data does not
// match the layout: then the layout file, the first fault of `check_game` and how many more.
std::unique_ptr<GamePackage> load_game_package(GameDefinition def, const PackagePlace& place,
                                               std::string* error);

// The faults of a game's data against its layout: scenes, hotspots, items, targets, clips,
// sounds and state-store fields that are named but not there. Each line names the game, the scene
// (and the clip) and the name. Empty when all is well. Binds every clip kind's names to their
// handles on the way, so a game's clips work only once this has run.
std::vector<std::string> check_game(GameDefinition& def, const Layout& layout,
                                    const runtime::SoundLibrary& sounds);

}  // namespace engine
