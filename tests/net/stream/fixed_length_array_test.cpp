/*
 * Covers FixedLengthArray, a fixed block of slots with a separate used length, and MessageQueue,
 * which holds back items added while it is being walked. Most array cases turn on the difference
 * between the two lengths: what lies past the used part reads as the default value, even if an old
 * item is still stored there.
 */
#include "net/stream/fixed_length_array.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "net/stream/message_queue.h"
#include "platform/runtime/errors.h"

namespace {

using Morvek::FixedLengthArray;
using Morvek::MessageQueue;

// add returns the new used length, or -1 when the array is full.
TEST(FixedLengthArray, AddAndIndexer) {
    FixedLengthArray<int> a(2, true);
    EXPECT_EQ(a.add(5), 1);
    EXPECT_EQ(a.add(6), 2);
    EXPECT_EQ(a.add(7), -1);
    EXPECT_EQ(a.usedLength, 2);
    EXPECT_EQ(a[1], 6);
    a.usedLength = 1;
    EXPECT_EQ(a[1], 0);  // old item past the used length reads as the default
    EXPECT_EQ(a[5], 0);
    EXPECT_THROW(a[-1], engine::IndexError);
    a.usedLength = 9;  // set without a check: reading past the storage is still refused
    EXPECT_THROW(a[3], engine::IndexError);
    EXPECT_EQ(a.add(1), -1);
}

TEST(FixedLengthArray, SetUsedLengthClamps) {
    FixedLengthArray<int> a(3, true);
    a.setUsedLength(-5);
    EXPECT_EQ(a.usedLength, 0);
    a.setUsedLength(10);
    EXPECT_EQ(a.usedLength, 3);
}

// A count of -1 takes the whole source, cut to the capacity: five items leave 1, 2, 3. Other
// negative counts are refused.
TEST(FixedLengthArray, Set) {
    FixedLengthArray<int> a(3, true);
    const std::vector<int> five{1, 2, 3, 4, 5};
    EXPECT_EQ(a.set(five, -1), 3);
    EXPECT_EQ(a.getArray(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(a.set(std::vector<int>{9}, -1), 1);
    EXPECT_EQ(a.getArray(), (std::vector<int>{9, 0, 0}));  // the rest blanked
    EXPECT_EQ(a.set(five, 2), 2);
    EXPECT_THROW(a.set(std::vector<int>{7, 8}, 10), engine::IndexError);  // reaches past the source
    // The failed call left the used length from the set before it.
    EXPECT_EQ(a.usedLength, 2);
    EXPECT_THROW(a.set(five, -2), engine::ArgumentOutOfRangeError);
    EXPECT_EQ(a.set({}, -1), 0);
    EXPECT_EQ(a.getArray(), (std::vector<int>{0, 0, 0}));
    a.set(five, 2);
    EXPECT_EQ(a.set(five, 0), 0);
    EXPECT_EQ(a.usedLength, 0);
}

// A null pointer added on purpose counts as an item: contains finds it and forEach visits it, but
// not the unused third slot. An empty callback is ignored.
TEST(FixedLengthArray, ClearContainsForEachResize) {
    FixedLengthArray<std::shared_ptr<std::string>> a(3, true);
    auto s = std::make_shared<std::string>("x");
    a.add(s);
    a.add(nullptr);
    EXPECT_TRUE(a.contains(s));
    EXPECT_TRUE(a.contains(nullptr));
    int seen = 0;
    a.forEach([&](const auto&) { ++seen; });
    a.forEach({});
    EXPECT_EQ(seen, 2);
    a.clear();
    EXPECT_EQ(s.use_count(), 1);  // the slot gave up its reference
    EXPECT_FALSE(a.contains(s));
    a.add(s);
    // Resizing empties the array, even when it grows.
    a.resize(5);
    EXPECT_EQ(a.totalLength(), 5);
    EXPECT_EQ(a.usedLength, 0);
    EXPECT_THROW(a.resize(-1), engine::ArgumentOutOfRangeError);
}

// The constructor's second argument decides whether getArray hands out the storage.
TEST(FixedLengthArray, GetArrayRefused) {
    FixedLengthArray<std::uint8_t> a(3, false);
    try {
        a.getArray();
        FAIL();
    } catch (const engine::MethodAccessError& e) {
        EXPECT_STREQ(e.what(), "没有权限获取array");
    }
}

// GetQueue marks the walk as begun, so "b" goes to a waiting list and Count still sees only "a".
// Clear drops the walked items, moves "b" in and ends the walk. Dequeue on an empty queue returns
// a default item.
TEST(MessageQueue, ItemsQueuedDuringAWalkWaitForTheNext) {
    MessageQueue<std::string> q;
    q.Enqueue("a");
    std::vector<std::string> walked;
    auto& items = q.GetQueue();
    q.Enqueue("b");
    for (auto& item : items) walked.push_back(item);
    EXPECT_EQ(q.Count(), 1);
    q.Clear();
    EXPECT_EQ(walked, std::vector<std::string>{"a"});
    EXPECT_EQ(q.Count(), 1);
    EXPECT_EQ(q.Dequeue(), "b");
    EXPECT_EQ(q.Dequeue(), "");
    q.Enqueue("c");
    EXPECT_EQ(q.Count(), 1);  // flag cleared: straight into the queue
}

}  // namespace
