// LuaUpdator driven by the frame loop with real script functions.
#include "script/lua_updator.h"

#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"
#include "platform/lua/class.h"
#include "platform/lua/errors.h"
#include "platform/lua/vm.h"

namespace {

// Tests the timed script callbacks of LuaUpdator at two levels. The first fixture steps a world
// frame by frame and lets script functions count their own calls, so it covers the keys of
// entries, changes to the list during a step, and errors. The second holds a single UpdateFunction
// and passes it chosen times, which pins down when an entry is due. Both read results back from
// the VM as Lua globals.
struct LuaUpdatorTest : ::testing::Test {
    engine::World world;
    lua::Vm vm;
    LuaUpdator* updator = engine::GameObject::create("LuaProxy")->addComponent<LuaUpdator>();

    LuaUpdatorTest() {
        LuaUpdator::luaRegister(lua::Module(vm));
        vm.doString("calls = {} function count(k) calls[k] = (calls[k] or 0) + 1 end");
    }
    void frames(int n, double dt = 1.0 / 30) {
        for (int i = 0; i < n; ++i) world.step(dt);
    }
    // The key is pasted into Lua source between single quotes, so it must not contain one. A
    // function that never ran has no entry and reads as 0.
    std::int64_t calls(const char* k) {
        auto v = vm.doString(std::string("return calls['") + k + "'] or 0").at(0);
        return v.as<std::int64_t>();
    }
};

TEST_F(LuaUpdatorTest, IntervalZeroRunsEveryFrame) {
    vm.doString("LuaUpdator.instance:addUpdator(function() count('a') end, 0)");
    frames(5);
    EXPECT_EQ(calls("a"), 5);
}

// Half a second is 15 steps of 1/30, but the summed steps can land just under 0.5, which pushes a
// call to the 16th frame. At scale 0 a scaled clock would stand still and nothing would run.
TEST_F(LuaUpdatorTest, HalfSecondAtThirtyFramesASecondIgnoresTimeScale) {
    for (float scale : {1.0f, 0.0f}) {
        // Script functions share one key, so without this the second pass's add would be ignored
        // and the first pass's entry would stay.
        updator->clearAll();
        engine::Time::setTimeScale(scale);
        vm.doString("frames = {} LuaUpdator.instance:addUpdator(function() frames[#frames + 1] = frame() end, 0.5)");
        // Registering frame after the script that calls it is fine: Lua looks the global up at
        // call time, and no frame has run yet.
        lua::function(lua::Module(vm), "frame", [] { return engine::Time::frameCount(); });
        std::int64_t start = engine::Time::frameCount();
        frames(90);
        auto got = vm.doString("return frames").at(0).as<std::shared_ptr<engine::ValueList>>();
        // Ninety frames with a call at least every 16 give calls by frames 16, 32, 48, 64 and 80,
        // hence five or more.
        ASSERT_GE(got->size(), 5u) << scale;
        for (size_t i = 1; i < got->size(); ++i) {
            auto gap = (*got)[i].as<std::int64_t>() - (*got)[i - 1].as<std::int64_t>();
            EXPECT_TRUE(gap == 15 || gap == 16) << "gap " << gap << " at scale " << scale;
        }
        // Only an upper bound, since a new entry has callingTime 0 and is due on the next frame
        // once the clock is past half a second.
        EXPECT_LE((*got)[0].as<std::int64_t>() - start, 16);
    }
}

TEST_F(LuaUpdatorTest, ScriptFunctionsShareTheEmptyKey) {
    vm.doString(R"(
        f1 = function() count('f1') end
        f2 = function() count('f2') end
        LuaUpdator.instance:addUpdator(f1, 0)
        LuaUpdator.instance:addUpdator(f2, 0)
    )");
    frames(1);
    EXPECT_EQ(calls("f1"), 1);
    // The second add found the shared key taken and was dropped.
    EXPECT_EQ(calls("f2"), 0);
    vm.doString("LuaUpdator.instance:removeUpdator(f2)");  // removes f1's entry
    EXPECT_TRUE(updator->updators().empty());
    // Host code registers by global name: a key of its own.
    vm.doString("function named() count('named') end");
    // This handle carries the name "named" as its key, so the unnamed f2 can be added beside it.
    updator->addUpdator(vm.function("named"), 0);
    vm.doString("LuaUpdator.instance:addUpdator(f2, 0)");
    frames(1);
    EXPECT_EQ(calls("named"), 1);
    EXPECT_EQ(calls("f2"), 1);
}

// The step walks the live list by position, so what a callback does to the list decides which
// entries still run in that frame.
TEST_F(LuaUpdatorTest, RemovalAddAndClearInsideACall) {
    // Only script-handed (unnamed) functions can be removed by a script: they share its key.
    vm.doString(R"(
        function selfRemoving() count('self') LuaUpdator.instance:removeUpdator(selfRemoving) end
        function after() count('after') end
        LuaUpdator.instance:addUpdator(selfRemoving, 0)
    )");
    updator->addUpdator(vm.function("after"), 0);
    frames(1);
    EXPECT_EQ(calls("self"), 1);
    // Removing entry 0 shifts this one from place 1 to 0 while the step moves on to place 1, so it
    // waits for the next frame.
    EXPECT_EQ(calls("after"), 0);  // it moved into the removed entry's place this frame
    frames(1);
    EXPECT_EQ(calls("self"), 1);
    EXPECT_EQ(calls("after"), 1);

    updator->clearAll();
    vm.doString("function adder() count('adder') LuaUpdator.instance:addUpdator(function() count('added') end, 0) end");
    updator->addUpdator(vm.function("adder"), 0);
    frames(1);
    EXPECT_EQ(calls("added"), 1);  // added during the step, run in the same frame

    updator->clearAll();
    vm.doString("function clearer() LuaUpdator.instance:clearAll() count('clearer') end");
    updator->addUpdator(vm.function("clearer"), 0);
    updator->addUpdator(vm.function("after"), 0);
    frames(1);
    EXPECT_EQ(calls("clearer"), 1);  // finished its call after the clear
    // Still the count from the first part: the clear dropped this entry before its turn.
    EXPECT_EQ(calls("after"), 1);
    frames(1);
    EXPECT_EQ(calls("clearer"), 1);
}

// The error leaves the step of the component that raised it, so later entries there are skipped,
// while other components still get their update.
TEST_F(LuaUpdatorTest, AFailingScriptEndsTheStepAndLogsOnce) {
    vm.doString("function bad() error('bad step') end function good() count('good') end");
    updator->addUpdator(vm.function("bad"), 0);
    updator->addUpdator(vm.function("good"), 0);
    auto* other = engine::GameObject::create("other")->addComponent<LuaUpdator>();
    vm.doString("function elsewhere() count('elsewhere') end");
    other->addUpdator(vm.function("elsewhere"), 0);
    engine::Log::Capture log;
    frames(1);
    EXPECT_EQ(log.count("bad step"), 1u);
    EXPECT_EQ(calls("good"), 0);
    EXPECT_EQ(calls("elsewhere"), 1);  // the frame goes on
}

TEST_F(LuaUpdatorTest, InstanceAndEquality) {
    EXPECT_TRUE(vm.doString("return LuaUpdator.instance == LuaUpdator.instance").at(0).as<bool>());
    // Once the component is gone, the script side must see nil rather than a handle to a destroyed
    // object.
    engine::destroyNow(updator);
    EXPECT_TRUE(vm.doString("return LuaUpdator.instance == nil").at(0).as<bool>());
}

}  // namespace

