// LuaABLoader: opens the script archives that the manifest archive "lua/lua" lists (patched copies
// first, by the base loader's lookup) and registers each with the script-file loader under its
// file name without extension, then starts the scripts.
#pragma once

#include "resources/resource_loader.h"

class LuaABLoader : public ResourceLoader {
public:
    void startLoad();
    void loadBundles();
};
