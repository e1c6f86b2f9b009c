// Random short scripts built from the names of the registered API (every function reachable from
// the globals: the standard libraries as sandboxed, the engine's classes and the tween module),
// run on a fresh VM under a 64 MiB cap and a 0.5 s budget, then three frames for coroutines and
// handlers. Whatever they call with whatever arguments, the client must not crash, read freed
// memory, leak, or hang. Each 4 bytes of input make one statement: its form, a callee by name and
// two arguments from a pool of values (earlier results included).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/lua/looper.h"
#include "platform/lua/tween_module.h"
#include "platform/lua/vm.h"
#include "support/temp_dir.h"

namespace {

// Turns input bytes into Lua source and runs it against the real bindings. Setup lists the
// callable names once, using a temporary VM; script() combines those names with this pool of
// expressions; the entry point runs the text in a new world and VM, then steps frames. The order
// of the pool and of the name list decides what an input means, so a change to either makes saved
// inputs produce other scripts.
const char* const kValues[] = {
    "nil",
    "0",
    "-1",
    "1.5",
    "2^63",
    "math.huge",
    "0/0",
    "true",
    "'x'",
    "('ab'):rep(300)",
    "{}",
    "{1, 2, 3}",
    "{x = 1}",
    "function() end",
    "function(...) return ... end",
    "function() error('e') end",
    "engine.Vector3.New(1, 2, 3)",
    "engine.Color.New(1, 0, 0)",
    "Looper.instance",
    "io.stdout",
    "coroutine.create(function() end)",
    "W .. '/f.txt'",
    "'/etc/hostname'",
    "v1",
    "v2",
    "v3",
    "v4",
};
constexpr std::size_t kValueCount = sizeof kValues / sizeof kValues[0];

struct Setup {
    testsupport::TempDir folder;
    std::string install, writable;
    std::vector<std::string> names;

    Setup() {
        const std::string base = folder.str();
        install = base + "/install";
        writable = base + "/writable";
        std::filesystem::create_directories(writable);
        std::filesystem::create_directories(install);
        // This world and VM serve only to list names and end with the constructor; just the
        // strings are kept.
        engine::World world;
        engine::Log::Capture quiet;
        lua::Vm vm;
        bind(vm);
        // Only identifier keys are followed, so that a joined path can be pasted into a script as
        // an expression. The seen table stops cycles and lists a shared table under one path.
        // Depth runs from 0 to 3, which allows names of up to four parts. Sorting is needed
        // because pairs has no fixed order.
        std::string list = vm.doString(R"(
            local out, seen = {}, {}
            local function walk(t, prefix, depth)
                if depth > 3 or seen[t] then return end
                seen[t] = true
                for k, v in pairs(t) do
                    if type(k) == 'string' and k:match('^[%a_][%w_]*$') then
                        local name = prefix .. k
                        if type(v) == 'function' then out[#out + 1] = name
                        elseif type(v) == 'table' and k ~= '_G' and k ~= 'loaded' then walk(v, name .. '.', depth + 1) end
                    end
                end
            end
            walk(_G, '', 0)
            table.sort(out)
            return table.concat(out, '\n')
        )")
                               .at(0)
                               .as<std::string>();
        std::istringstream in(list);
        for (std::string line; std::getline(in, line);)
            if (line != "os.tmpname") names.push_back(line);  // each call leaves a file behind
    }

    // Shared by the listing VM and the VM that runs scripts, so the collected names also exist
    // where they are called. Both callers create a World first, since this adds a game object.
    static void bind(lua::Vm& vm) {
        auto* looper = engine::GameObject::create("LuaProxy")->addComponent<lua::Looper>();
        looper->attach(vm);
        lua::registerTweenModule(vm);
    }
};

// Builds the source text without running it. Nearly every statement is wrapped in pcall, so an
// error in one does not keep the next from running.
std::string script(const Setup& s, const std::uint8_t* data, std::size_t size) {
    std::string out = "W = '" + s.writable + "'\nlocal v1, v2, v3, v4\n";
    int results = 0;
    // At most 24 statements, or 96 bytes, are used; a tail shorter than four bytes is ignored.
    for (std::size_t i = 0; i + 4 <= size && i < 4 * 24; i += 4) {
        // The high half of the first byte extends the second to a 12-bit index: 0x12 and 0x34 give
        // 0x134, or 308, before the modulo.
        const std::string& name = s.names[(data[i + 1] | (data[i] & 0xf0) << 4) % s.names.size()];
        std::string a = kValues[data[i + 2] % kValueCount], b = kValues[data[i + 3] % kValueCount];
        // Results rotate through four variables, and only the storing forms advance the count:
        // after five results, 5 % 4 + 1 selects v2.
        std::string v = "v" + std::to_string(results % 4 + 1);
        switch (data[i] & 0x07) {
            case 0:
                // select(2, ...) skips pcall's success flag, so the variable gets the first result
                // or the error value.
                out += v + " = select(2, pcall(" + name + ", " + a + ", " + b + "))\n";
                ++results;
                break;
            case 1: out += "pcall(" + name + ", " + a + ")\n"; break;
            case 2: out += "pcall(function() for _ = 1, 50 do " + name + "(" + a + ", " + b + ") end end)\n"; break;
            case 3:
                // The call comes after the yield, so it runs only if the coroutine is resumed.
                out += "pcall(StartCoroutine, function() coroutine.yield(" + a + ") " + name + "(" + b + ") end)\n";
                break;
            case 4:
                // The pcall covers only adding the handler; the call inside it happens when
                // OnUpdate fires.
                out += "pcall(function() local l = Looper.instance l.OnUpdate = l.OnUpdate + function() " + name + "(" +
                       a + ") end end)\n";
                break;
            case 5:
                out += v + " = select(2, pcall(function() return (" + a + ")[" + b + "] end))\n";
                ++results;
                break;
            case 6: out += "pcall(function() (" + a + ")[" + b + "] = " + name + " end)\n"; break;
            default:
                // Passes the variable's old value as first argument, so an earlier result can act
                // as the object of a method.
                out += v + " = select(2, pcall(" + name + ", " + v + ", " + a + ", " + b + "))\n";
                ++results;
                break;
        }
    }
    return out;
}

}  // namespace

// The world is declared outside the inner block, so it outlives the VM that its Looper is attached
// to.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Setup setup;
    engine::World world;
    engine::Application::setPaths(setup.install, setup.writable);
    engine::Log::Capture quiet;
    {
        lua::Vm vm(lua::Limits{std::size_t{64} << 20, 0.5});
        Setup::bind(vm);
        std::string code = script(setup, data, size);
        if (std::getenv("LUA_FUZZ_PRINT")) std::fprintf(stderr, "%s\n", code.c_str());  // to reproduce a finding
        // A script error is an expected outcome, and the frames below still run after it.
        try {
            vm.doString(code, "=fuzz");
        } catch (const lua::ScriptError& e) {
            if (std::getenv("LUA_FUZZ_PRINT")) std::fprintf(stderr, "-> %s\n", e.what());
        }
        for (int i = 0; i < 3; ++i) world.step(0.02);
        vm.close();
    }
    return 0;
}
