// The profiler switch with the sampling script in the archives.
#include "script/lua_profiler.h"

#include <gtest/gtest.h>

#include "script_host_fixture.h"

namespace {

using Dunmere::LuaProfiler;

// Checks the profiler switch on a real VM whose archive swaps debug.sethook for a counter and
// whose LuaProfiler script counts its own runs, so attaching and detaching show up as script
// globals. IsAttached is static and outlives a test, so the fixture clears it before the host
// starts and again at the end.
struct LuaProfilerTest : ScriptHostFixture {
    LuaProfilerTest() {
        LuaProfiler::IsAttached = false;
        content(install, {{"lua.ab",
                           {{"Main.lua.bytes", "debug.sethook = function() unhooked = (unhooked or 0) + 1 end"},
                            {"LuaProfiler.lua.bytes", "attached = (attached or 0) + 1"}}}});
        startHost();
        frames();
    }
    ~LuaProfilerTest() override { LuaProfiler::IsAttached = false; }
};

TEST_F(LuaProfilerTest, AttachRunsTheScriptOnceAndDetachOnlyWhenAttached) {
    LuaProfiler::Detach();
    EXPECT_EQ(run("return unhooked"), "");
    LuaProfiler::Attach();
    LuaProfiler::Attach();
    EXPECT_EQ(run("return attached"), "1");
    EXPECT_TRUE(LuaProfiler::IsAttached);
    LuaProfiler::Detach();
    EXPECT_EQ(run("return unhooked"), "1");
    EXPECT_FALSE(LuaProfiler::IsAttached);
}

TEST_F(LuaProfilerTest, SampleDepthNeverGoesBelowZero) {
    while (LuaProfiler::sampleDepth() > 0) LuaProfiler::EndSample();
    // The depth is already zero here, so this unmatched end must leave it there.
    LuaProfiler::EndSample();
    EXPECT_EQ(LuaProfiler::sampleDepth(), 0);
    LuaProfiler::BeginSample(3, "named");
    LuaProfiler::BeginSample(3);
    LuaProfiler::BeginSample(std::string("plain"));
    EXPECT_EQ(LuaProfiler::sampleDepth(), 3);
    // Four ends against three begins: 3, 2, 1, 0, and the fourth changes nothing.
    for (int i = 0; i < 4; ++i) LuaProfiler::EndSample();
    EXPECT_EQ(LuaProfiler::sampleDepth(), 0);
}

}  // namespace
