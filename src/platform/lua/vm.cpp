#include "platform/lua/vm.h"

#include <atomic>
#include <cstdlib>
#include <exception>

#include "platform/engine/log.h"
#include "platform/lua/builtins.h"
#include "platform/lua/ref.h"
#include "platform/lua/stack.h"

namespace lua {

namespace {

std::atomic<std::uint64_t> nextGeneration{1};

int panic(lua_State* L) {
    const char* msg = lua_tostring(L, -1);
    engine::Log::error(std::string("unprotected Lua error: ") + (msg ? msg : "?"));
    std::abort();
}

int print(lua_State* L) {
    int n = lua_gettop(L);
    std::string line;
    for (int i = 1; i <= n; ++i) {
        size_t len = 0;
        const char* s = luaL_tolstring(L, i, &len);
        if (i > 1) line += '\t';
        line.append(s, len);
        lua_pop(L, 1);
    }
    engine::Log::info(line);
    return 0;
}

int isNull(lua_State* L) {
    if (lua_isnoneornil(L, 1)) {
        lua_pushboolean(L, 1);
        return 1;
    }
    Box* b = toBox(L, 1);
    lua_pushboolean(L, b && !b->live());
    return 1;
}

// Standard libraries without native code or commands.
void openSandboxed(lua_State* L) {
    luaL_openlibs(L);
    lua_getglobal(L, "package");
    lua_pushnil(L);
    lua_setfield(L, -2, "loadlib");
    lua_pushliteral(L, "");
    lua_setfield(L, -2, "cpath");
    lua_getfield(L, -1, "searchers");  // keep the preload and Lua-file searchers only
    for (lua_Integer k = luaL_len(L, -1); k > 2; --k) {
        lua_pushnil(L);
        lua_rawseti(L, -2, k);
    }
    lua_pop(L, 2);
    lua_getglobal(L, "os");
    lua_pushnil(L);
    lua_setfield(L, -2, "execute");
    lua_pop(L, 1);
    lua_getglobal(L, "io");
    lua_pushnil(L);
    lua_setfield(L, -2, "popen");
    lua_pop(L, 1);
    lua_pushcfunction(L, print);
    lua_setglobal(L, "print");
    lua_pushcfunction(L, isNull);
    lua_setglobal(L, "IsNull");
}

struct ProtectedCall {
    void (*fn)(lua_State*, void*);
    void* data;
};

int trampoline(lua_State* L) {
    auto* c = static_cast<ProtectedCall*>(lua_touserdata(L, 1));
    lua_remove(L, 1);
    try {
        c->fn(L, c->data);
        return 0;
    } catch (const std::exception& e) {
        lua_pushstring(L, e.what());
    }
    return lua_error(L);
}

}  // namespace

Vm::Vm() : L_(luaL_newstate()), life_(std::make_shared<Life>()) {
    if (!L_) throw engine::Error("cannot create a Lua state");
    life_->L = L_;
    life_->generation = nextGeneration++;
    *static_cast<Vm**>(lua_getextraspace(L_)) = this;
    lua_atpanic(L_, panic);
    protect(L_, [](lua_State* L) {
        openSandboxed(L);
        lua_newtable(L);  // the box cache: weak values
        lua_createtable(L, 0, 1);
        lua_pushliteral(L, "v");
        lua_setfield(L, -2, "__mode");
        lua_setmetatable(L, -2);
        lua_rawsetp(L, LUA_REGISTRYINDEX, &kCacheKey);
        preloadModules(L);
    });
    registerBuiltins(*this);
}

Vm::~Vm() { close(); }

void Vm::close() {
    if (!life_->open) return;
    life_->open = false;  // handles released while closing touch nothing
    lua_close(L_);
    L_ = nullptr;
    life_->L = nullptr;
}

int traceback(lua_State* L) {
    const char* msg = lua_tostring(L, 1);
    if (!msg) {
        if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING)
            msg = lua_tostring(L, -1);
        else
            msg = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
    }
    luaL_traceback(L, L, msg, 1);
    return 1;
}

