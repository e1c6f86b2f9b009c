/*
 * Checks coroutines that run on a component: where in a frame each kind of wait resumes, how
 * routines wait for one another, and what ends them early. startRoutine runs the body up to its
 * first wait, and World::step then resumes it once the wait is over. The host records its own
 * update calls and the routines' marks in one trace, so the tests can compare the order within a
 * frame as well as the frame number.
 */
#include "platform/engine/routine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/runtime/errors.h"

using ::testing::ElementsAre;
using namespace engine;

namespace {

struct Host : Component {
    std::vector<std::string> trace;
    void update() override { trace.push_back("update"); }
    void lateUpdate() override { trace.push_back("late"); }
    void mark(const std::string& s) { trace.push_back(s + "@" + std::to_string(Time::frameCount())); }
};

// Sets a flag when the routine's frame is destroyed.
struct Sentinel {
    bool* gone;
    ~Sentinel() { *gone = true; }
};

class RoutineTest : public ::testing::Test {
protected:
    // The order of these members matters: the log capture is built first and destroyed last, and
    // the world must exist before the object and its host are created.
    Log::Capture log;
    World world;
    GameObject* obj = GameObject::create("host");
    Host* host = obj->addComponent<Host>();
    void steps(int n, double dt = 0.1) {
        for (int i = 0; i < n; ++i) world.step(dt);
    }
};

TEST_F(RoutineTest, NextFrameRunsAfterUpdateBeforeLateUpdate) {
    // The host is passed as a parameter because a coroutine frame keeps copies of its parameters
    // but not of what a lambda captures.
    auto r = [](Host* h) -> Routine {
        h->mark("begin");
        co_await NextFrame{};
        h->mark("next");
    };
    RoutineHandle handle = host->startRoutine(r(host));
    EXPECT_THAT(host->trace, ElementsAre("begin@0"));  // runs at once to its first wait
    world.step(0.1);
    EXPECT_THAT(host->trace, ElementsAre("begin@0", "update", "next@1", "late"));
    EXPECT_TRUE(handle.done());
}

TEST_F(RoutineTest, EndOfFrameRunsAfterLateUpdate) {
    auto r = [](Host* h) -> Routine {
        co_await EndOfFrame{};
        h->mark("eof");
        co_await EndOfFrame{};  // asked during the end of a frame: the next one's end
        h->mark("eof");
    };
    host->startRoutine(r(host));
    steps(2);
    EXPECT_THAT(host->trace, ElementsAre("update", "late", "eof@1", "update", "late", "eof@2"));
}

TEST_F(RoutineTest, SecondsFollowScaledTimeAndRealtimeIgnoresScale) {
    auto scaled = [](Host* h) -> Routine {
        co_await WaitForSeconds{0.3f};
        h->mark("scaled");
    };
    auto real = [](Host* h) -> Routine {
        co_await WaitForSecondsRealtime{0.3f};
        h->mark("real");
    };
    Time::setTimeScale(0.5f);
    host->startRoutine(scaled(host));
    host->startRoutine(real(host));
    host->trace.clear();
    std::vector<std::string> fired;
    for (int i = 0; i < 8; ++i) {
        world.step(0.1);
        // The update entries of each frame are filtered out, leaving only the marks of the
        // routines.
        for (auto& t : host->trace)
            if (t != "update" && t != "late") fired.push_back(t);
        host->trace.clear();
    }
    // real: 0.3 s at frame 3; scaled: 0.05 s a frame, 0.3 at frame 6.
    EXPECT_THAT(fired, ElementsAre("real@3", "scaled@6"));
}

TEST_F(RoutineTest, ZeroSecondsStillWaitsOneFrame) {
    auto r = [](Host* h) -> Routine {
        co_await WaitForSeconds{0};
        h->mark("done");
    };
    host->startRoutine(r(host));
    // The start leaves no mark: a wait of zero seconds still suspends.
    EXPECT_TRUE(host->trace.empty());
    world.step(0.1);
    EXPECT_THAT(host->trace, ElementsAre("update", "done@1", "late"));
}

TEST_F(RoutineTest, UntilAndWhileCheckOncePerFrame) {
    int n = 0;
    bool ready = true;
    auto r = [](Host* h, int* n, bool* ready) -> Routine {
        co_await WaitUntil{[ready] { return *ready; }};  // already true: goes on at once
        h->mark("now");
        co_await WaitUntil{[n] { return *n >= 2; }};
        h->mark("until");
        co_await WaitWhile{[n] { return *n < 4; }};
        h->mark("while");
    };
    host->startRoutine(r(host, &n, &ready));
    EXPECT_THAT(host->trace, ElementsAre("now@0"));
    host->trace.clear();
    std::vector<std::string> fired;
    for (int i = 0; i < 5; ++i) {
        // Raised before the step, so n equals the frame number when the conditions are checked: 2
        // ends the first wait and 4 the second.
        ++n;
        world.step(0.1);
        for (auto& t : host->trace)
            if (t != "update" && t != "late") fired.push_back(t);
        host->trace.clear();
    }
    EXPECT_THAT(fired, ElementsAre("until@2", "while@4"));
}

TEST_F(RoutineTest, ChildRoutineAndHandleAreAwaited) {
    auto child = [](Host* h) -> Routine {
        co_await NextFrame{};
        co_await NextFrame{};
        h->mark("child");
    };
    // The captured child stays in the closure, which the coroutine reaches only by reference. The
    // closure must therefore outlive the routine; here it is a local of the test, and the routine
    // ends within two steps.
    auto parent = [child](Host* h) -> Routine {
        co_await child(h);
        h->mark("parent");
    };
    host->startRoutine(parent(host));
    steps(2);
    std::vector<std::string> fired;
    for (auto& t : host->trace)
        if (t != "update" && t != "late") fired.push_back(t);
    EXPECT_THAT(fired, ElementsAre("child@2", "parent@2"));  // the parent goes on at once

    auto waiter = [](Host* h, RoutineHandle other) -> Routine {
        co_await other;
        h->mark("waited");
    };
    RoutineHandle slow = host->startRoutine(child(host));
    host->startRoutine(waiter(host, slow));
    host->trace.clear();
    // The child never reaches its mark, yet the waiter is released at the next step instead of
    // hanging for ever.
    host->stopRoutine(slow);  // a stopped routine counts as finished
    world.step(0.1);
    EXPECT_THAT(host->trace, ElementsAre("update", "waited@3", "late"));
}

// Takes the callback by value, so the frame owns it across the wait even after the caller's copy
// has been moved away.
Routine grandchild(std::function<void(int)> done) {
    co_await NextFrame{};
    done(7);
}

Routine childWithLocals(std::string name, std::vector<std::string>* out) {
    auto got = std::make_shared<int>(0);
    std::function<void(int)> keep = [got](int v) { *got = v; };
    // Held in a local and then moved into the await, so ownership of the frame changes hands while
    // the parent's locals stay in use. The shared int must still be alive when the callback writes
    // 7.
    Routine g = grandchild(std::move(keep));
    co_await std::move(g);
    out->push_back(name + "=" + std::to_string(*got));
}

Routine parentOfMany(std::vector<std::string>* out) {
    for (int i = 0; i < 3; ++i) {
        Routine c = childWithLocals("c" + std::to_string(i), out);
        co_await std::move(c);
    }
}

TEST_F(RoutineTest, NestedRoutinesKeepTheirLocals) {
    std::vector<std::string> out;
    // Four parents run side by side with three children each, which makes 12 entries. Each child
    // waits one frame, so the last ones end at frame 3, within the four steps.
    for (int i = 0; i < 4; ++i) host->startRoutine(parentOfMany(&out));
    steps(4);
    ASSERT_EQ(out.size(), 12u);
    EXPECT_EQ(std::count(out.begin(), out.end(), "c2=7"), 4);
}

TEST_F(RoutineTest, AsyncOperationIsAwaited) {
    auto op = std::make_shared<BasicAsyncOperation>();
    auto r = [](Host* h, std::shared_ptr<BasicAsyncOperation> op) -> Routine {
        co_await op;
        h->mark("loaded");
    };
    host->startRoutine(r(host, op));
    steps(2);
    op->setProgress(0.5f);
    EXPECT_FLOAT_EQ(op->progress(), 0.5f);
    // Completing does not resume the routine on the spot; it goes on in the next step, at frame 3.
    // It also raises the progress from 0.5 to 1.
    op->complete();
    host->trace.clear();
    world.step(0.1);
    EXPECT_THAT(host->trace, ElementsAre("update", "loaded@3", "late"));
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
}

TEST_F(RoutineTest, StoppedWithItsObject) {
    bool goneA = false, goneB = false;
    int resumed = 0;
    auto r = [](bool* gone, int* resumed) -> Routine {
        // The loop has no end, so only destroying the suspended frame can set the flag.
        Sentinel s{gone};
        while (true) {
            co_await NextFrame{};
            ++*resumed;
        }
    };
    host->startRoutine(r(&goneA, &resumed));
    world.step(0.1);
    EXPECT_EQ(resumed, 1);
    obj->setActive(false);
    EXPECT_TRUE(goneA);  // deactivation stops (and discards) it
    world.step(0.1);
    EXPECT_EQ(resumed, 1);
    // Reactivating must not bring the first routine back. The final count of 2 proves it: one
    // resume from each routine.
    obj->setActive(true);

    host->startRoutine(r(&goneB, &resumed));
    destroy(obj);
    world.step(0.1);  // the routine still runs in the frame of the destroy request
    EXPECT_TRUE(goneB);
    EXPECT_EQ(resumed, 2);
}

TEST_F(RoutineTest, StartOnInactiveObjectIsRefused) {
    obj->setActive(false);
    bool ran = false;
    auto r = [](bool* ran) -> Routine {
        *ran = true;
        // Makes the lambda a coroutine although it never waits. Had it been started, it would have
        // run to its end at once and set the flag.
        co_return;
    };
    RoutineHandle h = host->startRoutine(r(&ran));
    EXPECT_FALSE(ran);
    // A refused routine gives a finished handle, so anything waiting on it would not hang.
    EXPECT_TRUE(h.done());
    EXPECT_TRUE(log.contains("routine not started"));
}

TEST_F(RoutineTest, FailingRoutineIsLoggedAndEndsAlone) {
    auto bad = []() -> Routine {
        co_await NextFrame{};
        // The exception must not leave World::step or stop the other routine of the same host,
        // which still reaches its mark at frame 2.
        throw ArgumentError("routine broke");
    };
    auto good = [](Host* h) -> Routine {
        co_await NextFrame{};
        co_await NextFrame{};
        h->mark("good");
    };
    RoutineHandle b = host->startRoutine(bad());
    host->startRoutine(good(host));
    steps(2);
    EXPECT_TRUE(b.done());
    EXPECT_TRUE(log.contains("routine broke"));
    EXPECT_NE(std::find(host->trace.begin(), host->trace.end(), "good@2"), host->trace.end());
}

TEST_F(RoutineTest, RoutineMayDestroyItsOwnObject) {
    auto r = [](GameObject* o) -> Routine {
        co_await NextFrame{};
        // The routine is running while its own object goes, so its frame has to last until the
        // next wait below. There it must be dropped and never resumed.
        destroyNow(o);
        co_await NextFrame{};
        ADD_FAILURE() << "resumed after its object was destroyed";
    };
    Ref<GameObject> ro(obj);
    host->startRoutine(r(obj));
    steps(3);
    // Three steps give a leftover routine time to resume and reach the failure above.
    EXPECT_FALSE(ro);
}

}  // namespace
