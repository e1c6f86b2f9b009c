// Script coroutines and frame events on the looper, with exact frame counts.
#include "platform/lua/looper.h"

#include <memory>

#include <gtest/gtest.h>

#include "platform/engine/async_operation.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"
#include "platform/lua/class.h"
#include "platform/lua/vm.h"

namespace {

// Runs a real Vm and Looper inside an engine World and checks in which frame scripts resume. Each
// test starts coroutines or subscribes handlers from Lua, then steps the world by hand, so no real
// time passes and the counts are exact. Scripts record progress through mark, which stamps a tag
// with the current frame, and marks reads the record back as one string. The tests share no script
// state, since each fixture builds its own Vm.
struct LooperTest : ::testing::Test {
    engine::World world;
    // Declared after world, so it is destroyed first: at the end of a test the Lua state closes
    // while the world still stands.
    std::unique_ptr<lua::Vm> vm = std::make_unique<lua::Vm>();
    lua::Looper* looper = engine::GameObject::create("LuaProxy")->addComponent<lua::Looper>();

    LooperTest() {
        // The frame numbers expected below rest on this step together with the default dt of 0.02.
        engine::Time::setFixedDeltaTime(0.05f);
        looper->attach(*vm);
        lua::function(lua::Module(*vm), "frame", [] { return engine::Time::frameCount(); });
        // The frame is read when mark runs, not when the coroutine starts, so 'next@1' means
        // resumed in frame 1.
        vm->doString("log = {} function mark(tag) log[#log + 1] = tag .. '@' .. frame() end");
    }
    void frames(int n, double dt = 0.02) {
        for (int i = 0; i < n; ++i) world.step(dt);
    }
    std::string marks() { return vm->doString("return table.concat(log, ' ')").at(0).as<std::string>(); }
};

TEST_F(LooperTest, EachYieldWaitsAsLong) {
    // The varargs 1 and 2 reach the body as a and b, giving 'start12'. Each wait begins in the
    // frame where the previous one ended: 0.05 s from frame 1 is still short after two frames
    // (0.04) and is met after three (0.06), hence frame 4. The end-of-frame wait resumes within
    // that same frame.
    vm->doString(R"(
        StartCoroutine(function(a, b)
            mark('start' .. a .. b)
            coroutine.yield()
            mark('next')
            coroutine.yield(0.05)
            mark('seconds')
            coroutine.yield(WaitForEndOfFrame())
            mark('end')
            coroutine.yield(WaitForSecondsRealtime(0.04))
            mark('real')
            coroutine.yield(WaitForFixedUpdate())
            mark('fixed')
            ready = false
            coroutine.yield(WaitUntil(function() return ready end))
            mark('until')
        end, 1, 2)
    )");
    EXPECT_EQ(marks(), "start12@0");  // runs at once up to its first yield
    frames(1);
    EXPECT_EQ(marks(), "start12@0 next@1");
    frames(3);  // 0.06 s scaled by frame 4
    EXPECT_EQ(marks(), "start12@0 next@1 seconds@4 end@4");
    frames(2);  // 0.04 s real by frame 6
    EXPECT_EQ(marks(), "start12@0 next@1 seconds@4 end@4 real@6");
    frames(2);  // the fixed step of 0.05 s falls into frame 8 (t = 0.16 > 0.15)
    EXPECT_EQ(marks(), "start12@0 next@1 seconds@4 end@4 real@6 fixed@8");
    frames(2);
    // Frames 9 and 10 test the predicate while ready is false; the change is seen at the next
    // step, frame 11.
    vm->doString("ready = true");
    frames(1);
    EXPECT_EQ(marks(), "start12@0 next@1 seconds@4 end@4 real@6 fixed@8 until@11");
}

TEST_F(LooperTest, HostCallsBackIntoScriptsFromInsideACoroutine) {
    // Calls a Lua function from C++ while a coroutine is running. The inner function returns 2 + 1
    // = 3, and the host makes it 30.
    lua::function(lua::Module(*vm), "callBack", [](lua::Function f) { return f.call<int>(2) * 10; });
    vm->doString(R"(
        StartCoroutine(function()
            coroutine.yield()
            mark('got' .. callBack(function(x) mark('inner') return x + 1 end))
        end)
    )");
    frames(1);
    // 'inner' comes first because the argument of the outer mark must be computed before that mark
    // is called.
    EXPECT_EQ(marks(), "inner@1 got30@1");
}

TEST_F(LooperTest, AsyncOperationsAreAwaited) {
    auto op = std::make_shared<engine::BasicAsyncOperation>();
    // The cast makes the pushed pointer's static type the AsyncOperation base, while op keeps the
    // concrete type needed to call complete().
    lua::push(vm->state(), std::static_pointer_cast<engine::AsyncOperation>(op));
    lua_setglobal(vm->state(), "op");
    vm->doString("StartCoroutine(function() coroutine.yield(op) mark('done' .. tostring(op.isDone)) end)");
    frames(3);
    EXPECT_EQ(marks(), "");
    // Completed between frames, so the coroutine goes on in the next step, frame 4, and not inside
    // this call.
    op->complete();
    frames(1);
    EXPECT_EQ(marks(), "donetrue@4");
}

TEST_F(LooperTest, ErrorsEndTheCoroutineWithOneLine) {
    engine::Log::Capture log;
    vm->doString("StartCoroutine(function() coroutine.yield() error('inside') end)");
    // Here the error comes from the predicate, not the coroutine body. It ends the coroutine too,
    // so mark('x') is not reached.
    vm->doString("StartCoroutine(function() coroutine.yield(WaitUntil(function() error('pred') end)) mark('x') end)");
    frames(2);
    // Two frames but one line per coroutine: a failed one is dropped and not tried again in the
    // second frame.
    EXPECT_EQ(log.count("coroutine error"), 2u);
    EXPECT_NE(log.texts().at(0).find("stack traceback"), std::string::npos);
    EXPECT_EQ(marks(), "");
}

TEST_F(LooperTest, StoppedWithTheLooperAndNeverResumedOnAClosedVm) {
    vm->doString("StartCoroutine(function() while true do coroutine.yield() mark('tick') end end)");
    frames(1);
    EXPECT_EQ(marks(), "tick@1");
    engine::destroyNow(looper);
    frames(2);
    EXPECT_EQ(marks(), "tick@1");
    // The global function outlives its looper. Calling it raises a script error, which pcall
    // returns as its second result.
    EXPECT_NE(vm->doString("return select(2, pcall(StartCoroutine, function() end))")
                  .at(0)
                  .as<std::string>()
                  .find("object destroyed"),
              std::string::npos);

    auto* second = engine::GameObject::create("again")->addComponent<lua::Looper>();
    second->attach(*vm);
    // The 60 frames below add up to 1.2 s, so this 1 s wait would fall due after the Lua state is
    // closed.
    vm->doString("StartCoroutine(function() coroutine.yield(WaitForSecondsRealtime(1)) mark('late') end)");
    vm->doString("StartCoroutine(function() coroutine.yield(WaitUntil(function() return true end)) end)");
    // From here marks() can't be used, as vm is null; the test only requires that stepping the
    // world gets through without touching the closed state.
    vm.reset();  // closed while both wait
    frames(60);
}

TEST_F(LooperTest, FrameEventsReachScripts) {
    vm->doString(R"(
        ticks = {u = 0, l = 0, f = 0}
        local l = Looper.instance
        l.OnUpdate = l.OnUpdate + function(dt, real) ticks.u = ticks.u + 1 ticks.dt = dt end
        l.OnLateUpdate = l.OnLateUpdate + function() ticks.l = ticks.l + 1 end
        l.OnFixedUpdate = l.OnFixedUpdate + function(step) ticks.f = ticks.f + 1 ticks.step = step end
    )");
    frames(5, 0.025);  // 0.125 s: two fixed steps of 0.05 s
    auto r = vm->doString("return ticks.u, ticks.l, ticks.f, ticks.dt, ticks.step");
    // The counters start at integer 0 and grow by integer 1, so they come back as int64 and not as
    // double.
    EXPECT_EQ(r.at(0), engine::Value(std::int64_t{5}));
    EXPECT_EQ(r.at(1), engine::Value(std::int64_t{5}));
    EXPECT_EQ(r.at(2), engine::Value(std::int64_t{2}));
    // Compared as floats, since 0.025 has no exact binary form and may differ in its last bits
    // after conversion.
    EXPECT_FLOAT_EQ(static_cast<float>(r.at(3).as<double>()), 0.025f);
    EXPECT_FLOAT_EQ(static_cast<float>(r.at(4).as<double>()), 0.05f);
}

}  // namespace
