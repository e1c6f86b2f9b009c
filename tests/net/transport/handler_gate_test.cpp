#include "net/transport/handler_gate.h"

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// close() waits for a handler running on another thread, and turns later calls away.
TEST(HandlerGate, CloseWaitsForARunningHandlerAndTurnsLaterCallsAway) {
    Morvek::HandlerGate gate;
    std::promise<void> entered, release;
    auto releaseFuture = release.get_future().share();
    std::atomic<int> calls{0};
    std::atomic<bool> returned{false};
    auto handler = gate.wrap([&] {
        ++calls;
        entered.set_value();
        releaseFuture.wait();
        returned = true;
    });
    std::thread io([&] { handler(); });
    entered.get_future().wait();
    std::atomic<bool> closed{false};
    std::thread closer([&] {
        gate.close();
        closed = true;
    });
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(closed.load());
    release.set_value();
    closer.join();
    io.join();
    EXPECT_TRUE(returned.load());
    handler();
    EXPECT_EQ(calls.load(), 1);
}

// Closed from inside its own handlers (nested in another gate's), close() does not wait for
// them; an error unwinding a handler leaves the gate as the handler found it.
TEST(HandlerGate, CloseFromInsideItsHandlersDoesNotWaitForThem) {
    Morvek::HandlerGate outer, inner;
    bool closedInside = false;
    auto failing = inner.wrap([] { throw std::runtime_error("handler"); });
    auto innermost = inner.wrap([&] {
        EXPECT_THROW(failing(), std::runtime_error);
        inner.close();
        outer.close();
        closedInside = true;
    });
    auto middle = outer.wrap([&] { innermost(); });
    auto top = inner.wrap([&] { middle(); });
    std::thread([&] { top(); }).join();
    EXPECT_TRUE(closedInside);
}

}  // namespace
