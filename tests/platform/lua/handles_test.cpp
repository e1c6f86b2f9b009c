// Handles held by the host, errors in both directions and the sandboxed libraries.
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "platform/lua/class.h"
#include "platform/lua/vm.h"

namespace {

using engine::Value;

// Checks the host's side of the Lua boundary: handles to script functions and tables, errors
// crossing in either direction, and which libraries a script gets. Each test builds its own VM,
// runs chunks with doString and compares the returned values or what a handle does. C++ exceptions
// reach a script's pcall as text, and script errors reach the host as ScriptError. Once the VM is
// closed, calls through a handle give default results and log a line, so a log capture has to
// exist before the calls it counts.
TEST(LuaHandles, ReleaseAndCallAfterCloseAreHarmless) {
    auto vm = std::make_unique<lua::Vm>();
    vm->doString("function f(a, b) return a + b end t = {x = 1}");
    lua::Function f = vm->function("f");
    lua::Table t = vm->table("t");
    engine::ScriptRef held = std::make_shared<lua::Function>(f);
    EXPECT_EQ(f.call<int>(2, 3), 5);
    EXPECT_EQ(held->call<int>(2, 3), 5);
    // The list form hands back every result as a Value, and an integer sum arrives as a 64-bit
    // integer.
    EXPECT_EQ(held->call(engine::ValueList{1, 2}), (engine::ValueList{std::int64_t{3}}));
    vm->close();
    EXPECT_FALSE(f.valid());
    // Started after close, so it sees just the lines of the calls below.
    engine::Log::Capture log;
    EXPECT_EQ(f.call<int>(1, 2), 0);
    EXPECT_EQ(log.count("script call after the Lua VM closed: function f"), 1u);
    EXPECT_TRUE(held->call(engine::ValueList{}).empty());
    // One line for each of the two calls, whichever form was used.
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(t.get("x").isNil());
    vm.reset();  // the handles outlive the VM and release nothing
}

TEST(LuaHandles, GlobalFunctionsCarryTheirNameArgumentsNone) {
    lua::Vm vm;
    vm.doString("ui = {panel = {open = function() end}} function take(fn) taken = fn end");
    // The name is the dotted path used for the lookup.
    EXPECT_EQ(vm.function("ui.panel.open").name(), std::optional<std::string>("ui.panel.open"));
    vm.doString("take(function() end)");
    lua_getglobal(vm.state(), "taken");
    // Reading the handle leaves the value on the stack, hence the pop that follows.
    lua::Function arg = lua::get<lua::Function>(vm.state(), -1);
    lua_pop(vm.state(), 1);
    EXPECT_FALSE(arg.name().has_value());
    // A path that breaks off midway gives an empty handle, not an error.
    EXPECT_TRUE(vm.function("ui.nothing.here").empty());
    EXPECT_TRUE(vm.function("ui.panel").empty());  // a table, not a function
}

// Counts its live instances, which shows whether a C++ frame was unwound.
struct Guard {
    static int alive;
    Guard() { ++alive; }
    ~Guard() { --alive; }
};
int Guard::alive = 0;

TEST(LuaErrors, CrossTheBoundaryBothWays) {
    lua::Vm vm;
    lua::Module m(vm, "T");
    lua::Class<Guard>(m, "G")
        .staticFn("throws", [] { throw std::runtime_error("broken rule"); })
        .staticFn("luaError", [](lua::Function f) {
            Guard g;
            f.call<void>();  // raises inside: the guard's destructor must still run
        });
    // The exception's text arrives unchanged, with no script position in front.
    EXPECT_EQ(vm.doString("local ok, e = pcall(T.G.throws) return ok, e"), (engine::ValueList{false, "broken rule"}));

    // A Lua error raised under a bound function unwinds its C++ frames.
    vm.doString("function boom() error('deep', 0) end");
    // The error passes from boom through the C++ function and its Guard to the script's pcall.
    auto r = vm.doString("return pcall(T.G.luaError, boom)");
    EXPECT_EQ(r.at(0), Value(false));
    EXPECT_NE(r.at(1).as<std::string>().find("deep"), std::string::npos);
    // The count was 1 during the call; a jump past the C++ frame would have left it there.
    EXPECT_EQ(Guard::alive, 0);

    // A failing script called from the host: ScriptError with a traceback.
    vm.doString("function fails() local x = nil; return x.y end");
    try {
        vm.function("fails").call<void>();
        // Reached only when the call returns normally.
        FAIL() << "no error";
    } catch (const lua::ScriptError& e) {
        std::string text = e.what();
        EXPECT_NE(text.find("attempt to index"), std::string::npos);
        EXPECT_NE(text.find("stack traceback"), std::string::npos);
    }

    // A raising __index read from the host is a ScriptError, not an abort.
    vm.doString("trap = setmetatable({}, {__index = function() error('no reads') end})");
    // Reading a field honours metamethods, so a plain read can run script code that fails.
    EXPECT_THROW(vm.table("trap").get("x"), lua::ScriptError);
    EXPECT_THROW(vm.global("trap.x"), lua::ScriptError);
    EXPECT_THROW(vm.doString("syntax error here"), lua::ScriptError);
}

TEST(LuaSandbox, NoNativeCodeOrCommands) {
    lua::Vm vm;
    auto r = vm.doString("return os.execute, io.popen, package.loadlib, #package.searchers, package.cpath");
    // Removed functions read as nil. Two package searchers are left, where stock Lua has four.
    EXPECT_EQ(r, (engine::ValueList{Value(), Value(), Value(), std::int64_t{2}, ""}));
    engine::Log::Capture log;
    vm.doString("print('a', 1, nil, true)");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Info);
    // The arguments are joined by tabs into one line, and the nil in the middle keeps its place.
    EXPECT_EQ(log.lines()[0].text, "a\t1\tnil\ttrue");
}

TEST(LuaModules, AllLoad) {
    lua::Vm vm;
    auto r = vm.doString(R"(
        local lpeg = require 'lpeg'
        local cjson = require 'cjson'
        local safe = require 'cjson.safe'
        require 'socket.core'
        require 'mime.core'
        local struct = require 'struct'
        local pb = require 'pb'
        local ok = pcall(cjson.decode, '{bad')
        return lpeg.match(lpeg.P'ab', 'abc'), cjson.encode({1, 2}), ok, safe.decode('{bad') == nil,
               struct.pack('<i4H', 1, 2), struct.size('<i4H'), select(2, struct.unpack('<H', '\2\1')) ~= nil,
               type(pb.decode)
    )");
    // The match of 'ab' ends before position 3. The format '<i4H' takes 4 + 2 = 6 bytes, low byte
    // first; the length is given because the text contains zero bytes.
    EXPECT_EQ(r, (engine::ValueList{std::int64_t{3}, "[1,2]", false, true, std::string("\1\0\0\0\2\0", 6),
                                    std::int64_t{6}, true, "function"}));
}

}  // namespace
