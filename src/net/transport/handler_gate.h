// Morvek::HandlerGate: lets an object's handlers, raised on I/O threads, run only while the object
// lives. A wrapped handler holds the gate's shared state, never the object; close() (the owner's
// destructor calls it first) turns new calls away and waits until the running ones have returned,
// except those on the calling thread itself. Thread-safe.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace Morvek {

class HandlerGate {
public:
    HandlerGate() : state_(std::make_shared<State>()) {}
    ~HandlerGate() { close(); }
    HandlerGate(const HandlerGate&) = delete;
    HandlerGate& operator=(const HandlerGate&) = delete;

    template <class F>
    auto wrap(F f) const {
        return [state = state_, f = std::move(f)](auto&&... args) {
            if (!state->enter()) return;
            struct Leave {
                State& s;
                ~Leave() { s.leave(); }
            } leave{*state};
            f(std::forward<decltype(args)>(args)...);
        };
    }

    void close() { state_->close(); }

private:
    // A handler's way in and out touches two atomics; the lock is taken only once closing.
    struct State {
        std::atomic<int> running{0};
        std::atomic<bool> open{true};
        std::mutex mu;
        std::condition_variable cv;

        static std::vector<const State*>& mine() {
            thread_local std::vector<const State*> entered;
            return entered;
        }
        bool enter() {
            running.fetch_add(1);
            if (!open.load()) {
                release();
                return false;
            }
            mine().push_back(this);
            return true;
        }
        void leave() {
            auto& entered = mine();
            entered.erase(std::find(entered.rbegin(), entered.rend(), this).base() - 1);
            release();
        }
        void release() {
            running.fetch_sub(1);
            if (open.load()) return;
            std::lock_guard lock(mu);
            cv.notify_all();
        }
        void close() {
            open.store(false);
            const auto own = std::count(mine().begin(), mine().end(), this);
            std::unique_lock lock(mu);
            cv.wait(lock, [&] { return running.load() <= own; });
        }
    };
    std::shared_ptr<State> state_;
};

}  // namespace Morvek
