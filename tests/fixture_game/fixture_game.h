// The engine's fixture game "The Test Room": two rooms, three close-ups and one examine view, small
// enough that the engine's scripts can play it from its title to its game over. Its package
// (layout.txt, art/ and sounds/) is the folder this file sits in.
#pragma once

#include "engine/game.h"

// The fixture game's definition, flowing like the first game (fade, next with the fade, the
// delayed game-over screen, six visible slots).
engine::GameDefinition fixture_game();
