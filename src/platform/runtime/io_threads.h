// engine::IoThreads: an asio io_context run by a few threads. The threads start on the first
// context() call and run until stop() (or destruction); stop() may not be called from one of
// them. shared() is the process-wide instance that sockets complete on. After a handler a
// thread keeps polling for Linger before it sleeps again.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>

namespace engine {

class IoThreads {
public:
    explicit IoThreads(int threadCount = 2);
    ~IoThreads();
    IoThreads(const IoThreads&) = delete;
    IoThreads& operator=(const IoThreads&) = delete;

    static IoThreads& shared();

    // The context, with its threads running.
    asio::io_context& context();
    bool running() const;
    // Lets the threads finish the handlers at hand and joins them; context() starts them again.
    void stop();
    // True on one of this instance's threads.
    bool onIoThread() const;

private:
    static constexpr std::chrono::microseconds Linger{60};

    void runThread();

    using Guard = asio::executor_work_guard<asio::io_context::executor_type>;
    int threadCount_;
    asio::io_context context_;
    mutable std::mutex mu_;
    std::optional<Guard> guard_;
    std::vector<std::thread> threads_;
};

}  // namespace engine
