/*
 * Assembles position and text on the Lua stack, joins them, and raises the result without
 * returning.
 */
#include "platform/lua/guard.h"

namespace lua {

void raise(lua_State* L, const std::string& text) {
    luaL_where(L, 1);                              // where
    lua_pushlstring(L, text.data(), text.size());  // where text
    lua_concat(L, 2);                              // message
    lua_error(L);
    __builtin_unreachable();
}

}  // namespace lua
