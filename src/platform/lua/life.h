// lua::Life: what every handle into a VM shares with it. Once the VM closes, `open` turns false
// and handles stop touching the state. Main thread only.
#pragma once

#include <cstdint>

struct lua_State;

namespace lua {

struct Life {
    lua_State* L = nullptr;
    bool open = true;
    std::uint64_t generation = 0;  // unique per VM of the process
};

}  // namespace lua
