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
    int depth = 0;                 // host-to-script calls in progress
    std::uint64_t entries = 0;     // outermost host-to-script calls begun
};

// One host-to-script call (a pcall or resume from the host): the memory cap and the time budget
// apply inside it; the budget runs from the outermost one.
class Entry {
public:
    explicit Entry(Life& life) : life_(life) {
        if (life_.depth++ == 0) ++life_.entries;
    }
    ~Entry() { --life_.depth; }
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;

private:
    Life& life_;
};

}  // namespace lua
