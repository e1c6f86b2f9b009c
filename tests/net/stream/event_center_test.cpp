/*
 * Exercises subscription, delivery and queueing in EventCenter. A firing on the recorded main
 * thread calls handlers at once, whereas one from another thread is queued until process runs.
 * Each subscription gets an integer handle and belongs to an owner, and either can be used to
 * remove it. Adapters unpack the argument list for the handler: a wrong count is logged and
 * skipped, but a wrong type throws out of fire. Many tests change the subscriptions while a firing
 * is walking them, the case most easily broken by a change to the list handling.
 */
#include "net/stream/event_center.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "platform/runtime/errors.h"

namespace {

using engine::Value;
using engine::ValueList;
using Morvek::EventArgs;
using Morvek::EventCenter;
using Morvek::Params;

struct Msg : engine::Object {
    std::string typeName() const override { return "Test.Msg"; }
};
struct OtherMsg : engine::Object {
    std::string typeName() const override { return "Test.Other"; }
};

EventArgs args(ValueList v) { return std::make_shared<ValueList>(std::move(v)); }

// The main thread id is static and outlives a single center, so it is recorded before each test
// and again afterwards, in case a test has cleared it. The log capture lets tests compare the
// error lines that a firing produces.
class EventCenterTest : public ::testing::Test {
protected:
    void SetUp() override { EventCenter::recordMainThread(); }
    void TearDown() override { EventCenter::recordMainThread(); }

