// The one way a C function of the binding turns a C++ exception into a Lua error: the text, with
// the script position of the caller in front ("Main.lua:51: child index -1"). The exception is
// gone before lua_error unwinds, so nothing of it crosses Lua.
#pragma once

#include <exception>
#include <string>

#include <lua.hpp>

namespace lua {

// Raises text as a Lua error at the position of the function that called the running C function.
[[noreturn]] void raise(lua_State* L, const std::string& text);

// f() returns the count of results; a std::exception from it becomes a Lua error. Lua's own
// errors (not std::exceptions) pass through untouched.
template <class F>
int guarded(lua_State* L, F&& f) {
    std::string text;
    try {
        return f();
    } catch (const std::exception& e) {
        text = e.what();
    }
    raise(L, text);
}

}  // namespace lua
