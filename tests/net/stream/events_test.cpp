/*
 * Checks that the static Events functions pass subscriptions, firings and removals on to one
 * shared EventCenter. Because that center outlives each test, the fixture records the main thread
 * for immediate delivery and removes its own handlers at the end.
 */
#include "net/stream/events.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using engine::Value;
using engine::ValueList;
using Morvek::EventArgs;
using Morvek::EventCenter;
using Morvek::Events;

class EventsTest : public ::testing::Test {
public:
    void SetUp() override { EventCenter::recordMainThread(); }
    // The handlers refer to this fixture, so they must be gone before it is destroyed.
    void TearDown() override { Events::remove(this); }

    // Public because the test class, derived from this one, names it as &EventsTest::onPair. 99
    // would reveal a null list.
    void onPair(std::string name, EventArgs list) { seen.push_back(name + std::to_string(list ? list->size() : 99)); }

    std::vector<std::string> seen;
};

TEST_F(EventsTest, FacadeForwardsToTheOneCenter) {
    Events::add("events_test.pair", this, &EventsTest::onPair);
    Events::add("events_test.count", this,
                [this](std::int32_t a, std::int32_t b) { seen.push_back(std::to_string(a + b)); });
    EXPECT_TRUE(Events::isReg("events_test.pair"));
    EXPECT_TRUE(Events::center().isReg("events_test.count"));

    Events::fire("events_test.pair", "RPC_x", Value(ValueList{Value(1)}));  // an array as one argument
    Events::fire("events_test.count", ValueList{Value(2), Value(3)});       // a single array is the list
    Events::fire("events_test.count", std::make_shared<ValueList>(ValueList{Value(4), Value(5)}));
    EXPECT_EQ(seen, (std::vector<std::string>{"RPC_x1", "5", "9"}));

    Events::remove(this);
    // Plain values are accepted as arguments too; a handler still subscribed would have added "3".
    Events::fire("events_test.count", 1, 2);
    EXPECT_EQ(seen.size(), 3u);
}

}  // namespace
