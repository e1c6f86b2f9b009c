#include "platform/runtime/event.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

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
