// lua::Vm: one Lua 5.4 state with its class registry and life token.
//
// Scripts are outside input, so the state opens the standard libraries sandboxed (sandbox.h):
// text chunks only, a limited debug library, files confined to the application's folders.
// `print` writes to the platform log at information level, and these modules are preloaded for
// `require`: "lpeg", "cjson", "cjson.safe", "socket.core", "mime.core", "struct" and "pb".
// Engine value types (engine.Vector2, Vector3, Vector4, Quaternion, Color, Rect, Matrix4x4) and
// the global IsNull(o) are registered at once.
//
// Limits: the state allocates through a counter with a cap; inside a host-to-script call an
// allocation past it fails ("not enough memory", one warning line per call). A count hook ends a
// script that runs past the time budget of one outermost host-to-script call, and ends any
// script at once when the application is asked to stop.
//
// Nothing enters the state unprotected: host-to-script calls run under lua_pcall with a
// traceback and throw ScriptError. close() ends the state; handles outliving it release nothing
// and calls through them log one line. Main thread only.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include <lua.hpp>

#include "platform/lua/block_pool.h"
#include "platform/lua/box.h"
#include "platform/lua/life.h"
#include "platform/runtime/value.h"

namespace lua {

class Ref;
class Function;
class Table;

struct Limits {
    std::size_t memoryBytes = std::size_t{512} << 20;
    double entrySeconds = 5;
};

class Vm {
public:
    explicit Vm(Limits limits = {});
    ~Vm();
    Vm(const Vm&) = delete;
    Vm& operator=(const Vm&) = delete;

    // The VM of any thread of its state.
    static Vm& from(lua_State* L) { return **static_cast<Vm**>(lua_getextraspace(L)); }

    lua_State* state() const { return L_; }
    bool isOpen() const { return life_->open; }
    const std::shared_ptr<Life>& life() const { return life_; }
    Registry& classes() { return registry_; }
    void close();

    const Limits& limits() const { return limits_; }
    std::size_t memoryUsed() const { return used_; }
    // The count hook's check: raises a Lua error past the time budget or on a stop request.
    void checkBudget(lua_State* L);

    // Runs a chunk and returns its results untyped; ScriptError on a syntax or run-time error.
    engine::ValueList doString(std::string_view code, const std::string& chunkName = "=(host)");
    // Globals by dotted path ("a.b.c"); a missing one gives an empty handle. A function found
    // this way carries the path as its name. ScriptError when a lookup raises.
    Ref global(std::string_view path);
    Function function(std::string_view path);
    Table table(std::string_view path);
    // The host's own lookups of a global by name ("Main", "EventBridge"): raw, so that scripts
    // whose globals table raises on undefined names still start.
    Function hostFunction(const std::string& name);
    Table hostTable(const std::string& name);
    // Sets a global by dotted path, making missing tables on the way.
    void setGlobal(std::string_view path, const engine::Value& v);

private:
    static void* allocate(void* ud, void* ptr, std::size_t osize, std::size_t nsize);
    void* resize(void* ptr, std::size_t size, std::size_t nsize);
    void release(void* ptr, std::size_t size);

    using Clock = std::chrono::steady_clock;
    struct Budget {
        std::uint64_t entries = 0;  // the call it measures (Life::entries), or
        bool outside = false;       // script code outside any call (finalizers)
        Clock::time_point start;
        bool expired = false;
        std::uint64_t warned = 0;  // the call whose memory warning was logged, plus one
    };

    BlockPool blocks_;  // outlives the state: closing it frees into the pool
    Limits limits_;
    std::size_t used_ = 0;
    Budget budget_;
    std::shared_ptr<Life> life_;
    lua_State* L_ = nullptr;
    Registry registry_;
};

// Runs fn(L) under lua_pcall with a traceback: a Lua error or a C++ exception inside it comes
// out as ScriptError. fn must leave what it pushes balanced or return the count of results left.
void protect(lua_State* L, void (*fn)(lua_State*, void*), void* data);
template <class F>
void protect(lua_State* L, F&& f) {
    protect(
        L, [](lua_State* s, void* d) { (*static_cast<std::remove_reference_t<F>*>(d))(s); }, &f);
}

// The message handler of host-to-script calls: adds a traceback to the error.
int traceback(lua_State* L);
// Pops the error at the top (after a failed lua_pcall at base) and throws it as ScriptError.
[[noreturn]] void throwScriptError(lua_State* L, int base);

}  // namespace lua
