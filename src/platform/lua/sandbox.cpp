#include "platform/lua/sandbox.h"

#include <cstring>
#include <filesystem>

#include <lua.hpp>
#include <stdlib.h>
#include <unistd.h>

#include "platform/engine/application.h"
#include "platform/lua/guard.h"
#include "platform/lua/vm.h"
#include "platform/runtime/errors.h"

namespace fs = std::filesystem;

namespace lua {

namespace {

constexpr int kCount = 4096;  // instructions between two budget checks
const char kHooksKey = 0;     // registry: thread -> {hook, mask, count, counted} (weak keys)
const char kHelpersKey = 0;   // registry: helper thread -> the thread whose hook it runs
const char kHelperKey = 0;    // registry: a finished helper, for reuse

// ---- hooks

void hook(lua_State* L, lua_Debug* ar);

void install(lua_State* L1, int scriptMask, int scriptCount) {
    int count = kCount;
    if ((scriptMask & LUA_MASKCOUNT) && scriptCount > 0 && scriptCount < count) count = scriptCount;
    lua_sethook(L1, hook, scriptMask | LUA_MASKCOUNT, count);
}

// Pushes weak-keyed registry table key (made on first use).
void pushWeak(lua_State* L, const char* key) {
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, key) == LUA_TTABLE) return;
    lua_pop(L, 1);
    lua_newtable(L);                         // t
    lua_createtable(L, 0, 1);                // t mt
    lua_pushliteral(L, "k");                 // t mt "k"
    lua_setfield(L, -2, "__mode");           // t mt
    lua_setmetatable(L, -2);                 // t
    lua_pushvalue(L, -1);                    // t t
    lua_rawsetp(L, LUA_REGISTRYINDEX, key);  // t
}

// Pushes table[L1] of the weak table key.
int pushFor(lua_State* L, const char* key, lua_State* L1) {
    pushWeak(L, key);              // t
    lua_pushthread(L1);            // (on L1)
    lua_xmove(L1, L, 1);           // t th
    int type = lua_rawget(L, -2);  // t v
    lua_remove(L, -2);             // v
    return type;
}

lua_Integer field(lua_State* L, int t, int i) {
    lua_rawgeti(L, t, i);
    lua_Integer v = lua_tointeger(L, -1);
    lua_pop(L, 1);
    return v;
}

bool wanted(int event, int mask) {
    switch (event) {
        case LUA_HOOKCALL:
        case LUA_HOOKTAILCALL: return mask & LUA_MASKCALL;
        case LUA_HOOKRET: return mask & LUA_MASKRET;
        case LUA_HOOKLINE: return mask & LUA_MASKLINE;
        default: return false;
    }
}

// A thread to run a script hook in: hooks are off inside a hook, so the script's hook runs in a
// thread of its own where the count hook (only it) still applies.
lua_State* helper(lua_State* L) {
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, &kHelperKey) == LUA_TTHREAD) {  // h
        lua_State* h = lua_tothread(L, -1);
        lua_pushnil(L);                                  // h nil
        lua_rawsetp(L, LUA_REGISTRYINDEX, &kHelperKey);  // h: in use
        return h;
    }
    lua_pop(L, 1);
    lua_State* h = lua_newthread(L);  // h
    lua_sethook(h, hook, LUA_MASKCOUNT, kCount);
    return h;
}

// Calls the script's hook of L for ar's event (the record at rec).
void callScriptHook(lua_State* L, lua_Debug* ar, int rec) {
    static const char* const names[] = {"call", "return", "line", "count", "tail call"};
    luaL_checkstack(L, 6, nullptr);
    lua_State* h = helper(L);  // rec .. h
    int helperAt = lua_gettop(L);
    pushWeak(L, &kHelpersKey);  // h helpers
    lua_pushvalue(L, helperAt);
    lua_pushthread(L);
    lua_rawset(L, -3);       // helpers[h] = L
    lua_pop(L, 1);           // h
    lua_rawgeti(L, rec, 1);  // h fn
    lua_xmove(L, h, 1);      // h    (h: fn)
    lua_pushstring(h, names[ar->event]);
    if (ar->currentline >= 0) lua_pushinteger(h, ar->currentline);
    else lua_pushnil(h);  // h: fn event line
    int nres = 0;
    int status = lua_resume(h, L, 2, &nres);
    if (status == LUA_OK) {
        lua_settop(h, 0);
        lua_pushvalue(L, helperAt);                      // h h
        lua_rawsetp(L, LUA_REGISTRYINDEX, &kHelperKey);  // h: free again
    } else if (status != LUA_YIELD) {
        lua_xmove(h, L, 1);  // h err
        lua_error(L);
    }
    lua_settop(L, helperAt - 1);
}

