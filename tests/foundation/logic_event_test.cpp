/*
 * Checks LogicEvent, which calls methods of listeners by name when an event is fired. Listeners
 * describe their callable methods in static tables that link to the table of their base class, and
 * a subscription looks the method up there. The tests record calls in lists and compare them after
 * each firing, including firings whose handlers add, remove or fire again. Subscriptions are held
 * statically and outlast a single test, so each test uses event names of its own.
 */
#include "foundation/logic_event.h"

#include <gtest/gtest.h>

#include "foundation/tdebug.h"
#include "platform/engine/log.h"

using engine::Value;
using engine::ValueList;

namespace {

class Base : public LogicEventTarget {
public:
    std::vector<std::string> calls;

    const LogicMethodTable& logicMethods() const override { return table(); }
    // Static and not virtual, so that a derived table can link to exactly this one; calling
    // logicMethods() on a derived object would return the derived table instead.
    static const LogicMethodTable& table() {
        // Built on first use and kept until the program ends, so references and pointers to it
        // stay valid. The access level is written out by hand because C++ cannot report it, and
        // lookup goes by this value.
        static const LogicMethodTable t{nullptr,
                                        {
                                            logicMethod<&Base::inherited>("inherited", MethodAccess::Protected),
                                            logicMethod<&Base::basePrivate>("basePrivate", MethodAccess::Private),
                                        }};
        return t;
    }

protected:
    void inherited() { calls.push_back("inherited"); }

private:
    void basePrivate() { calls.push_back("basePrivate"); }
};

class Listener : public Base {
public:
    // Packs are stored as received, so a test can see the whole argument list and not just the
    // converted values.
    std::vector<Params> packs;
    // Runs inside hook(), which lets a test change the subscriptions in the middle of a firing.
    std::function<void()> onFire;

    const LogicMethodTable& logicMethods() const override {
        // The first member links to the base table, through which inherited methods are found.
        static const LogicMethodTable t{&Base::table(),
                                        {
                                            logicMethod<&Listener::on_LuaEvent>("on_LuaEvent", MethodAccess::Private),
                                            logicMethod<&Listener::two>("two", MethodAccess::Protected),
                                            logicMethod<&Listener::hook>("hook", MethodAccess::Private),
                                            logicMethod<&Listener::shown>("shown", MethodAccess::Public),
                                        }};
        return t;
    }
    // This text identifies the listener in the log line for a method that was not found.
    std::string logicEventText() const override { return "Listener#1"; }
    void shown() { calls.push_back("shown"); }

private:
    void on_LuaEvent(Params p) { packs.push_back(p); }
    void two(std::string a, int32_t b) { calls.push_back(a + ":" + std::to_string(b)); }
    void hook() {
        calls.push_back("hook");
        if (onFire) onFire();
    }
};

class LogicEventTest : public ::testing::Test {
protected:
    void SetUp() override {
        // All four levels are switched on, because the tests count logged lines.
        TDebug::initTDebugMode(DebugMode::info | DebugMode::log | DebugMode::warning | DebugMode::error);
    }
    engine::Log::Capture log;
};

}  // namespace

TEST_F(LogicEventTest, Fire2LuaPrependsTheEventName) {
    Listener l;
    // fire2Lua has no event of its own name: it reaches the listeners of "on_LuaEvent" and puts
    // the given name in front of the arguments.
    LogicEvent::add("on_LuaEvent", &l, "on_LuaEvent");
    LogicEvent::fire2Lua("onPreloadCompleted");
    LogicEvent::fire2Lua("onPreloadProcess", {Value(int32_t{1}), Value(int32_t{12}), Value(1.0f / 12)});
    ASSERT_EQ(l.packs.size(), 2u);
    EXPECT_EQ(l.packs[0].list, ValueList{Value("onPreloadCompleted")});
    EXPECT_EQ(l.packs[1].list,
              (ValueList{Value("onPreloadProcess"), Value(int32_t{1}), Value(int32_t{12}), Value(1.0f / 12)}));
}

TEST_F(LogicEventTest, ParamsListenerGetsThePackAndOthersGetArgumentsDirectly) {
    Listener l;
    // The method's signature decides how the arguments arrive. A method taking Params gets the
    // whole list as one pack, while two() gets a string and an integer converted one by one.
    LogicEvent::add("evt.pack", &l, "on_LuaEvent");
    LogicEvent::add("evt.two", &l, "two");
    LogicEvent::fire("evt.pack", {Value("a"), Value(int32_t{2})});
    LogicEvent::fire("evt.two", {Value("a"), Value(int32_t{2})});
    ASSERT_EQ(l.packs.size(), 1u);
    EXPECT_EQ(l.packs[0].list.size(), 2u);
    EXPECT_EQ(l.calls, std::vector<std::string>{"a:2"});
}

TEST_F(LogicEventTest, OnlyNonPublicOperationsResolve) {
    Listener l;
    // An unresolved method is logged, but the subscription is still made and a handle returned,
    // which is why it can be removed at the end.
    int publicHandle = LogicEvent::add("evt.vis", &l, "shown");
    EXPECT_EQ(log.count("method is null:shown"), 1u);
    LogicEvent::add("evt.inh", &l, "inherited");    // protected in the base: found
    LogicEvent::add("evt.vis", &l, "basePrivate");  // private in the base: not found
    EXPECT_EQ(log.count("method is null:basePrivate"), 1u);
    LogicEvent::add("evt.vis", &l, "two");
    log.clear();

    // Unresolved listeners cost a line each time; the others are still called.
    LogicEvent::fire("evt.vis", {Value("x"), Value(int32_t{7})});
    // One line each for "shown" and "basePrivate"; the third subscription resolves and receives
    // its arguments.
    EXPECT_EQ(log.count("method is null:Listener#1"), 2u);
    EXPECT_EQ(l.calls, std::vector<std::string>{"x:7"});
    LogicEvent::fire("evt.inh");
    EXPECT_EQ(l.calls, (std::vector<std::string>{"x:7", "inherited"}));
    LogicEvent::remove(publicHandle);
}