namespace {

// The fixture makes no world, so the clock is whatever a test passes to update.
struct UpdateFunctionTest : ::testing::Test {
    lua::Vm vm;
    LuaUpdator::UpdateFunction entry;

    UpdateFunctionTest() {
        vm.doString("calls = 0 function step() calls = calls + 1 end function bad() error('bad entry') end");
        entry.function = vm.function("step");
    }
    std::int64_t calls() { return vm.doString("return calls").at(0).as<std::int64_t>(); }
};

TEST_F(UpdateFunctionTest, ANewEntryIsDueAtOnce) {
    LuaUpdator::UpdateFunction fresh;
    EXPECT_EQ(fresh.functionName, std::nullopt);
    EXPECT_FLOAT_EQ(fresh.fixedTimeUpdate, 0.1f);
    EXPECT_EQ(fresh.callingTime, 0);
    EXPECT_TRUE(fresh.function.empty());
    fresh.update(1.0);  // nothing to call: only the time moves
    EXPECT_DOUBLE_EQ(fresh.callingTime, 1.0);
}

TEST_F(UpdateFunctionTest, RunsOnceTheIntervalHasPassed) {
    entry.fixedTimeUpdate = 0.5f;
    entry.callingTime = 2.0;
    struct Case {
        double time;
        std::int64_t calls;
        double callingTime;
    };
    // Float interval: 0.5 is exact, so the boundary is hit precisely.
    for (Case c : {Case{2.0, 0, 2.0}, Case{2.49, 0, 2.0}, Case{2.5, 1, 2.5}, Case{2.9, 1, 2.5}, Case{10.0, 2, 10.0},
                   Case{10.2, 2, 10.0}}) {
        // From 2.0 with interval 0.5 the entry is due at 2.5. The late update at 10.0 makes one
        // call, not one for each of the 15 intervals since 2.5, and callingTime takes the current
        // time, so 10.2 is too early.
        entry.update(c.time);
        EXPECT_EQ(calls(), c.calls) << c.time;
        EXPECT_DOUBLE_EQ(entry.callingTime, c.callingTime) << c.time;
    }
}

// callingTime is set before the call, so a script that raises waits a full interval instead of
// failing again on each frame.
TEST_F(UpdateFunctionTest, AFailingCallPropagatesAfterTheTimeIsTaken) {
    entry.function = vm.function("bad");
    EXPECT_THROW(entry.update(1.0), lua::ScriptError);
    EXPECT_DOUBLE_EQ(entry.callingTime, 1.0);
    // Only 0.05 has passed since 1.0, less than the default interval of 0.1.
    EXPECT_NO_THROW(entry.update(1.05));  // not due again yet
}

TEST_F(UpdateFunctionTest, AddUpdatorFillsTheEntryAndKeepsTheFirst) {
    engine::World world;
    auto* updator = engine::GameObject::create("LuaProxy")->addComponent<LuaUpdator>();
    updator->addUpdator(vm.function("step"), 2.0f);
    updator->addUpdator(vm.function("step"), 7.0f);  // same key: ignored
    ASSERT_EQ(updator->updators().size(), 1u);
    const auto& added = *updator->updators().front();
    EXPECT_EQ(added.functionName, "step");
    EXPECT_FLOAT_EQ(added.fixedTimeUpdate, 2.0f);
    EXPECT_EQ(added.callingTime, 0);
    // Comparing addresses shows that the lookup returns the stored entry itself, not a copy.
    EXPECT_EQ(updator->getUpdator("step").get(), &added);
    EXPECT_EQ(updator->getUpdator("other"), nullptr);
}

}  // namespace
