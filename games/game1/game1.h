// The first game, "The Study": three rooms of a wooden-panelled study, twenty-three close-ups,
// two examine views, and the exit door that the last key opens. Its package (layout.txt, art/,
// sounds/) is the folder this file sits in.
#pragma once

#include "engine/game.h"

namespace games {

engine::GameDefinition game1();

}  // namespace games
