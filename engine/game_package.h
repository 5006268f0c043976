// What a game module is made of once its package is read.
#pragma once

#include <string>

#include "engine/game.h"
#include "engine/layout.h"
#include "runtime/sound.h"

namespace engine {

// Everything a game module is made of once its package is read.
// Everything a game module is made of once its package is read.
struct GamePackage {
  GameDefinition def;
  Layout layout;
  runtime::SoundLibrary sounds;
  std::string art_root;    // prefix of the layout's art paths
  std::string engine_art;  // prefix of the engine's shared art (assets/engine/)
  std::string store_url;   // the maker's page, opened by the more-games buttons
};

}  // namespace engine
