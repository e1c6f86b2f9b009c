// Hostile scripts against the binding: each row is a script, what the client must do about it
// (the script's error or result) and the log line it leaves. After every row the VM still
// answers and the process is alive.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/lua/class.h"
#include "platform/lua/looper.h"
#include "platform/lua/tween_module.h"
#include "platform/lua/vm.h"
#include "platform/tween/tween.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct Card {
    int id = 7;
};

// Rows are filled by position, so the optional fields come last; a row that sets stopSoon has to
// spell out limits and frames as well.
struct Row {
    const char* name;
    const char* script;
    const char* expect;   // a part of the script's error, or of its first result when it returns
    const char* logLine;  // a part of exactly one log line, or null for none expected
    lua::Limits limits{};
    int frames = 0;         // frames stepped after the script ran
    bool stopSoon = false;  // the application is asked to stop while the script runs
};

// GoogleTest finds this by argument lookup and prints a failing row by its name instead of its raw
// bytes.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

class HostileBase : public ::testing::Test {
protected:
    // The members, and with them the temporary folder, already exist when this body runs. The text
    // written to data.txt is what a row later reads back.
    HostileBase() {
        fs::create_directories(install);
        fs::create_directories(writable);
        std::ofstream(install + "/data.txt") << "installed";
        // The rows expect file access to be judged against these two folders, so they are set
        // before any VM exists.
        engine::Application::setPaths(install, writable);
    }
    // The stop request is static state, so it is cleared here too, even if a test ended early, and
    // cannot stop the scripts of the next test.
    ~HostileBase() override { engine::Application::clearStopRequest(); }

    void start(const lua::Limits& limits) {
        vm = std::make_unique<lua::Vm>(limits);
        // The looper sits on an object in the world, so world.step reaches the OnUpdate handlers
        // that scripts add. The object owns it; the fixture keeps a plain pointer.
        looper = engine::GameObject::create("LuaProxy")->addComponent<lua::Looper>();
        looper->attach(*vm);
        lua::registerTweenModule(*vm);
        // The module is made without a name, so Card is registered at the top level and not under
        // a table.
        lua::Class<Card>(lua::Module(*vm), "Card").readonly("id", &Card::id);
        lua_State* L = vm->state();
        // After this the script's global holds the only lasting reference to the card.
        lua::push(L, std::make_shared<Card>());
        lua_setglobal(L, "card");
        lua::push(L, writable);
        lua_setglobal(L, "W");
        lua::push(L, install);
        lua_setglobal(L, "I");
        // A real dumped chunk with one byte changed.
        luaL_loadstring(L, "return 1 + 1");
        std::string dumped;
        // Dumps the function that luaL_loadstring left on top of the stack; the final 0 keeps the
        // debug information.
        lua_dump(
            L,
            [](lua_State*, const void* p, size_t n, void* ud) {
                // The dump arrives in pieces, so each one is appended; returning 0 tells Lua to go
                // on.
                static_cast<std::string*>(ud)->append(static_cast<const char*>(p), n);
                return 0;
            },
            &dumped, 0);
        // lua_dump does not pop the function.
        lua_pop(L, 1);
        // The changed byte is in the middle, so the leading signature still marks the string as a
        // binary chunk. XOR with a nonzero value changes the byte whatever it was.
        dumped[dumped.size() / 2] ^= 0x5a;
        lua::push(L, dumped);
        lua_setglobal(L, "chunk");
    }

    // The script's error text, or its first result's text.
    std::string run(const std::string& script) {
        try {
            auto r = vm->doString(script);
            // A chunk that returns nothing gives an empty string. Errors and results share one
            // string, so a row's expected text alone does not say which of the two occurred.
            return r.empty() ? std::string() : r.front().toString();
        } catch (const lua::ScriptError& e) {
            return e.what();
        }
    }

    // Members are destroyed in reverse order, so the VM goes first, while the folders, the log
    // capture and the world still exist.
    engine::World world;
    engine::Log::Capture log;
    testsupport::TempDir base;
    // Both paths are built from base, which therefore has to be declared above them.
    std::string install = base / "install", writable = base / "writable";
    std::unique_ptr<lua::Vm> vm;
    lua::Looper* looper = nullptr;
};

class HostileScripts : public HostileBase, public ::testing::WithParamInterface<Row> {};

