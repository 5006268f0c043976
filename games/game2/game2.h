// The second game, "The Workshop": three rooms of a blue-grey workshop, thirty-five close-ups,
// three examine views, and the ring machine whose solution lets the player out. Its package
// (layout.txt, art/, sounds/) is the folder this file sits in.
#pragma once

#include "engine/game.h"

namespace games {

engine::GameDefinition game2();

}  // namespace games
