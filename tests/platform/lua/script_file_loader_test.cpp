// Where a script path is looked up, and `require` served only from the registered archives.
#include "platform/lua/script_file_loader.h"

#include <gtest/gtest.h>

#include "platform/assets/zip_writer.h"
#include "platform/lua/errors.h"
#include "platform/lua/vm.h"

namespace {

using lua::ScriptFileLoader;

// Covers the two halves of script loading: mapping a script path to a bundle and an entry name,
// then serving require from bundles registered under those names. The first test needs no Vm and
// checks the mapping by table. The second installs a loader into a Vm, registers an in-memory
// archive and checks what require finds and what it refuses.
TEST(ScriptFileLoader, LocatesPathsByTheirFolder) {
    struct Case {
        const char* path;
        ScriptFileLoader::Location where;
    };
    // The folder is lower-cased and joined with '_' after 'lua', while the file name keeps its
    // case. Dots separate folders only when the path has no slash: 'a.b' gives lua_a, but
    // 'a.b/c.lua' keeps the dot in lua_a.b. A final '.lua' is dropped before the suffix is added.
    const Case cases[] = {
        {"Main", {"lua", "Main.lua.bytes"}},
        {"Main.lua", {"lua", "Main.lua.bytes"}},
        {"/x", {"lua", "/x.lua.bytes"}},
        {"A/B/c.lua", {"lua_a_b", "c.lua.bytes"}},
        {"a/B/C", {"lua_a_b", "C.lua.bytes"}},
        {"a.b", {"lua_a", "b.lua.bytes"}},
        {"Net.Proto.Login", {"lua_net_proto", "Login.lua.bytes"}},
        {"a.b/c.lua", {"lua_a.b", "c.lua.bytes"}},
    };
    for (const Case& c : cases) EXPECT_EQ(ScriptFileLoader::locate(c.path), c.where) << c.path;
}

struct RequireTest : ::testing::Test {
    // Declared before vm, so the loader installed into the Vm outlives it.
    ScriptFileLoader files;
    lua::Vm vm;

    // What string.dump gives for code: a real precompiled chunk.
    std::string dumped(const char* code) {
        lua_State* L = vm.state();
        luaL_loadstring(L, code);
        std::string out;
        // The writer may be called several times per chunk, so it appends; returning 0 lets the
        // dump go on.
        lua_dump(
            L,
            [](lua_State*, const void* p, size_t n, void* ud) {
                static_cast<std::string*>(ud)->append(static_cast<const char*>(p), n);
                return 0;
            },
            &out, 0);
        // lua_dump leaves the function on the stack, so it is popped here.
        lua_pop(L, 1);
        return out;
    }

    RequireTest() {
        files.install(vm);
        files.setArchiveMode(true);
        engine::assets::ZipWriter w;
        w.add("m.lua.bytes", std::string_view("return { loaded = (loaded or 0) + 1 }"));
        w.add("bin.lua.bytes", std::string_view(dumped("return { loaded = 1 }")));
        // The name must match what locate gives: 'x.m' maps to bundle lua_x and entry m.lua.bytes.
        files.addBundle("lua_x", engine::assets::AssetBundle::LoadFromMemory(w.toBytes(), "lua_x.ab"));
    }
};

TEST_F(RequireTest, ServesArchivesOnlyAndAsText) {
    EXPECT_EQ(vm.doString("return type(require('x.m'))").at(0).toString(), "table");
    // No file searcher: a file on disk is not found, nor is bytecode loaded.
    EXPECT_THROW(vm.doString("require('x.missing')"), lua::ScriptError);
    // Caught by hand to check the message: the entry must be found and then refused as binary, not
    // merely be missing.
    try {
        vm.doString("require('x.bin')");
        ADD_FAILURE() << "bytecode loaded";
    } catch (const lua::ScriptError& e) {
        EXPECT_NE(std::string(e.what()).find("attempt to load a binary chunk (mode is 't')"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(vm.doString("return #package.searchers").at(0).toString(), "2");
    // Native modules stay on the preload searcher.
    EXPECT_EQ(vm.doString("return type(require('cjson'))").at(0).toString(), "table");

    // readFile is asked directly because require would still return x.m from package.loaded.
    files.setArchiveMode(false);
    EXPECT_FALSE(files.readFile("x.m"));
}

}  // namespace