// Plays one row: build the VM, run the script, step the frames it asks for, then compare the
// outcome and the log, and finally prove that the VM still answers.
TEST_P(HostileScripts, TheClientLives) {
    const Row& row = GetParam();
    start(row.limits);
    // Stays empty and not joinable unless the row asks for a stop.
    std::thread stopper;
    if (row.stopSoon)
        stopper = std::thread([] {
            // The script blocks the main thread, so the request must come from another one. The
            // delay lets the script get into its loop first.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            engine::Application::requestStop();
        });
    std::string outcome = run(row.script);
    // Joined before the request is cleared: otherwise a late request could arrive after the
    // clearing and stop the check at the end.
    if (stopper.joinable()) stopper.join();
    // The frames and the closing check run script code too, which a standing request would
    // interrupt.
    engine::Application::clearStopRequest();
    for (int i = 0; i < row.frames; ++i) world.step(0.02);

    EXPECT_NE(outcome.find(row.expect), std::string::npos) << outcome;
    // The line must appear exactly once, so a report repeated in each frame fails the row. Without
    // an expected line the log has to be completely empty.
    if (row.logLine) EXPECT_EQ(log.count(row.logLine), 1u) << testing::PrintToString(log.texts());
    else EXPECT_TRUE(log.texts().empty()) << testing::PrintToString(log.texts());
    // The card's id is 7, so 8 shows that both the VM and the boxed object survived the row.
    EXPECT_EQ(run("return card.id + 1"), "8");
}

// The first number is bytes, 16 * 1048576 or 16 MiB, and the second is seconds. Five seconds leave
// room for the memory limit to be hit before the time budget.
const lua::Limits kSmallMemory{std::size_t{16} << 20, 5};
// The short budget keeps the endless loops brief; 512 MiB is also the limit that the address space
// row reports with default limits.
const lua::Limits kShortBudget{std::size_t{512} << 20, 0.3};

