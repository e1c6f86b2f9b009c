/*
 * Ties the Game singleton's creation and termination to start and Destroy.
 */
#include "foundation/main.h"

#include "foundation/game.h"

void Main::start() { VantorSingleton<Game>::create(); }

void Main::Destroy() { VantorSingleton<Game>::terminate(); }