    EventCenter center;
    engine::Log::Capture log;
    int owner = 0;  // any object serves as an owner
    std::vector<std::string> calls;
};

// One counter serves all names. Handle 2 is not given out again after its removal, and a refused
// add does not advance the counter, so the numbers run 1, 2, 3, 4 without a gap.
TEST_F(EventCenterTest, HandlesCountUpAcrossNamesAndAreNeverReused) {
    EXPECT_EQ(center.add("a", &owner, [] {}), 1);
    EXPECT_EQ(center.add("b", &owner, [](int) {}), 2);
    center.remove(2);
    center.remove(&owner);
    EXPECT_EQ(center.add("a", &owner, [] {}), 3);
    EXPECT_THROW(center.add("a", nullptr, [] {}), engine::ArgumentNullError);
    EXPECT_EQ(center.add("c", &owner, [] {}), 4);  // the refused one took no handle
    EXPECT_FALSE(center.isReg("never"));
    EXPECT_TRUE(center.isReg("b"));  // stays registered with no live handler
}

TEST_F(EventCenterTest, MainThreadFireIsDeliveredAtOnceInSubscriptionOrder) {
    center.add("e", &owner, [&](std::uint8_t a, std::int32_t b) { calls.push_back("1:" + std::to_string(a + b)); });
    center.add("e", &owner, [&](std::uint8_t, std::int32_t) { calls.push_back("2"); });
    center.fire("e", ValueList{Value(std::uint8_t{3}), Value(4)});
    EXPECT_EQ(calls, (std::vector<std::string>{"1:7", "2"}));
    // Nothing may be left in the queue, otherwise the two handlers would be called a second time
    // here.
    center.process();
    EXPECT_EQ(calls.size(), 2u);
}

// A removal takes effect within the running firing, but an addition waits for the next. The second
// firing adds yet another handler, which is not called either, so added ends at 1 and not 2.
TEST_F(EventCenterTest, RemoveAndAddDuringAFiring) {
    int later = 0, added = 0;
    // Captured by reference, because the first handler is subscribed before the handle it removes
    // exists.
    int laterHandle = 0;
    center.add("e", &owner, [&] {
        center.remove(laterHandle);
        center.add("e", &owner, [&] { ++added; });
    });
    laterHandle = center.add("e", &owner, [&] { ++later; });
    center.fire("e", ValueList{});
    EXPECT_EQ(later, 0);
    EXPECT_EQ(added, 0);  // subscribed during the firing: first called by the next one
    center.fire("e", ValueList{});
    EXPECT_EQ(added, 1);
}

// Pruning moves the remaining handlers to new places, so a later removal by handle must still find
// the right one. The first firing calls 0, 2, 3, 5; with 5 and 0 then removed, the second calls 2,
// 3.
TEST_F(EventCenterTest, RemovalsBetweenFiringsReachTheRightHandlers) {
    std::vector<int> handles;
    for (int i = 0; i < 6; ++i)
        handles.push_back(center.add("e", &owner, [&, i] { calls.push_back(std::to_string(i)); }));
    center.add("other", &owner, [] {});
    center.remove(handles[1]);
    center.remove(handles[4]);
    center.fire("e", ValueList{});  // prunes 1 and 4
    center.remove(handles[5]);
    center.remove(handles[0]);
    center.remove(handles[4]);  // already gone
    center.fire("e", ValueList{});
    EXPECT_EQ(calls, (std::vector<std::string>{"0", "2", "3", "5", "2", "3"}));
}

// The handler uses its captures after removing itself, so removal must not destroy the callable
// while it is executing.
TEST_F(EventCenterTest, HandlerRemovingItselfStaysAliveForItsCall) {
    int handle = 0;
    std::string seen;
    handle = center.add("e", &owner, [&](std::string s) {
        center.remove(handle);
        seen = s;  // its adapter still lives while it runs
    });
    center.fire("e", ValueList{Value("x")});
    center.fire("e", ValueList{Value("y")});
    EXPECT_EQ(seen, "x");
}

// The outer firing calls the first handler, which fires again before the third and fourth have had
// their turn. Each handler therefore runs once in the inner and once in the outer walk, which
// makes two.
TEST_F(EventCenterTest, NestedFiringOfTheSameNameCallsEveryLiveHandlerOncePerFiring) {
    int depth = 0, first = 0, third = 0, fourth = 0;
    center.add("e", &owner, [&] {
        ++first;
        if (depth++ == 0) center.fire("e", ValueList{});
    });
    int dead = center.add("e", &owner, [] { FAIL() << "removed handler called"; });
    center.add("e", &owner, [&] { ++third; });
    center.add("e", &owner, [&] { ++fourth; });
    // Leaves a dead entry in the list, so the inner firing meets it while the outer one is still
    // walking. Dropping it too early would shift the later handlers and make the outer walk skip
    // one.
    center.remove(dead);
    center.fire("e", ValueList{});
    EXPECT_EQ(first, 2);
    EXPECT_EQ(third, 2);
    EXPECT_EQ(fourth, 2);
    // Allows one more nested firing, which also shows that the list survived the first round
    // intact: the counts go from 2 to 4.
    depth = 0;
    center.fire("e", ValueList{});
    EXPECT_EQ(third, 4);
    EXPECT_EQ(fourth, 4);
}

// Both lists start with a removed handler, so cleaning up b falls in the middle of the walk over
// a. Any working state shared between the two names would lose or mix up handlers.
TEST_F(EventCenterTest, NestedFiringOfAnotherNameKeepsBothListsWhole) {
    int aLast = 0, bLast = 0;
    int deadA = center.add("a", &owner, [] {});
    center.add("a", &owner, [&] { center.fire("b", ValueList{}); });
    center.add("a", &owner, [&] { ++aLast; });
    int deadB = center.add("b", &owner, [] {});
    center.add("b", &owner, [&] { ++bLast; });
    center.remove(deadA);
    center.remove(deadB);
    for (int i = 0; i < 3; ++i) center.fire("a", ValueList{});
    EXPECT_EQ(aLast, 3);
    EXPECT_EQ(bLast, 3);
}

// Handler 0 runs in the outer firing, removes handler 1 and fires again. The inner walk calls 0, 2
// and 3, then the outer one goes on with 2 and 3, giving 2, 0, 2, 2.
TEST_F(EventCenterTest, NestedFiringThatRemovesHandlersOfTheOuterFiring) {
    std::vector<int> hs;
    std::vector<int> count(4, 0);
    bool inner = false;
    hs.push_back(center.add("e", &owner, [&] {
        ++count[0];
        if (inner) return;
        inner = true;
        center.remove(hs[1]);
        center.fire("e", ValueList{});  // meets hs[1] dead while the outer firing still walks
    }));
    // i is captured by value because the loop variable is gone by the time the handlers run.
    for (int i = 1; i < 4; ++i) hs.push_back(center.add("e", &owner, [&count, i] { ++count[i]; }));
    center.fire("e", ValueList{});
    EXPECT_EQ(count, (std::vector<int>{2, 0, 2, 2}));
}

// One handler for each count from zero to five, plus a Params handler, all on one name. With n
// arguments the handler for n runs and the other fixed counts each log an error, in subscription
// order.
TEST_F(EventCenterTest, WrongArgumentCountIsLoggedAndTheOtherHandlersStillRun) {
    int ran = 0;
    center.add("e", &owner, [&] { ++ran; });
    center.add("e", &owner, [&](Value) { ++ran; });
    center.add("e", &owner, [&](Value, Value) { ++ran; });
    center.add("e", &owner, [&](Value, Value, Value) { ++ran; });
    center.add("e", &owner, [&](Value, Value, Value, Value) { ++ran; });
    center.add("e", &owner, [&](Value, Value, Value, Value, Value) { ++ran; });
    center.add("e", &owner, [&](Params) { ++ran; });
    const std::vector<std::string> all = {"EventMethod_0 参数不对!", "EventMethod_1 参数不对!",
                                          "EventMethod_2 参数不对!", "EventMethod_3 参数不对!",
                                          "EventMethod_4 参数不对!", "EventMethod_5 参数不对!"};
    for (int n = 0; n <= 5; ++n) {
        log.clear();
        ran = 0;
        center.fire("e", ValueList(static_cast<size_t>(n)));
        std::vector<std::string> expected;
        for (int k = 0; k <= 5; ++k)
            if (k != n) expected.push_back(all[static_cast<size_t>(k)]);
        // Params refuses an empty list, so with no arguments only the zero-argument handler runs.
        if (n == 0) expected.push_back("EventMethod_Params 参数不对!");
        EXPECT_EQ(log.texts(), expected) << n;
        EXPECT_EQ(ran, n == 0 ? 1 : 2) << n;  // Params takes any count from one
        for (const auto& line : log.lines()) EXPECT_EQ(line.level, engine::LogLevel::Error);
    }
    log.clear();
    ran = 0;
    center.fire("e", EventArgs());  // a missing list fits no handler
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(log.lines().size(), 7u);
}

// Numeric arguments must have exactly the parameter's type: a 7 stored as uint64 or int is refused
// for a uint32 parameter, with no conversion even though the value would fit. Null suits a class
// pointer and reads as an empty string, but a number does not accept it.
TEST_F(EventCenterTest, StrictArgumentTypes) {
    // Starts out non-null, and text starts as "unset", so that the arrival of a null argument can
    // be told from no call at all.
    std::shared_ptr<Msg> got = std::make_shared<Msg>();
    std::uint32_t n = 0;
    std::string text = "unset";
    center.add("msg", &owner, [&](std::shared_ptr<Msg> m) { got = m; });
    center.add("num", &owner, [&](std::uint32_t v) { n = v; });
    center.add("str", &owner, [&](const std::string& s) { text = s; });

    center.fire("msg", ValueList{Value()});
    EXPECT_EQ(got, nullptr);  // a class-typed parameter takes null
    auto m = std::make_shared<Msg>();
    center.fire("msg", ValueList{Value(m)});
    EXPECT_EQ(got, m);
    EXPECT_THROW(center.fire("msg", ValueList{Value(std::make_shared<OtherMsg>())}), engine::InvalidCastError);
    EXPECT_THROW(center.fire("msg", ValueList{Value(1)}), engine::InvalidCastError);

    center.fire("num", ValueList{Value(std::uint32_t{7})});
    EXPECT_EQ(n, 7u);
    EXPECT_THROW(center.fire("num", ValueList{Value()}), engine::InvalidCastError);
    EXPECT_THROW(center.fire("num", ValueList{Value(std::uint64_t{7})}), engine::InvalidCastError);
    EXPECT_THROW(center.fire("num", ValueList{Value(7)}), engine::InvalidCastError);

    center.fire("str", ValueList{Value()});
    EXPECT_EQ(text, "");
    EXPECT_THROW(center.fire("str", ValueList{Value(1)}), engine::InvalidCastError);
}

// Handler signatures of mixed types. A list wrapped in a Value arrives as one EventArgs argument,
// a null Value prints as nothing, hence "hp1", and 1 << 40 needs all of a 64-bit id.
TEST_F(EventCenterTest, ClientHandlerShapes) {
    std::vector<std::string> seen;
    center.add("RPC_RoundMatchList", &owner,
               [&](std::uint32_t r, std::string s) { seen.push_back(s + std::to_string(r)); });
    center.add("on_RPCLuaEvent", &owner, [&](std::string name, EventArgs list) {
        seen.push_back(name + ":" + std::to_string(list ? list->size() : 99));
    });
    center.add("updateMainRoleProp", &owner,
               [&](std::string k, Value a, Value b) { seen.push_back(k + a.toString() + b.toString()); });
    center.add("RPC_PlayerDead", &owner, [&](std::uint64_t id) { seen.push_back(std::to_string(id)); });
    center.fire("RPC_RoundMatchList", ValueList{Value(std::uint32_t{3}), Value("r")});
    center.fire("on_RPCLuaEvent", ValueList{Value("RPC_x"), Value(ValueList{Value(1), Value(2)})});
    center.fire("updateMainRoleProp", ValueList{Value("hp"), Value(1), Value()});
    center.fire("RPC_PlayerDead", ValueList{Value(std::uint64_t{1} << 40)});
    EXPECT_EQ(seen, (std::vector<std::string>{"r3", "RPC_x:2", "hp1", "1099511627776"}));
}

// Compares pointers, not contents: the handler receives the very list that was fired, so a change
// made through it would be visible to the caller.
TEST_F(EventCenterTest, ParamsHandlerSeesTheArgumentArrayItself) {
    EventArgs seen;
    center.add("p", &owner, [&](Params& p) { seen = p.list; });
    auto list = args({Value(1), Value("two")});
    center.fire("p", list);
    EXPECT_EQ(seen, list);
}

// Removal by owner compares addresses and takes every subscription of that object, const or not. a
// is hit once with 5, while b, of the same type, is hit twice and reaches 10.
TEST_F(EventCenterTest, MemberHandlersAndRemovalByOwner) {
    struct Listener {
        int hits = 0;
        void on(std::int32_t v) { hits += v; }
        void onConst() const {}
    } a, b;
    center.add("e", &a, &Listener::on);
    center.add("e", &b, &Listener::on);
    center.add("e", static_cast<const Listener*>(&a), &Listener::onConst);
    center.fire("e", ValueList{Value(5)});
    center.remove(&a);
    center.fire("e", ValueList{Value(5)});
    EXPECT_EQ(a.hits, 5);
    EXPECT_EQ(b.hits, 10);
}

// Unlike a wrong argument count, an exception from a handler is not caught: it ends the firing,
// and later handlers are not called.
TEST_F(EventCenterTest, HandlerErrorGoesToTheCallerAndStopsTheFiring) {
    int after = 0;
    center.add("e", &owner, [] { throw std::runtime_error("boom"); });
    center.add("e", &owner, [&] { ++after; });
    EXPECT_THROW(center.fire("e", ValueList{}), std::runtime_error);
    EXPECT_EQ(after, 0);
}

TEST_F(EventCenterTest, FireFromAnotherThreadWaitsForProcessAndArrivesOnTheMainThreadInOrder) {
    const int mainId = EventCenter::currentThreadId();
    std::vector<std::pair<int, int>> got;  // value, thread
    center.add("w", &owner, [&](std::int32_t v) { got.emplace_back(v, EventCenter::currentThreadId()); });
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) center.fire("w", ValueList{Value(i)});
    });
    // Joining first makes sure the three events are queued before the main thread fires, so the
    // order checked below does not depend on timing.
    worker.join();
    center.fire("w", ValueList{Value(100)});  // main thread: at once, ahead of the queue
    ASSERT_EQ(got.size(), 1u);
    center.process();
    ASSERT_EQ(got.size(), 4u);
    // Index 0 holds the direct 100, so queued value i is found at i + 1, and its recorded thread
    // must be the main one although a worker fired it.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(got[static_cast<size_t>(i) + 1], std::make_pair(i, mainId));
    center.process();
    EXPECT_EQ(got.size(), 4u);
}