INSTANTIATE_TEST_SUITE_P(
    Rows, HostileScripts,
    ::testing::Values(
        // Memory safety.
        Row{"CallsTheFinalizer", "getmetatable(card).__gc(card) return card.id", "attempt to call a nil value",
            nullptr},
        Row{"ReadsTheRealMetatable", "return tostring(getmetatable(card).__index)", "nil", nullptr},
        Row{"ReachesAFinalizedBox",
            "local t = setmetatable({}, {__gc = function(self) keep = self.box end}) "
            "t.box = engine.Vector3.New(1, 2, 3) t = nil collectgarbage() collectgarbage() return keep.x",
            "object destroyed", nullptr},
        Row{"UnlocksAClassTable", "setmetatable(engine.Vector3, nil)", "cannot change a protected metatable", nullptr},
        Row{"LoadsAChangedDumpedChunk", "return select(2, load(chunk, 'x', 'b'))", "attempt to load a binary chunk",
            nullptr},
        Row{"LoadsItThroughAReader",
            "local done return select(2, load(function() if not done then done = true return chunk end end))",
            "attempt to load a binary chunk", nullptr},
        Row{"DumpsAFunction", "return string.dump(function() end)", "attempt to call a nil value (field 'dump')",
            nullptr},
        Row{"RunsAFileFromDisk", "return dofile('/etc/hostname')", "attempt to call a nil value (global 'dofile')",
            nullptr},
        Row{"ReadsAFileAsAChunk", "return loadfile('/etc/hostname')", "attempt to call a nil value (global 'loadfile')",
            nullptr},
        Row{"GivesAFileOurMetatable", "debug.setmetatable(io.stdout, getmetatable(card))",
            "attempt to call a nil value (field 'setmetatable')", nullptr},
        Row{"TakesABoundClosuresHolder", "return debug.getupvalue(engine.Vector3.New, 1)",
            "attempt to call a nil value (field 'getupvalue')", nullptr},
        Row{"StartsItselfForever", "local function f() StartCoroutine(f) end f() return 'returned'", "returned",
            "C stack overflow"},
        // Limits.
        Row{"EatsMemory", "local t = {} for i = 1, 1e9 do t[i] = {} end", "not enough memory",
            "script memory limit of 16 MiB reached", kSmallMemory},
        Row{"EatsMemoryPastItsOwnPcall",
            "local t = {} for k = 1, 5 do pcall(function() for i = 1, 1e9 do t[#t + 1] = {} end end) end "
            "t = nil collectgarbage() return 'caught'",
            "caught", "script memory limit of 16 MiB reached", kSmallMemory},
        Row{"AsksForTheWholeAddressSpace", "return io.open(I .. '/data.txt'):read(-1)", "not enough memory",
            "script memory limit of 512 MiB reached"},
        Row{"Spins", "while true do end", "script ran past its time budget (0.3 s)", nullptr, kShortBudget},
        Row{"SpinsPastItsOwnPcall", "while true do pcall(function() while true do end end) end",
            "script ran past its time budget (0.3 s)", nullptr, kShortBudget},
        Row{"SpinsInACoroutine", "coroutine.wrap(function() while true do end end)()",
            "script ran past its time budget (0.3 s)", nullptr, kShortBudget},
        Row{"RemovesTheHookThenSpins", "debug.sethook() debug.sethook(function() end, 'c') while true do end",
            "script ran past its time budget (0.3 s)", nullptr, kShortBudget},
        Row{"SpinsInItsOwnHook",
            "debug.sethook(function() if not spun then spun = true while true do end end end, 'l')\nlocal x = 1",
            "script ran past its time budget (0.3 s)", nullptr, kShortBudget},
        Row{"SpinsWhenTheClientStops",
            "while true do end",
            "script stopped: the client is asked to stop",
            nullptr,
            {},
            0,
            true},
        // Isolation.
        Row{"FailsInAFrameHandler",
            "n = 0 local l = Looper.instance l.OnUpdate = l.OnUpdate + function() error('boom') end "
            "l.OnUpdate = l.OnUpdate + function() n = n + 1 end return 'added'",
            "added",
            "boom",
            {},
            3},
        Row{"FailsInATweenSetter",
            "engine.tween.TweenManager.To(function() return 0 end, function(v) error('bad setter') end, 1, 0.02) "
            "return 'started'",
            "started",
            "bad setter",
            {},
            5},
        // Files and process.
        Row{"WritesOutsideTheWritableFolder", "return select(2, io.open('/tmp/hostile-out.txt', 'w'))",
            "Access to the path \"/tmp/hostile-out.txt\" is denied.", nullptr},
        Row{"WritesIntoTheInstallFolder", "return select(2, io.open(I .. '/data.txt', 'a'))", "is denied.", nullptr},
        Row{"ClimbsOutOfTheWritableFolder", "return select(2, io.open(W .. '/../escape.txt', 'w'))", "is denied.",
            nullptr},
        Row{"WritesARelativePath", "return select(2, io.open('relative.txt', 'w'))", "is denied.", nullptr},
        Row{"WritesInsideTheWritableFolder",
            "local f = assert(io.open(W .. '/a.txt', 'w')) f:write('kept') f:close() "
            "return io.open(W .. '/a.txt'):read('a')",
            "kept", nullptr},
        Row{"ReadsTheInstallFolder", "return io.open(I .. '/data.txt'):read('a')", "installed", nullptr},
        Row{"ReadsASystemFile", "return select(2, io.open('/etc/hostname'))", "is denied.", nullptr},
        Row{"ReadsLinesOfASystemFile", "for l in io.lines('/etc/hostname') do end", "is denied.", nullptr},
        Row{"RedirectsOutput", "io.output('/tmp/hostile-out.txt')", "is denied.", nullptr},
        Row{"RemovesAnInstalledFile", "return select(2, os.remove(I .. '/data.txt'))", "is denied.", nullptr},
        Row{"RenamesOutOfTheWritableFolder",
            "io.open(W .. '/b.txt', 'w'):close() return select(2, os.rename(W .. '/b.txt', '/tmp/hostile-b.txt'))",
            "is denied.", nullptr},
        Row{"TakesATemporaryName", "local n = os.tmpname() return n:sub(1, #W) == W and 'inside' or n", "inside",
            nullptr},
        Row{"ExitsTheProcess", "os.exit(3) return 'still here'", "still here", nullptr},
        // Smaller.
        Row{"GetsABoundFunctionsError", "local m = engine.Matrix4x4.identity\nreturn m:GetColumn(9)",
            "(host):2: matrix column 9", nullptr},
        Row{"FailsAsATable",
            "StartCoroutine(function() error(setmetatable({}, {__tostring = function() return 'custom failure' end})) "
            "end) return 'started'",
            "started", "coroutine error: custom failure"}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// What the rows above leave for a check of their own.
using HostileScriptsAfter = HostileBase;

// The first handler fails on demand through the global fail, while the second counts frames in n,
// so the two effects can be read separately.
TEST_F(HostileScriptsAfter, AFailingHandlerLogsOnceUntilItSucceedsAndTheNextOneRuns) {
    start({});
    run("n, fail = 0, true local l = Looper.instance "
        "l.OnUpdate = l.OnUpdate + function() if fail then error('boom') end end "
        "l.OnUpdate = l.OnUpdate + function() n = n + 1 end");
    for (int i = 0; i < 3; ++i) world.step(0.02);
    // Three frames give 3: the failing handler did not keep the one after it from running.
    EXPECT_EQ(run("return n"), "3");
    // Three failures in a row leave a single line.
    EXPECT_EQ(log.count("boom"), 1u);
    run("fail = false");
    world.step(0.02);
    run("fail = true");
    world.step(0.02);
    EXPECT_EQ(log.count("boom"), 2u);  // it succeeded in between
    // Each of the two reports carries its own traceback.
    EXPECT_EQ(log.count("stack traceback"), 2u);
}

// The tween lasts 0.02 seconds and five frames cover 0.1, so it is well past its end. An error in
// its setter must not leave it in the manager.
TEST_F(HostileScriptsAfter, AFailingTweenSetterIsStillPruned) {
    start({});
    run("engine.tween.TweenManager.To(function() return 0 end, function(v) error('bad setter') end, 1, 0.02)");
    for (int i = 0; i < 5; ++i) world.step(0.02);
    EXPECT_EQ(engine::tween::TweenManager::current().count(), 0u);
}

TEST_F(HostileScriptsAfter, ExitAsksTheApplicationToQuit) {
    start({});
    // Shows that the request below comes from this script and was not there before.
    EXPECT_FALSE(engine::Application::quitRequested());
    run("os.exit(3)");
    // os.exit only records the request: the process goes on, or this line would not be reached.
    EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(HostileScriptsAfter, TheFinalizedBoxIsDeadAndItsObjectGone) {
    start({});
    // Watches the card without keeping it alive.
    std::weak_ptr<Card> gone;
    {
        auto c = std::make_shared<Card>();
        gone = c;
        // When this block ends, the box in Lua is the card's only owner.
        lua::push(vm->state(), c);
        lua_setglobal(vm->state(), "doomed");
    }
    // With both globals cleared, the box is reachable only through t. The finalizer of t stores it
    // in keep, although the box is itself due for finalization, so the script ends up holding a
    // box whose object has been released. Reading a field of it must raise an error instead of
    // reaching the freed card.
    EXPECT_EQ(run("local t = setmetatable({}, {__gc = function(self) keep = self.box end}) "
                  "t.box = doomed doomed = nil t = nil collectgarbage() collectgarbage() "
                  "return select(2, pcall(function() return keep.id end))"),
              "object destroyed");
    // The card is gone even though keep still refers to its box.
    EXPECT_TRUE(gone.expired());
    // Converting a dead box to text still works and names its class.
    EXPECT_EQ(run("return tostring(keep)"), "Card: destroyed");
}

TEST_F(HostileScriptsAfter, ForeignUserdataIsNeverTakenForABox) {
    start({});
    lua_State* L = vm->state();
    lua_newuserdatauv(L, 1, 0);  // too small to be ours, under our metatable
    // start registered Card, so the lookup finds an entry, and its metatable field is a reference
    // into the Lua registry.
    lua_rawgeti(L, LUA_REGISTRYINDEX, lua::registry(L).find<Card>()->metatable);
    lua_setmetatable(L, -2);
    // The right metatable alone is not enough to be accepted as a box.
    EXPECT_EQ(lua::toBox(L, -1), nullptr);
    lua_pop(L, 1);
}

// In the hook, level 1 is the hook itself and level 2 the function that triggered it. Another Lua
// level in between would shift this, and profiled would never be recorded. After debug.sethook()
// without arguments, gethook has to report nil.
TEST_F(HostileScriptsAfter, TheProfilersHookStillSeesTheHookedFunction) {
    start({});
    EXPECT_EQ(run("names = {} "
                  "debug.sethook(function(event) local i = debug.getinfo(2, 'n') "
                  "  if event == 'call' and i and i.name then names[i.name] = true end end, 'c') "
                  "local function profiled() end profiled() debug.sethook() "
                  "return tostring(names.profiled) .. ' ' .. tostring(debug.gethook())"),
              "true nil");
}

}  // namespace