void hook(lua_State* L, lua_Debug* ar) {
    if (ar->event == LUA_HOOKCOUNT) Vm::from(L).checkBudget(L);
    int base = lua_gettop(L);
    if (pushFor(L, &kHooksKey, L) != LUA_TTABLE) {  // rec
        lua_settop(L, base);
        return;
    }
    int rec = lua_gettop(L);
    int mask = static_cast<int>(field(L, rec, 2));
    if (ar->event == LUA_HOOKCOUNT) {
        if (!(mask & LUA_MASKCOUNT)) {
            lua_settop(L, base);
            return;
        }
        lua_Integer counted = field(L, rec, 4) + lua_gethookcount(L);
        bool due = counted >= field(L, rec, 3);
        lua_pushinteger(L, due ? 0 : counted);
        lua_rawseti(L, rec, 4);
        if (!due) {
            lua_settop(L, base);
            return;
        }
    } else if (!wanted(ar->event, mask)) {
        lua_settop(L, base);
        return;
    }
    callScriptHook(L, ar, rec);
    lua_settop(L, base);
}

lua_State* threadArg(lua_State* L, int& arg) {
    if (lua_isthread(L, 1)) {
        arg = 1;
        return lua_tothread(L, 1);
    }
    arg = 0;
    return L;
}

int makeMask(const char* s, int count) {
    int mask = 0;
    if (std::strchr(s, 'c')) mask |= LUA_MASKCALL;
    if (std::strchr(s, 'r')) mask |= LUA_MASKRET;
    if (std::strchr(s, 'l')) mask |= LUA_MASKLINE;
    if (count > 0) mask |= LUA_MASKCOUNT;
    return mask;
}

// debug.sethook([thread,] [hook, mask [, count]])
int sethook(lua_State* L) {
    int arg = 0;
    lua_State* L1 = threadArg(L, arg);
    bool clear = lua_isnoneornil(L, arg + 1);
    int mask = 0, count = 0;
    if (!clear) {
        const char* smask = luaL_checkstring(L, arg + 2);
        luaL_checktype(L, arg + 1, LUA_TFUNCTION);
        count = static_cast<int>(luaL_optinteger(L, arg + 3, 0));
        mask = makeMask(smask, count);
    }
    pushWeak(L, &kHooksKey);  // .. hooks
    int hooks = lua_gettop(L);
    lua_pushthread(L1);
    lua_xmove(L1, L, 1);  // .. hooks th
    if (clear) {
        lua_pushnil(L);        // .. hooks th nil
        lua_rawset(L, hooks);  // .. hooks
        install(L1, 0, 0);
        return 0;
    }
    lua_createtable(L, 4, 0);  // .. hooks th rec
    lua_pushvalue(L, arg + 1);
    lua_rawseti(L, -2, 1);
    lua_pushinteger(L, mask);
    lua_rawseti(L, -2, 2);
    lua_pushinteger(L, count);
    lua_rawseti(L, -2, 3);
    lua_pushinteger(L, 0);
    lua_rawseti(L, -2, 4);
    lua_rawset(L, hooks);  // .. hooks
    install(L1, mask, count);
    return 0;
}

// debug.gethook([thread]): the script's hook, mask and count, or nil.
int gethook(lua_State* L) {
    int arg = 0;
    lua_State* L1 = threadArg(L, arg);
    if (pushFor(L, &kHooksKey, L1) != LUA_TTABLE) {
        lua_pushnil(L);
        return 1;
    }
    int rec = lua_gettop(L);
    int mask = static_cast<int>(field(L, rec, 2));
    char smask[4];
    int n = 0;
    if (mask & LUA_MASKCALL) smask[n++] = 'c';
    if (mask & LUA_MASKRET) smask[n++] = 'r';
    if (mask & LUA_MASKLINE) smask[n++] = 'l';
    lua_rawgeti(L, rec, 1);
    lua_pushlstring(L, smask, n);
    lua_rawgeti(L, rec, 3);
    return 3;
}

