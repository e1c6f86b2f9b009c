#include "platform/runtime/event.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct Listener {
    std::vector<int>* log;
    int tag;
    void on(int v) { log->push_back(tag * 100 + v); }
};

}  // namespace

TEST(Event, OrderIdentityAndRemoval) {
    std::vector<int> log;
    Listener a{&log, 1}, b{&log, 2};
    engine::Event<int> ev;
    ev.add(&a, &Listener::on);
    ev.add(&b, &Listener::on);
    ev.add(&a, &Listener::on);
    ev(5);
    EXPECT_EQ(log, (std::vector<int>{105, 205, 105}));
    EXPECT_TRUE(ev.remove(&a, &Listener::on));  // the last of a's two
    log.clear();
    ev(1);
    EXPECT_EQ(log, (std::vector<int>{101, 201}));
    ev.removeOwner(&a);
    EXPECT_EQ(ev.size(), 1u);
    EXPECT_FALSE(ev.remove(&a, &Listener::on));
}

TEST(Event, HandlersChangeSubscribersDuringRaise) {
    engine::Event<> ev;
    std::vector<std::string> calls;
    engine::HandlerId second;
    ev.add([&] {
        calls.push_back("first");
        ev.remove(second);  // still called in this raise: it runs over a snapshot
        ev.add([&] { calls.push_back("late"); });
    });
    second = ev.add([&] { calls.push_back("second"); });
    ev();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    calls.clear();
    ev();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
}

// A nested raise sees the changes made so far; the outer raise keeps its own snapshot, also
// after a handler's error ended another raise.
TEST(Event, NestedRaiseSeesChangesOuterKeepsSnapshot) {
    engine::Event<int> ev;
    std::vector<std::string> calls;
    engine::HandlerId b, c;
    ev.add([&](int depth) {
        calls.push_back("a" + std::to_string(depth));
        if (depth > 0) return;
        ev.remove(b);
        ev.remove(c);
        for (int i = 0; i < 100; ++i)
            ev.add([&, i](int d) {
                if (i == 99) calls.push_back("new" + std::to_string(d));
            });
        ev(1);
    });
    b = ev.add([&](int depth) { calls.push_back("b" + std::to_string(depth)); });
    c = ev.add([&](int depth) {
        calls.push_back("c" + std::to_string(depth));
        throw std::runtime_error("handler failed");
    });
    EXPECT_THROW(ev(0), std::runtime_error);
    EXPECT_EQ(calls, (std::vector<std::string>{"a0", "a1", "new1", "b0", "c0"}));
    EXPECT_EQ(ev.size(), 101u);
    calls.clear();
    ev.add([&](int) { calls.push_back("last"); });
    ev(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "new1", "last"}));
    ev.removeOwner(nullptr);
    EXPECT_TRUE(ev.empty());
}

// A raiser used over a batch follows every change made between its raises: a handler that
// unsubscribes itself (and may then be destroyed) is not called again, a new one is, and a
// cleared event calls nobody; the list a raise runs over stays alive to its end.
TEST(Event, RaiserFollowsChangesBetweenRaises) {
    engine::Event<int> ev;
    std::vector<std::string> calls;
    engine::HandlerId once;
    once = ev.add([&](int v) {
        calls.push_back("once" + std::to_string(v));
        ev.remove(once);
        ev.add([&](int w) { calls.push_back("added" + std::to_string(w)); });
    });
    ev.add([&](int v) { calls.push_back("kept" + std::to_string(v)); });
    {
        engine::Event<int>::Raiser raise(ev);
        raise(1);
        raise(2);
        ev.clear();
        raise(3);
        ev.add([&](int v) { calls.push_back("fresh" + std::to_string(v)); });
        raise(4);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"once1", "kept1", "kept2", "added2", "fresh4"}));

    engine::Event<int> empty;
    engine::Event<int>::Raiser none(empty);
    none(1);  // nobody to call
    empty.add([&](int v) { calls.push_back("late" + std::to_string(v)); });
    none(2);
    EXPECT_EQ(calls.back(), "late2");
}

TEST(Event, SubscribeFromManyThreads) {
    engine::Event<> ev;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                auto id = ev.add([] {});
                ev();
                ev.remove(id);
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_TRUE(ev.empty());
}

namespace {

// An event of the listener kind (the UI events' addListener/removeListener).
struct ListenerEvent {
    std::vector<engine::HandlerId> ids;
    engine::HandlerId addListener(std::function<void(int)>) { return ids.emplace_back(engine::HandlerId::token()); }
    bool removeListener(const engine::HandlerId& id) { return std::erase(ids, id) > 0; }
    size_t size() const { return ids.size(); }
};

// A weak handle in the manner of a component reference: false once its object is gone.
struct Handle {
    const bool* alive;
    explicit operator bool() const { return *alive; }
};

// Each way of subscribing, and how many subscriptions its event holds.
struct SubscribeCase {
    const char* name;
    std::function<void(engine::Subscriptions&)> subscribe;
    std::function<size_t()> count;
};

}  // namespace

TEST(Subscriptions, RemovedOnDestructionClearAndAfterMove) {
    std::vector<int> log;
    Listener owner{&log, 1};
    engine::Event<int> ev;
    ListenerEvent listeners;
    auto kept = std::make_shared<engine::Event<int>>();
    const bool alive = true;
    const std::vector<SubscribeCase> cases = {
        {"callable", [&](auto& s) { s.add(ev, [](int) {}); }, [&] { return ev.size(); }},
        {"owner and method", [&](auto& s) { s.add(ev, &owner, &Listener::on); }, [&] { return ev.size(); }},
        {"listener event", [&](auto& s) { s.add(listeners, [](int) {}); }, [&] { return listeners.size(); }},
        {"kept event", [&](auto& s) { s.add(kept, *kept, [](int) {}); }, [&] { return kept->size(); }},
        {"handle", [&](auto& s) { s.add(Handle{&alive}, ev, [](int) {}); }, [&] { return ev.size(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            engine::Subscriptions subs;
            c.subscribe(subs);
            c.subscribe(subs);
            EXPECT_EQ(c.count(), 2u);
        }
        EXPECT_EQ(c.count(), 0u);

        engine::Subscriptions subs;
        c.subscribe(subs);
        subs.clear();
        EXPECT_EQ(c.count(), 0u);
        EXPECT_TRUE(subs.empty());

        c.subscribe(subs);
        engine::Subscriptions moved(std::move(subs));
        subs.clear();  // the moved-from holder holds nothing
        EXPECT_EQ(c.count(), 1u);
        engine::Subscriptions assigned;
        c.subscribe(assigned);
        assigned = std::move(moved);  // drops its own first
        EXPECT_EQ(c.count(), 1u);
        assigned.clear();
        EXPECT_EQ(c.count(), 0u);
    }
}

TEST(Subscriptions, GoneKeeperAndForgetRemoveNothing) {
    engine::Event<int> ev;
    engine::Subscriptions subs;
    {
        auto kept = std::make_shared<engine::Event<int>>();
        subs.add(kept, *kept, [](int) {});
    }
    bool alive = false;
    subs.add(Handle{&alive}, ev, [](int) {});
    subs.add(ev, [](int) {});
    subs.clear();  // the kept event and the handle's owner are gone: only the plain one is removed
    EXPECT_EQ(ev.size(), 1u);
    ev.clear();

    subs.add(ev, [](int) {});
    subs.forget();
    subs.clear();
    EXPECT_EQ(ev.size(), 1u);
}
