#include "platform/runtime/io_threads.h"

#include <algorithm>
#include <chrono>

#include "platform/runtime/errors.h"

namespace engine {

IoThreads::IoThreads(int threadCount)
    : threadCount_(std::max(threadCount, 1)), context_(threadCount_ == 1 ? 1 : ASIO_CONCURRENCY_HINT_DEFAULT) {}

IoThreads::~IoThreads() {
    if (!onIoThread()) stop();
}

IoThreads& IoThreads::shared() {
    // One thread: with two, each completion the first posts is often taken by the other, a
    // thread hand-off per send and receive.
    static IoThreads instance(1);
    return instance;
}

asio::io_context& IoThreads::context() {
    std::lock_guard lock(mu_);
    if (threads_.empty()) {
        context_.restart();
        guard_.emplace(context_.get_executor());
        for (int i = 0; i < threadCount_; ++i) threads_.emplace_back([this] { runThread(); });
    }
    return context_;
}

void IoThreads::runThread() {
    using Clock = std::chrono::steady_clock;
    while (context_.run_one() != 0) {
        // The answer to a handler's work (the reply to a send, the sends after a delivery) often
        // comes within moments: polling for it is cheaper than a sleep and a wake-up.
        for (auto until = Clock::now() + Linger; Clock::now() < until;) {
            if (context_.poll_one() != 0) until = Clock::now() + Linger;
            else if (context_.stopped()) return;
        }
    }
}

bool IoThreads::running() const {
    std::lock_guard lock(mu_);
    return !threads_.empty();
}

bool IoThreads::onIoThread() const {
    std::lock_guard lock(mu_);
    auto self = std::this_thread::get_id();
    return std::any_of(threads_.begin(), threads_.end(), [&](const std::thread& t) { return t.get_id() == self; });
}

void IoThreads::stop() {
    if (onIoThread()) throw InvalidOperationError("IoThreads cannot be stopped from one of its threads");
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(mu_);
        if (threads_.empty()) return;
        guard_.reset();
        context_.stop();
        threads.swap(threads_);
    }
    for (auto& t : threads) t.join();
}

}  // namespace engine