void throwScriptError(lua_State* L, int base) {
    const char* msg = lua_tostring(L, -1);
    std::string text = msg ? msg : "script error";
    lua_settop(L, base);
    throw ScriptError(text);
}

void protect(lua_State* L, void (*fn)(lua_State*, void*), void* data) {
    int base = lua_gettop(L);
    ProtectedCall call{fn, data};
    lua_pushcfunction(L, traceback);
    lua_pushcfunction(L, trampoline);
    lua_pushlightuserdata(L, &call);
    if (lua_pcall(L, 1, 0, base + 1) != LUA_OK) throwScriptError(L, base);
    lua_settop(L, base);
}

engine::ValueList Vm::doString(std::string_view code, const std::string& chunkName) {
    if (!isOpen()) throw engine::InvalidOperationError("the Lua VM is closed");
    int base = lua_gettop(L_);
    lua_pushcfunction(L_, traceback);
    if (luaL_loadbufferx(L_, code.data(), code.size(), chunkName.c_str(), "t") != LUA_OK)
        throwScriptError(L_, base);
    if (lua_pcall(L_, 0, LUA_MULTRET, base + 1) != LUA_OK) throwScriptError(L_, base);
    engine::ValueList out;
    try {
        for (int i = base + 2; i <= lua_gettop(L_); ++i) out.push_back(getValue(L_, i));
    } catch (...) {
        lua_settop(L_, base);
        throw;
    }
    lua_settop(L_, base);
    return out;
}

namespace {

// Pushes the global at a dotted path (metamethods apply; nil when a step is missing).
void pushPath(lua_State* L, std::string_view path) {
    lua_pushglobaltable(L);
    while (!path.empty()) {
        auto dot = path.find('.');
        std::string part(path.substr(0, dot));
        path = dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1);
        int t = lua_type(L, -1);
        if (t != LUA_TTABLE && t != LUA_TUSERDATA) {
            lua_pop(L, 1);
            lua_pushnil(L);
            return;
        }
        lua_getfield(L, -1, part.c_str());
        lua_remove(L, -2);
    }
}

}  // namespace

Ref Vm::global(std::string_view path) {
    Ref out;
    protect(L_, [&](lua_State* L) {
        pushPath(L, path);
        out = Ref(L, -1);
    });
    return out;
}

Function Vm::function(std::string_view path) {
    Function out;
    protect(L_, [&](lua_State* L) {
        pushPath(L, path);
        if (lua_type(L, -1) == LUA_TFUNCTION) out = Function(L, -1, std::string(path));
    });
    return out;
}

Table Vm::table(std::string_view path) {
    Table out;
    protect(L_, [&](lua_State* L) {
        pushPath(L, path);
        if (lua_type(L, -1) == LUA_TTABLE) out = Table(L, -1);
    });
    return out;
}

void Vm::setGlobal(std::string_view path, const engine::Value& v) {
    protect(L_, [&](lua_State* L) {
        auto dot = path.rfind('.');
        lua_pushglobaltable(L);
        std::string_view head = dot == std::string_view::npos ? std::string_view{} : path.substr(0, dot);
        while (!head.empty()) {
            auto d = head.find('.');
            std::string part(head.substr(0, d));
            head = d == std::string_view::npos ? std::string_view{} : head.substr(d + 1);
            if (lua_getfield(L, -1, part.c_str()) == LUA_TNIL) {
                lua_pop(L, 1);
                lua_newtable(L);
                lua_pushvalue(L, -1);
                lua_setfield(L, -3, part.c_str());
            }
            lua_remove(L, -2);
        }
        pushValue(L, v);
        std::string last(dot == std::string_view::npos ? path : path.substr(dot + 1));
        lua_setfield(L, -2, last.c_str());
        lua_pop(L, 1);
    });
}

}  // namespace lua
