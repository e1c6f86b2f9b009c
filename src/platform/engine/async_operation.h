// engine::AsyncOperation: work that completes over several frames (archive open, asset load,
// scene load, web request). Routines can co_await a shared_ptr to one. Main thread only unless an
// implementation says otherwise.
#pragma once

#include <atomic>
#include <functional>
#include <memory>

namespace engine {

class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    virtual bool isDone() const = 0;
    // 0..1; 1 once done.
    virtual float progress() const = 0;
};

// An operation completed by its owner; progress and completion may be set from any thread.
class BasicAsyncOperation : public AsyncOperation {
public:
    bool isDone() const override { return done_.load(std::memory_order_acquire); }
    float progress() const override { return isDone() ? 1.0f : progress_.load(std::memory_order_relaxed); }
    void setProgress(float p) { progress_.store(p, std::memory_order_relaxed); }
    void complete() { done_.store(true, std::memory_order_release); }

private:
    std::atomic<bool> done_{false};
    std::atomic<float> progress_{0};
};

}  // namespace engine