TEST_F(LogicEventTest, ArgumentsThatDoNotFitFailTheFireAndStopIt) {
    Listener a, b;
    LogicEvent::add("evt.bad", &a, "two");
    LogicEvent::add("evt.bad", &b, "two");
    // Too few arguments is an error of its own kind, raised before the method runs.
    EXPECT_THROW(LogicEvent::fire("evt.bad", {Value("only one")}), engine::ArgumentError);
    // The value would fit, but the types must match exactly: a 64-bit integer is not accepted for
    // a 32-bit parameter.
    EXPECT_THROW(LogicEvent::fire("evt.bad", {Value("x"), Value(int64_t{1})}), engine::InvalidCastError);
    // The first listener's failure leaves fire() as an exception, so the second is never reached.
    EXPECT_TRUE(b.calls.empty());
}

TEST_F(LogicEventTest, HandlesGrowAcrossNamesAndAreNeverReused) {
    Listener l;
    int h1 = LogicEvent::add("evt.h1", &l, "hook");
    int h2 = LogicEvent::add("evt.h2", &l, "hook");
    LogicEvent::remove(h2);
    int h3 = LogicEvent::add("evt.h1", &l, "hook");
    // One counter serves all event names. The third handle follows h2 although h2 was already
    // removed, so an old handle can never point to a newer subscription.
    EXPECT_EQ(h2, h1 + 1);
    EXPECT_EQ(h3, h2 + 1);
}

TEST_F(LogicEventTest, RemovalAndAdditionDuringAFiring) {
    Listener first, second, late;
    int h2 = 0;
    first.onFire = [&] {
        // The handle is captured by reference because it is assigned only after this lambda is
        // written.
        LogicEvent::remove(h2);                     // not called in this firing
        LogicEvent::add("evt.mid", &late, "hook");  // waits for the next firing
    };
    LogicEvent::add("evt.mid", &first, "hook");
    h2 = LogicEvent::add("evt.mid", &second, "hook");
    LogicEvent::fire("evt.mid");
    EXPECT_EQ(first.calls.size(), 1u);
    EXPECT_TRUE(second.calls.empty());
    EXPECT_TRUE(late.calls.empty());

    first.onFire = nullptr;
    LogicEvent::fire("evt.mid");
    // The second firing reaches first again and late for the first time; second stays removed.
    EXPECT_EQ(first.calls.size(), 2u);
    EXPECT_EQ(late.calls.size(), 1u);
}

// The same event fired from inside its handler, which also removes a listener of it: the outer
// firing goes on over its own copy of the handles.
TEST_F(LogicEventTest, AFiringFromInsideAHandlerLeavesTheOuterOneWhole) {
    Listener outer, removed, after;
    int depth = 0, hRemoved = 0;
    outer.onFire = [&] {
        // Without this guard the nested firing would call the same handler and nest without end.
        if (++depth > 1) return;
        LogicEvent::remove(hRemoved);
        LogicEvent::fire("evt.nested");
    };
    LogicEvent::add("evt.nested", &outer, "hook");
    hRemoved = LogicEvent::add("evt.nested", &removed, "hook");
    LogicEvent::add("evt.nested", &after, "hook");
    LogicEvent::fire("evt.nested");
    EXPECT_EQ(outer.calls.size(), 2u);   // the outer firing and the nested one
    EXPECT_TRUE(removed.calls.empty());  // gone before either reached it
    EXPECT_EQ(after.calls.size(), 2u);   // once in each firing, none lost to a shifted list
}

TEST_F(LogicEventTest, AListenerMayRemoveItselfWhileCalled) {
    Listener self;
    self.onFire = [&] { LogicEvent::remove(&self); };
    LogicEvent::add("evt.self", &self, "hook");
    // The same listener is subscribed twice, so removing it during its first call must also cancel
    // the second call that is still due in this firing.
    LogicEvent::add("evt.self", &self, "hook");
    LogicEvent::fire("evt.self");
    EXPECT_EQ(self.calls.size(), 1u);
    LogicEvent::fire("evt.self");
    EXPECT_EQ(self.calls.size(), 1u);
}

TEST_F(LogicEventTest, RemovingAListenerDropsAllItsHandles) {
    Listener kept;
    LogicEvent::add("evt.rm", &kept, "hook");
    {
        Listener gone;
        LogicEvent::add("evt.rm", &gone, "hook");
        LogicEvent::add("evt.rm2", &gone, "hook");
    }  // a listener that ends unsubscribes
    Listener removed;
    LogicEvent::add("evt.rm", &removed, "hook");
    LogicEvent::remove(&removed);
    LogicEvent::fire("evt.rm");
    // The only listener of this event has ended, so firing it must do nothing rather than reach a
    // destroyed object.
    LogicEvent::fire("evt.rm2");
    EXPECT_EQ(kept.calls.size(), 1u);
    EXPECT_TRUE(removed.calls.empty());
}

TEST(Params, HasLengthEmptySlots) {
    // A positive count makes that many nil values to be filled in later; a negative one gives an
    // empty list instead of an error.
    EXPECT_EQ(Params(3).list, (ValueList{Value(), Value(), Value()}));
    EXPECT_TRUE(Params(-1).list.empty());
}
