// Routines: C++20 coroutines started on a component (Component::startRoutine) and resumed by the
// world's frame loop. Inside a Routine, co_await one of:
//   NextFrame{}                 the routine phase of the next frame
//   EndOfFrame{}                the end of this frame (after late update)
//   WaitForSeconds{s}           scaled time; checked from the next frame on
//   WaitForSecondsRealtime{s}   unscaled time; checked from the next frame on
//   WaitUntil{pred} / WaitWhile{pred}   goes on at once when already satisfied, else checked each frame
//   a Routine                   runs it as a child on the same component and waits for its end
//   a RoutineHandle             waits until that routine has finished or was stopped
//   std::shared_ptr<Op>         (Op an AsyncOperation) goes on at once when done, else checked each frame
// An error escaping a routine is logged and ends that routine only. Main thread only.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/engine/async_operation.h"

namespace engine {

class Component;
class Routine;

struct NextFrame {};
struct EndOfFrame {};
struct WaitForSeconds {
    float seconds;
};
struct WaitForSecondsRealtime {
    float seconds;
};
struct WaitUntil {
    std::function<bool()> predicate;
};
struct WaitWhile {
    std::function<bool()> predicate;
};

namespace routine_detail {

enum class WaitKind { None, NextFrame, EndOfFrame, ScaledTime, RealTime, Predicate, Routine, Async };

struct RoutineState;

struct Wait {
    WaitKind kind = WaitKind::None;
    int64_t sinceFrame = 0;
    double until = 0;
    std::function<bool()> predicate;
    std::shared_ptr<RoutineState> routine;
    std::shared_ptr<AsyncOperation> op;
};

struct RoutineState : std::enable_shared_from_this<RoutineState> {
    std::coroutine_handle<> handle;
    Component* owner = nullptr;  // valid while !finished (the owner stops its routines first)
    Wait wait;
    bool finished = false;
    bool stopRequested = false;
    bool running = false;
    std::vector<std::weak_ptr<RoutineState>> waiters;
};

// Suspends the routine with the given wait, unless ready says it may go on.
struct Suspend {
    Wait wait;
    bool ready = false;
    RoutineState* state = nullptr;  // the awaiting routine
    bool await_ready() const noexcept { return ready; }
    void await_suspend(std::coroutine_handle<>) noexcept;
    void await_resume() const noexcept {}
};

}  // namespace routine_detail

class RoutineHandle {
public:
    RoutineHandle() = default;
    // True once the routine has finished or was stopped (and for an empty handle).
    bool done() const { return !state_ || state_->finished; }
    explicit operator bool() const { return state_ != nullptr; }
    bool operator==(const RoutineHandle& o) const { return state_ == o.state_; }

private:
    friend class Component;
    friend class Routine;
    friend class World;
    explicit RoutineHandle(std::shared_ptr<routine_detail::RoutineState> s) : state_(std::move(s)) {}
    std::shared_ptr<routine_detail::RoutineState> state_;
};

class Routine {
public:
    struct promise_type {
        std::shared_ptr<routine_detail::RoutineState> state;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        routine_detail::Suspend await_transform(const NextFrame&);
        routine_detail::Suspend await_transform(const EndOfFrame&);
        routine_detail::Suspend await_transform(const WaitForSeconds& w);
        routine_detail::Suspend await_transform(const WaitForSecondsRealtime& w);
        routine_detail::Suspend await_transform(const WaitUntil& w);
        routine_detail::Suspend await_transform(const WaitWhile& w);
        routine_detail::Suspend await_transform(const RoutineHandle& h);
        routine_detail::Suspend await_transform(Routine&& child);
        routine_detail::Suspend awaitOperation(const std::shared_ptr<AsyncOperation>& op);
        template <class Op>
        requires std::is_base_of_v<AsyncOperation, Op> routine_detail::Suspend await_transform(
            const std::shared_ptr<Op>& op) {
            return awaitOperation(op);
        }
    };

    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    // A routine never started is discarded here.
    ~Routine();

private:
    friend class Component;
    friend class World;
    explicit Routine(std::coroutine_handle<promise_type> h) : h_(h) {}
    std::coroutine_handle<promise_type> release() {
        auto h = h_;
        h_ = nullptr;
        return h;
    }
    std::coroutine_handle<promise_type> h_;
};

}  // namespace engine
