/*
 * Ties the life of the Game singleton to the start and Destroy calls.
 */
#include "startup/main.h"

#include "startup/game.h"

void Main::start() { VantorSingleton<Game>::create(); }

void Main::Destroy() { VantorSingleton<Game>::terminate(); }
