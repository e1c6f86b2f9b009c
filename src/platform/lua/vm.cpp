/*
 * Builds a sandboxed Lua state and carries control and values between host and script. Host calls
 * run under lua_pcall inside an Entry, and a failure leaves as ScriptError after the stack is cut
 * back to its starting height. The Life's depth and entry number tell the allocator and the budget
 * check whether a host call is running and which one. Lookups of globals go through protect, since
 * indexing can raise.
 */
#include "platform/lua/vm.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/lua/builtins.h"
#include "platform/lua/guard.h"
#include "platform/lua/ref.h"
#include "platform/lua/sandbox.h"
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
    // A value that is no box counts as not null, so IsNull(false) and IsNull(0) give false; a box
    // that is no longer live gives true.
    Box* b = toBox(L, 1);
    lua_pushboolean(L, b && !b->live());
    return 1;
}

struct ProtectedCall {
    void (*fn)(lua_State*, void*);
    void* data;
};

// Takes the ProtectedCall as a light userdata and removes it, so that fn starts on an empty stack.
// The struct lives in protect's frame, which outlasts the lua_pcall.
int trampoline(lua_State* L) {
    auto* c = static_cast<ProtectedCall*>(lua_touserdata(L, 1));
    lua_remove(L, 1);
    return guarded(L, [&] {
        c->fn(L, c->data);
        return 0;
    });
}

// Host pushes outside any call may go this far past the cap: they cannot fail safely there.
constexpr std::size_t kHostReserve = std::size_t{64} << 20;

std::string seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", s);
    return buf;
}

}  // namespace

void* Vm::allocate(void* ud, void* ptr, std::size_t osize, std::size_t nsize) {
    auto* vm = static_cast<Vm*>(ud);
    // Without a block, Lua passes a type tag in osize instead of a size, so it must not enter the
    // count.
    std::size_t old = ptr ? osize : 0;
    if (nsize == 0) {
        vm->release(ptr, old);
        vm->used_ -= old;
        return nullptr;
    }
    if (nsize > old) {
        bool inCall = vm->life_->depth > 0;
        std::size_t cap = vm->limits_.memoryBytes + (inCall ? 0 : kHostReserve);
        // The old block is taken off first because the new one replaces it. With a cap of 512 MiB,
        // 500 in use and a 4 MiB block growing to 20, 496 exceeds 492 and the request is refused.
        if (nsize > cap || vm->used_ - old > cap - nsize) {  // no wrap-around for huge requests
            if (inCall && vm->budget_.warned != vm->life_->entries + 1) {
                vm->budget_.warned = vm->life_->entries + 1;
                engine::Log::warning("script memory limit of " + std::to_string(vm->limits_.memoryBytes >> 20) +
                                     " MiB reached: the script gets \"not enough memory\"");
            }
            return nullptr;
        }
    }
    void* p = vm->resize(ptr, old, nsize);
    if (!p) return nsize > old ? nullptr : ptr;  // Lua counts on shrinking never failing
    vm->used_ = vm->used_ - old + nsize;
    return p;
}

// Under AddressSanitizer every block is malloc's, so that misuse of script memory is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define CHESS_LUA_MALLOC 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CHESS_LUA_MALLOC 1
#endif
#endif

void* Vm::resize(void* ptr, std::size_t size, std::size_t nsize) {
#ifdef CHESS_LUA_MALLOC
    (void)size;
    return std::realloc(ptr, nsize);
#else
    return blocks_.resize(ptr, size, nsize);
#endif
}

void Vm::release(void* ptr, std::size_t size) {
#ifdef CHESS_LUA_MALLOC
    (void)size;
    std::free(ptr);
#else
    blocks_.release(ptr, size);
#endif
}

void Vm::checkBudget(lua_State* L) {
    bool outside = life_->depth == 0;
    auto now = Clock::now();
    // A different call, or a move between a call and finalizer code, starts a fresh clock and
    // clears the expired mark.
    if (budget_.entries != life_->entries || budget_.outside != outside) {
        budget_.entries = life_->entries;
        budget_.outside = outside;
        budget_.start = now;
        budget_.expired = false;
    }
    if (engine::Application::stopRequested()) {
        budget_.expired = true;
        // With the hook on every instruction, a script that catches the error with pcall meets it
        // again at once.
        hookEveryInstruction(L, true);
        luaL_error(L, "script stopped: the client is asked to stop");
    }
    if (!budget_.expired) {
        // A count of 1 is left from a budget that expired earlier; hooks belong to one Lua thread,
        // so a coroutine is put back to the normal pace when its own hook fires.
        if (lua_gethookcount(L) == 1) hookEveryInstruction(L, false);
        if (std::chrono::duration<double>(now - budget_.start).count() < limits_.entrySeconds) return;
        budget_.expired = true;
    }
    hookEveryInstruction(L, true);
    luaL_error(L, "script ran past its time budget (%s s)", seconds(limits_.entrySeconds).c_str());
}

