// The third game, "The Cellar": three rooms of a garden cellar of stone and moss, twenty-two
// close-ups, three examine views, and the garden door that the last key opens. Its package
// (layout.txt, art/, sounds/) is the folder this file sits in.
#pragma once

#include "engine/game.h"

namespace games {

engine::GameDefinition game3();

}  // namespace games
