// Morvek::HandlerGate: lets an object's handlers, raised on I/O threads, run only while the object
// lives. A wrapped handler holds the gate's shared state, never the object; close() (the owner's
// destructor calls it first) turns new calls away and waits until the running ones have returned,
// except those on the calling thread itself. Thread-safe.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>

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
            State::Entered entered;
            if (!state->enter(entered)) return;
            struct Leave {
                State& s;
                State::Entered& e;
                ~Leave() { s.leave(e); }
            } leave{*state, entered};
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

        // The handlers running on this thread, innermost first, linked through their frames.
        struct Entered {
            const State* state = nullptr;
            Entered* next = nullptr;
        };
        static Entered*& innermost() {
            thread_local Entered* top = nullptr;
            return top;
        }
        bool enter(Entered& e) {
            running.fetch_add(1);
            if (!open.load()) {
                release();
                return false;
            }
            e.state = this;
            e.next = innermost();
            // The frame is taken off the list by leave() before it goes.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
            innermost() = &e;
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic pop
#endif
            return true;
        }
        // Handlers leave in the reverse order of entering, also when an error unwinds them.
        void leave(Entered& e) {
            innermost() = e.next;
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
            int own = 0;
            for (const Entered* e = innermost(); e; e = e->next) own += e->state == this;
            std::unique_lock lock(mu);
            cv.wait(lock, [&] { return running.load() <= own; });
        }
    };
    std::shared_ptr<State> state_;
};

}  // namespace Morvek
