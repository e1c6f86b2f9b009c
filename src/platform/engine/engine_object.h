// Base of everything the world owns (scene objects and components): a life token that weak
// handles read, so a destroyed object reads as null through every Ref. Main thread only.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

struct LifeToken {
    bool alive = true;
};

class EngineObject {
public:
    EngineObject() : token_(std::make_shared<LifeToken>()), id_(nextId()) {}
    virtual ~EngineObject() { die(); }
    EngineObject(const EngineObject&) = delete;
    EngineObject& operator=(const EngineObject&) = delete;

    // False once destroyed (the object may still be in memory until the end of the frame).
    bool alive() const { return alive_; }
    const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }
    // Unique among the objects of the run, never reused.
    int64_t instanceId() const { return id_; }
    // Deaths of engine objects so far: while it stays the same, every handle reads as it did.
    static uint64_t deaths() { return deaths_.load(std::memory_order_relaxed); }

protected:
    void markDead() { die(); }

private:
    void die() {
        if (alive_) deaths_.fetch_add(1, std::memory_order_relaxed);
        alive_ = token_->alive = false;
    }
    static int64_t nextId() {
        static std::atomic<int64_t> last{0};
        return ++last;
    }
    static inline std::atomic<uint64_t> deaths_{0};
    std::shared_ptr<LifeToken> token_;
    int64_t id_;
    bool alive_ = true;  // the token's flag, read here without going to the token
};

}  // namespace engine
