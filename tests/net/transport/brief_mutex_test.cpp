/*
 * Checks that one thread can hold the mutex several times, that other threads stay out until the
 * matching number of unlocks, and that nested guards protect a plain counter under contention.
 */
#include "net/transport/brief_mutex.h"

#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Morvek::RecursiveBriefMutex;

TEST(RecursiveBriefMutexTest, HolderTakesItAgainAndOthersWaitForTheLastUnlock) {
    RecursiveBriefMutex mu;
    // The attempt needs a thread of its own, because the holder's try_lock would succeed. Joining
    // first makes reading took free of a race.
    auto otherTakes = [&] {
        bool took = false;
        std::thread([&] {
            took = mu.try_lock();
            if (took) mu.unlock();
        }).join();
        return took;
    };
    // Three holds in all, counting the successful try_lock, so three unlocks are needed.
    mu.lock();
    EXPECT_TRUE(mu.try_lock());
    mu.lock();
    mu.unlock();
    mu.unlock();
    EXPECT_FALSE(otherTakes());  // still held once
    mu.unlock();
    EXPECT_TRUE(otherTakes());
}

TEST(RecursiveBriefMutexTest, NestedHoldsOnManyThreadsExcludeEachOther) {
    RecursiveBriefMutex mu;
    long counter = 0;  // plain: a hole in the exclusion loses increments (and ThreadSanitizer reports it)
    constexpr int kThreads = 4;
    constexpr int kRounds = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                std::lock_guard outer(mu);
                std::lock_guard inner(mu);
                ++counter;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(counter, long{kThreads} * kRounds);
}

}  // namespace