TEST_F(EventCenterTest, EventsFiredBeforeTheMainThreadIsKnownWaitForTheFirstProcess) {
    // With 0 no running thread matches the main thread, so even a firing from this one is queued.
    EventCenter::mainThreadID = 0;
    int hits = 0;
    center.add("e", &owner, [&] { ++hits; });
    center.fire("e", ValueList{});
    EXPECT_EQ(hits, 0);
    EventCenter::recordMainThread();
    center.process();
    EXPECT_EQ(hits, 1);
}

// post queues even on the main thread. process takes the batch present when it starts, 1 and 2;
// the 3 posted while handling 1 stays for the next call. Without that limit a handler that always
// posts again would keep process from returning.
TEST_F(EventCenterTest, PostsMadeDuringProcessWaitForTheNextOne) {
    std::vector<int> got;
    center.add("e", &owner, [&](std::int32_t v) {
        got.push_back(v);
        if (v == 1) center.post("e", args({Value(3)}));
    });
    center.post("e", args({Value(1)}));
    center.post("e", args({Value(2)}));
    center.process();
    EXPECT_EQ(got, (std::vector<int>{1, 2}));
    center.process();
    EXPECT_EQ(got, (std::vector<int>{1, 2, 3}));
}

// Event 2 throws after it was taken, so it is not delivered again. The unhandled 3 and 4 must go
// back ahead of the 9 posted meanwhile, which gives 3, 4, 9 on the next call.
TEST_F(EventCenterTest, HandlerFailingInProcessDeliversEachEventOnce) {
    std::vector<int> got;
    center.add("e", &owner, [&](std::int32_t v) {
        got.push_back(v);
        if (v == 2) {
            center.post("e", args({Value(9)}));  // newer than the rest of the batch
            throw std::runtime_error("handler failed");
        }
    });
    for (int i = 1; i <= 4; ++i) center.post("e", args({Value(i)}));
    EXPECT_THROW(center.process(), std::runtime_error);
    EXPECT_EQ(got, (std::vector<int>{1, 2}));
    center.process();
    EXPECT_EQ(got, (std::vector<int>{1, 2, 3, 4, 9}));
    center.process();
    EXPECT_EQ(got.size(), 5u);
}

