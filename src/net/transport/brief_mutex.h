// Morvek::BriefMutex and Morvek::RecursiveBriefMutex: locks for sections that do little, taken
// once per frame on the send path, where a pthread mutex's call costs more than the section.
#pragma once

#include <atomic>
#include <thread>

namespace Morvek {

// A thread that finds it taken tries again for a moment before it sleeps, since a sleep and a
// wake-up cost more than the wait. state_: 0 free, 1 held, 2 held and a thread may sleep on it.
class BriefMutex {
public:
    void lock() {
        if (try_lock()) return;
        for (int i = 0; i < 128; ++i) {
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
            if (state_.load(std::memory_order_relaxed) == 0 && try_lock()) return;
        }
        while (state_.exchange(2, std::memory_order_acquire) != 0) state_.wait(2, std::memory_order_relaxed);
    }
    bool try_lock() {
        int free = 0;
        return state_.compare_exchange_strong(free, 1, std::memory_order_acquire, std::memory_order_relaxed);
    }
    void unlock() {
        if (state_.exchange(0, std::memory_order_release) == 2) state_.notify_one();
    }

private:
    std::atomic<int> state_{0};
};

// The same, and taken again by the thread that holds it (a plugin that sends from inside a send).
// Only the holder writes depth_; owner_ names it, so that another thread never mistakes itself
// for the holder.
class RecursiveBriefMutex {
public:
    void lock() {
        const auto self = std::this_thread::get_id();
        if (owner_.load(std::memory_order_relaxed) == self) {
            ++depth_;
            return;
        }
        mutex_.lock();
        owner_.store(self, std::memory_order_relaxed);
        depth_ = 1;
    }
    bool try_lock() {
        const auto self = std::this_thread::get_id();
        if (owner_.load(std::memory_order_relaxed) == self) {
            ++depth_;
            return true;
        }
        if (!mutex_.try_lock()) return false;
        owner_.store(self, std::memory_order_relaxed);
        depth_ = 1;
        return true;
    }
    void unlock() {
        if (--depth_ > 0) return;
        owner_.store(std::thread::id(), std::memory_order_relaxed);
        mutex_.unlock();
    }

private:
    BriefMutex mutex_;
    std::atomic<std::thread::id> owner_{};
    int depth_ = 0;
};

}  // namespace Morvek