// debug.getinfo: inside a script hook, levels past the helper's own reach the hooked thread.
int getinfo(lua_State* L) {
    int top = lua_gettop(L);
    bool levelArg = !lua_isthread(L, 1) && lua_type(L, 1) == LUA_TNUMBER;
    lua_pushvalue(L, lua_upvalueindex(1));  // .. original
    lua_insert(L, 1);
    if (levelArg && pushFor(L, &kHelpersKey, L) == LUA_TTHREAD) {  // original args.. hooked
        lua_Debug ar;
        int depth = 0;
        while (lua_getstack(L, depth, &ar)) ++depth;
        lua_Integer level = lua_tointeger(L, 2);
        if (level >= depth) {
            lua_insert(L, 2);  // original hooked level ..
            lua_pushinteger(L, level - depth);
            lua_replace(L, 3);
            lua_call(L, top + 1, 1);
            return 1;
        }
    }
    lua_settop(L, top + 1);
    lua_call(L, top, 1);
    return 1;
}

void limitDebug(lua_State* L) {
    lua_getglobal(L, "debug");  // old
    lua_createtable(L, 0, 4);   // old new
    lua_getfield(L, -2, "traceback");
    lua_setfield(L, -2, "traceback");
    lua_getfield(L, -2, "getinfo");
    lua_pushcclosure(L, getinfo, 1);
    lua_setfield(L, -2, "getinfo");
    lua_pushcfunction(L, sethook);
    lua_setfield(L, -2, "sethook");
    lua_pushcfunction(L, gethook);
    lua_setfield(L, -2, "gethook");
    lua_pushvalue(L, -1);                                      // old new new
    lua_setglobal(L, "debug");                                 // old new
    luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);  // old new loaded
    lua_insert(L, -2);                                         // old loaded new
    lua_setfield(L, -2, "debug");                              // old loaded
    lua_pop(L, 2);
}

// ---- chunks