Vm::Vm(Limits limits) : limits_(limits), life_(std::make_shared<Life>()) {
    // lua_newstate already calls allocate, which reads limits_ and life_, so both are set in the
    // initializer list.
    L_ = lua_newstate(&Vm::allocate, this);
    if (!L_) throw engine::Error("cannot create a Lua state");
    life_->L = L_;
    life_->generation = nextGeneration++;
    *static_cast<Vm**>(lua_getextraspace(L_)) = this;
    lua_atpanic(L_, panic);
    // protect finds the Life through Vm::from, so the extra space must hold this pointer first;
    // Lua copies it into each new coroutine.
    protect(L_, [](lua_State* L) {
        openSandboxed(L);
        lua_pushcfunction(L, print);
        lua_setglobal(L, "print");
        lua_pushcfunction(L, isNull);
        lua_setglobal(L, "IsNull");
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
    // lua_close runs the remaining finalizers, so L_ stays set until it returns. A second close
    // stops at the open test, which lets the destructor follow an explicit close.
    lua_close(L_);
    L_ = nullptr;
    life_->L = nullptr;
}

// An error value that is no string is shown through its __tostring, or else as "(error object is a
// table value)". Level 1 leaves this handler out of the trace.
int traceback(lua_State* L) {
    const char* msg = lua_tostring(L, 1);
    if (!msg) {
        if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING) msg = lua_tostring(L, -1);
        else msg = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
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
    // These are light values that need no allocation, so the pushes do not run out of memory
    // outside lua_pcall. With base 4 the handler sits at 5, the trampoline at 6 and its argument
    // at 7.
    ProtectedCall call{fn, data};
    lua_pushcfunction(L, traceback);
    lua_pushcfunction(L, trampoline);
    lua_pushlightuserdata(L, &call);
    int status;
    {
        Entry entry(*Vm::from(L).life());
        status = lua_pcall(L, 1, 0, base + 1);
    }
    if (status != LUA_OK) throwScriptError(L, base);
    lua_settop(L, base);
}

engine::ValueList Vm::doString(std::string_view code, const std::string& chunkName) {
    if (!isOpen()) throw engine::InvalidOperationError("the Lua VM is closed");
    int base = lua_gettop(L_);
    lua_pushcfunction(L_, traceback);
    if (luaL_loadbufferx(L_, code.data(), code.size(), chunkName.c_str(), "t") != LUA_OK) throwScriptError(L_, base);
    int status;
    {
        Entry entry(*life_);
        status = lua_pcall(L_, 0, LUA_MULTRET, base + 1);
    }
    if (status != LUA_OK) throwScriptError(L_, base);
    engine::ValueList out;
    try {
        // The handler stays at base + 1, so results start at base + 2: with base 0 and three
        // results they are at 2 to 4. If a conversion throws, the stack is restored before the
        // error goes on.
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
    // Each step replaces the parent by its field, so one value is left: "a.b" reads a, then b in
    // it. An empty path gives the globals table itself.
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

namespace {

int rawGlobal(lua_State* L, const std::string& name) {
    lua_pushglobaltable(L);                        // G
    lua_pushlstring(L, name.data(), name.size());  // G name
    int type = lua_rawget(L, -2);                  // G v
    lua_remove(L, -2);                             // v
    return type;
}

}  // namespace

Function Vm::hostFunction(const std::string& name) {
    Function out;
    protect(L_, [&](lua_State* L) {
        if (rawGlobal(L, name) == LUA_TFUNCTION) out = Function(L, -1, name);
        lua_pop(L, 1);
    });
    return out;
}

Table Vm::hostTable(const std::string& name) {
    Table out;
    protect(L_, [&](lua_State* L) {
        if (rawGlobal(L, name) == LUA_TTABLE) out = Table(L, -1);
        lua_pop(L, 1);
    });
    return out;
}

void Vm::setGlobal(std::string_view path, const engine::Value& v) {
    protect(L_, [&](lua_State* L) {
        // For "a.b.c" the head "a.b" is walked and "c" is set last; without a dot the head is
        // empty and the globals table is the target.
        auto dot = path.rfind('.');
        lua_pushglobaltable(L);
        std::string_view head = dot == std::string_view::npos ? std::string_view{} : path.substr(0, dot);
        while (!head.empty()) {
            auto d = head.find('.');
            std::string part(head.substr(0, d));
            head = d == std::string_view::npos ? std::string_view{} : head.substr(d + 1);
            // Only nil is replaced by a new table. Another value is kept, and one that cannot be
            // indexed raises at the next access, which comes out as ScriptError.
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
