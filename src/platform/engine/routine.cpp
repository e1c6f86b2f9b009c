/*
 * Runs coroutines on behalf of components. Each co_await becomes a Wait through await_transform,
 * and await_suspend stores it in the routine's RoutineState. The world's list holds these states;
 * runRoutines and runEndOfFrame look for waits that are over and call resume, which runs the
 * coroutine to its next wait. A started routine's frame is destroyed in finish, whether it ended
 * or was stopped.
 */
#include "platform/engine/routine.h"

#include <algorithm>

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/engine/world_ops.h"

namespace engine {

using routine_detail::RoutineState;
using routine_detail::Suspend;
using routine_detail::Wait;
using routine_detail::WaitKind;

namespace {
// Waits are given in float seconds; a microsecond of slack absorbs their rounding.
constexpr double kSlack = 1e-6;

int64_t frameNow() {
    World* w = World::tryCurrent();
    return w ? w->time().frameCount : 0;
}

Suspend suspendFor(RoutineState* s, WaitKind kind, bool ready = false) {
    Suspend r;
    r.wait.kind = kind;
    r.ready = ready;
    r.state = s;
    return r;
}
}  // namespace

void routine_detail::Suspend::await_suspend(std::coroutine_handle<>) noexcept {
    if (!state) return;
    wait.sinceFrame = frameNow();
    // The waiter is held weakly, so waiting on a routine does not keep the waiter's state alive.
    if (wait.kind == WaitKind::Routine && wait.routine) wait.routine->waiters.push_back(state->weak_from_this());
    state->wait = std::move(wait);
}

// ---- Routine ----

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        // The frame held so far is destroyed first, and the source is emptied so that two Routines
        // never destroy the same frame.
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

void Routine::promise_type::unhandled_exception() {
    std::string what = "unknown error";
    try {
        // Rethrowing gives access to the active exception's message. The exception goes no
        // further: the coroutine then reaches its final suspend point, so resume treats it as
        // ended and wakes its waiters.
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {}
    WorldOps::logFailure("routine", state ? state->owner : nullptr, what.c_str());
}

Suspend Routine::promise_type::await_transform(const NextFrame&) {
    return suspendFor(state.get(), WaitKind::NextFrame);
}
Suspend Routine::promise_type::await_transform(const EndOfFrame&) {
    return suspendFor(state.get(), WaitKind::EndOfFrame);
}

Suspend Routine::promise_type::await_transform(const WaitForSeconds& w) {
    Suspend r = suspendFor(state.get(), WaitKind::ScaledTime);
    World* world = World::tryCurrent();
    // The deadline is fixed when the wait begins: 0.5 seconds awaited at time 10 ends at 10.5.
    r.wait.until = (world ? world->time().time : 0) + w.seconds;
    return r;
}

Suspend Routine::promise_type::await_transform(const WaitForSecondsRealtime& w) {
    Suspend r = suspendFor(state.get(), WaitKind::RealTime);
    World* world = World::tryCurrent();
    r.wait.until = (world ? world->time().unscaledTime : 0) + w.seconds;
    return r;
}

Suspend Routine::promise_type::await_transform(const WaitUntil& w) {
    // The condition is tested at once, and an empty predicate counts as met.
    bool ready = !w.predicate || w.predicate();
    Suspend r = suspendFor(state.get(), WaitKind::Predicate, ready);
    r.wait.predicate = w.predicate;
    return r;
}

Suspend Routine::promise_type::await_transform(const WaitWhile& w) {
    // An empty predicate has to be caught here: once wrapped in the lambda it would no longer look
    // empty, and calling it would throw.
    if (!w.predicate) return suspendFor(state.get(), WaitKind::Predicate, true);
    return await_transform(WaitUntil{[p = w.predicate] { return !p(); }});
}

Suspend Routine::promise_type::await_transform(const RoutineHandle& h) {
    Suspend r = suspendFor(state.get(), WaitKind::Routine, h.done());
    r.wait.routine = h.state_;
    return r;
}

Suspend Routine::promise_type::await_transform(Routine&& child) {
    RoutineHandle h;
    // The child becomes a routine of the same component and runs to its first wait inside
    // startRoutine, so it may already be done when the parent comes to wait on it.
    if (state && state->owner) h = state->owner->startRoutine(std::move(child));
    return await_transform(std::move(h));
}

Suspend Routine::promise_type::awaitOperation(const std::shared_ptr<AsyncOperation>& op) {
    Suspend r = suspendFor(state.get(), WaitKind::Async, !op || op->isDone());
    r.wait.op = op;
    return r;
}

// ---- Component's routines ----

RoutineHandle Component::startRoutine(Routine r) {
    World& w = World::current();
    if (!alive() || destroying_ || !object_ || !object_->activeInHierarchy()) {
        Log::error("routine not started: the object '" + name() + "' is inactive or destroyed");
        auto done = std::make_shared<RoutineState>();
        // The handle handed back is already finished, so a routine waiting on it is not held up.
        done->finished = true;
        return RoutineHandle(std::move(done));
    }
    auto s = std::make_shared<RoutineState>();
    // From here the state, not the Routine, is responsible for the frame.
    auto h = r.release();
    if (!h) {
        s->finished = true;
        return RoutineHandle(std::move(s));
    }
    // State and promise must be linked before the first resume, because await_transform reads the
    // state and its owner from the promise.
    h.promise().state = s;
    s->handle = h;
    s->owner = this;
    ++routines_;
    w.internals().routines.push_back(s);
    // The body runs right away, up to its first wait, before the caller gets the handle.
    WorldOps::resume(s);
    return RoutineHandle(std::move(s));
}

void Component::stopRoutine(const RoutineHandle& h) {
    if (h.state_ && h.state_->owner == this) WorldOps::stop(h.state_);
}

void Component::stopAllRoutines() {
    if (World* w = World::tryCurrent()) WorldOps::stopRoutinesOf(*w, this);
}

// ---- scheduling ----

void WorldOps::finish(const std::shared_ptr<RoutineState>& s) {
    if (s->finished) return;
    // Marked finished and detached from its handle before the frame is destroyed, since
    // destructors of the coroutine's locals may call back into these functions.
    s->finished = true;
    if (s->owner) --s->owner->routines_;
    s->owner = nullptr;
    auto h = s->handle;
    s->handle = nullptr;
    s->wait = Wait{};
    if (h) h.destroy();
}

void WorldOps::resume(const std::shared_ptr<RoutineState>& s) {
    if (s->finished || s->running || !s->handle) return;
    s->wait = Wait{};
    // While set, a nested resume is refused and stop only leaves a request, as a frame cannot be
    // destroyed while it is executing.
    s->running = true;
    s->handle.resume();
    s->running = false;
    bool ended = s->handle.done();
    if (!ended && !s->stopRequested) return;
    finish(s);
    // A stopped routine does not wake its waiters here; they go on when runRoutines next sees it
    // finished.
    if (!ended) return;
    // A parent waiting on this routine goes on at once.
    auto waiters = std::move(s->waiters);
    // Each waiter is checked again, since one resumed earlier may have stopped it or it may be
    // waiting on something else by now.
    for (auto& wk : waiters)
        if (auto p = wk.lock(); p && !p->finished && p->wait.kind == WaitKind::Routine && p->wait.routine == s)
            resume(p);
}

void WorldOps::stop(const std::shared_ptr<RoutineState>& s) {
    if (s->finished) return;
    if (s->running) s->stopRequested = true;
    else finish(s);
}

void WorldOps::stopRoutinesOf(World& w, const Component* c) {
    if (c->routines_ == 0) return;
    // Iterates over a copy, because destroying a frame can run code that starts routines and so
    // grows the world's list.
    auto list = w.internals().routines;
    for (auto& s : list)
        if (!s->finished && s->owner == c) stop(s);
}

void WorldOps::stopAllRoutines(World& w) {
    auto list = std::move(w.internals().routines);
    w.internals().routines.clear();
    for (auto& s : list) stop(s);
    for (auto& s : list) finish(s);
}

namespace {
void compact(World& w) {
    auto& list = w.internals().routines;
    list.erase(std::remove_if(list.begin(), list.end(), [](auto& s) { return s->finished; }), list.end());
}
}  // namespace

void WorldOps::runRoutines(World& w) {
    const TimeState& t = w.time();
    // The copy keeps the states alive and the loop valid while routines start others; those
    // newcomers are first checked in the next pass.
    auto list = w.internals().routines;
    for (auto& s : list) {
        if (s->finished || s->running) continue;
        const Wait& wt = s->wait;
        // Keeps frame and time waits from ending in the frame they began: a wait of 0 seconds
        // begun in frame 7 ends in frame 8 at the earliest.
        bool later = wt.sinceFrame < t.frameCount;
        bool ready = false;
        try {
            switch (wt.kind) {
                case WaitKind::NextFrame: ready = later; break;
                // 0.1f is really about 0.1000000015, so without the slack a clock at exactly 0.1
                // would miss it by a frame.
                case WaitKind::ScaledTime: ready = later && t.time + kSlack >= wt.until; break;
                case WaitKind::RealTime: ready = later && t.unscaledTime + kSlack >= wt.until; break;
                case WaitKind::Predicate: ready = !wt.predicate || wt.predicate(); break;
                case WaitKind::Routine: ready = !wt.routine || wt.routine->finished; break;
                case WaitKind::Async: ready = !wt.op || wt.op->isDone(); break;
                // End-of-frame waits are left to runEndOfFrame.
                case WaitKind::EndOfFrame:
                case WaitKind::None: break;
            }
        } catch (const std::exception& e) {
            // A condition that throws ends its own routine only; the rest of the list is still
            // processed.
            logFailure("routine condition", s->owner, e.what());
            stop(s);
            continue;
        }
        if (ready) resume(s);
    }
    compact(w);
}

void WorldOps::runEndOfFrame(World& w) {
    // The due routines are gathered before any is resumed, so one that awaits the end of frame
    // again is not resumed twice in this pass. The second check skips those stopped by an earlier
    // one.
    std::vector<std::shared_ptr<RoutineState>> due;
    for (auto& s : w.internals().routines)
        if (!s->finished && s->wait.kind == WaitKind::EndOfFrame) due.push_back(s);
    for (auto& s : due)
        if (!s->finished && s->wait.kind == WaitKind::EndOfFrame) resume(s);
    compact(w);
}

}  // namespace engine
