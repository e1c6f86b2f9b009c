// The binding's log for scripts: Logger.Log, Logger.LogWarning and Logger.LogError write one line
// each to the platform log.
#pragma once

namespace lua {

class Module;

void registerLogger(const Module& m);

}  // namespace lua