// Two workers post 2000 events each while the main thread keeps draining. Order is promised only
// within one worker, so the values are collected and checked per worker.
TEST_F(EventCenterTest, PostingThreadsRacingWithProcessLoseNothing) {
    constexpr int kPerThread = 2000;
    std::vector<std::vector<int>> got(2);
    // Runs only inside process on the main thread, so got needs no lock.
    center.add("e", &owner, [&](std::int32_t t, std::int32_t v) { got[static_cast<size_t>(t)].push_back(v); });
    std::vector<std::thread> workers;
    for (int t = 0; t < 2; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) center.fire("e", ValueList{Value(t), Value(i)});
        });
    auto total = [&] { return got[0].size() + got[1].size(); };
    while (total() < 2u * kPerThread) center.process();
    for (auto& w : workers) w.join();
    // Would bring in any event delivered twice, which the size check below then catches.
    center.process();
    for (const auto& list : got) {
        ASSERT_EQ(list.size(), static_cast<size_t>(kPerThread));
        for (int i = 0; i < kPerThread; ++i) EXPECT_EQ(list[static_cast<size_t>(i)], i);
    }
}

// Type names in the adapter's label follow the .NET spelling: uint8_t appears as Byte.
TEST_F(EventCenterTest, AdapterNames) {
    Morvek::EventMethod_2<std::uint8_t, std::int32_t> two([](std::uint8_t, std::int32_t) {});
    Morvek::EventMethod_0 none([] {});
    EXPECT_EQ(two.getName(), "Action<Byte, Int32>");
    EXPECT_EQ(none.getName(), "Action");
    Morvek::EventMethod_1<std::uint32_t> missing(nullptr);
    missing.call(args({Value(std::uint32_t{1})}));  // a missing handler does nothing
}

}  // namespace