// load(chunk [, name [, mode [, env]]]) with mode "t" always.
int loadText(lua_State* L) {
    if (lua_gettop(L) < 3) lua_settop(L, 3);
    lua_pushliteral(L, "t");
    lua_replace(L, 3);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// ---- files

fs::path stripTrailing(const fs::path& p) {
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

bool inside(const fs::path& child, const std::string& dir) {
    if (dir.empty()) return false;
    std::error_code ec;
    fs::path root = fs::weakly_canonical(fs::path(dir), ec);
    if (ec) return false;
    std::string c = stripTrailing(child).string(), d = stripTrailing(root).string();
    if (d.empty() || c.size() <= d.size()) return false;
    if (d == "/") return c.front() == '/';
    return c.compare(0, d.size(), d) == 0 && c[d.size()] == '/';
}

// Calls the original function (upvalue 1) with the arguments as they are now.
int callOriginal(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// Replaces the path at idx by its confined form; false with the denial on the stack.
bool confineArg(lua_State* L, int idx, bool forWrite) {
    std::string path = luaL_checkstring(L, idx);
    std::string text;
    try {
        std::string canon = scriptPath(path, forWrite);
        lua_pushlstring(L, canon.data(), canon.size());
        lua_replace(L, idx);
        return true;
    } catch (const std::exception& e) {
        text = e.what();
    }
    lua_pushlstring(L, text.data(), text.size());
    return false;
}

// Failures as Lua's own file functions report them: nil and the text.
int fail(lua_State* L) {
    luaL_pushfail(L);
    lua_insert(L, -2);
    return 2;
}

int ioOpen(lua_State* L) {
    const char* mode = luaL_optstring(L, 2, "r");
    if (!confineArg(L, 1, std::strpbrk(mode, "wa+") != nullptr)) return fail(L);
    return callOriginal(L);
}

// io.lines, io.input (read) and io.output (write): a file name is confined; a denial raises.
template <bool Write>
int ioByName(lua_State* L) {
    if (lua_type(L, 1) == LUA_TSTRING && !confineArg(L, 1, Write)) return lua_error(L);
    return callOriginal(L);
}

int osRemove(lua_State* L) {
    if (!confineArg(L, 1, true)) return fail(L);
    return callOriginal(L);
}

int osRename(lua_State* L) {
    if (!confineArg(L, 1, true) || !confineArg(L, 2, true)) return fail(L);
    return callOriginal(L);
}

int osTmpname(lua_State* L) {
    return guarded(L, [&] {
        const std::string& writable = engine::Application::writablePath();
        if (writable.empty()) throw engine::UnauthorizedAccessError("no writable folder for a temporary file");
        fs::path dir = fs::path(writable) / "tmp";
        std::error_code ec;
        fs::create_directories(dir, ec);
        std::string name = (dir / "lua_XXXXXX").string();
        int fd = mkstemp(name.data());
        if (fd < 0) throw engine::IOError("unable to generate a unique filename");
        close(fd);
        lua_pushlstring(L, name.data(), name.size());
        return 1;
    });
}

// os.exit([code]) asks for an orderly quit with the code (true 0, false 1, as Lua's own).
int osExit(lua_State* L) {
    lua_Integer code = 0;
    if (lua_isboolean(L, 1)) code = lua_toboolean(L, 1) ? 0 : 1;
    else if (!lua_isnoneornil(L, 1)) code = luaL_checkinteger(L, 1);
    if (code < 0 || code > 255) return luaL_error(L, "os.exit: the exit code must be 0 to 255");
    engine::Application::quit(static_cast<int>(code));
    return 0;
}

void wrap(lua_State* L, const char* lib, const char* name, lua_CFunction f) {
    lua_getglobal(L, lib);      // lib
    lua_getfield(L, -1, name);  // lib original
    lua_pushcclosure(L, f, 1);  // lib wrapped
    lua_setfield(L, -2, name);  // lib
    lua_pop(L, 1);
}

void setNil(lua_State* L, const char* lib, const char* name) {
    if (lib) {
        lua_getglobal(L, lib);
        lua_pushnil(L);
        lua_setfield(L, -2, name);
        lua_pop(L, 1);
    } else {
        lua_pushnil(L);
        lua_setglobal(L, name);
    }
}

}  // namespace

std::string scriptPath(const std::string& path, bool forWrite) {
    auto refuse = [&] { return engine::UnauthorizedAccessError("Access to the path \"" + path + "\" is denied."); };
    if (path.empty() || path.find('\0') != std::string::npos) throw refuse();
    fs::path p(path);
    if (!p.is_absolute()) throw refuse();
    std::error_code ec;
    fs::path canon = fs::weakly_canonical(p, ec);
    if (ec) throw refuse();
    canon = stripTrailing(canon);
    bool ok = inside(canon, engine::Application::writablePath()) ||
              (!forWrite && inside(canon, engine::Application::installPath()));
    if (!ok) throw refuse();
    return canon.string();
}

void hookEveryInstruction(lua_State* L, bool every) {
    if (every) {
        lua_sethook(L, hook, lua_gethookmask(L) | LUA_MASKCOUNT, 1);
        return;
    }
    int base = lua_gettop(L);
    int mask = 0, count = 0;
    if (pushFor(L, &kHooksKey, L) == LUA_TTABLE) {
        mask = static_cast<int>(field(L, -1, 2));
        count = static_cast<int>(field(L, -1, 3));
    }
    lua_settop(L, base);
    install(L, mask, count);
}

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
    lua_getglobal(L, "load");
    lua_pushcclosure(L, loadText, 1);
    lua_setglobal(L, "load");
    setNil(L, nullptr, "loadfile");
    setNil(L, nullptr, "dofile");
    setNil(L, "string", "dump");
    setNil(L, "os", "execute");
    setNil(L, "io", "popen");
    wrap(L, "io", "open", ioOpen);
    wrap(L, "io", "lines", ioByName<false>);
    wrap(L, "io", "input", ioByName<false>);
    wrap(L, "io", "output", ioByName<true>);
    wrap(L, "os", "remove", osRemove);
    wrap(L, "os", "rename", osRename);
    lua_getglobal(L, "os");
    lua_pushcfunction(L, osTmpname);
    lua_setfield(L, -2, "tmpname");
    lua_pushcfunction(L, osExit);
    lua_setfield(L, -2, "exit");
    lua_pop(L, 1);
    limitDebug(L);
    install(L, 0, 0);
}

}  // namespace lua
