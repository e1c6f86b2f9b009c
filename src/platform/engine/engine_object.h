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
    virtual ~EngineObject() { alive_ = token_->alive = false; }
    EngineObject(const EngineObject&) = delete;
    EngineObject& operator=(const EngineObject&) = delete;

    // False once destroyed (the object may still be in memory until the end of the frame).
    bool alive() const { return alive_; }
    const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }
    // Unique among the objects of the run, never reused.
    int64_t instanceId() const { return id_; }

protected:
    void markDead() { alive_ = token_->alive = false; }

private:
    static int64_t nextId() {
        static std::atomic<int64_t> last{0};
        return ++last;
    }
    std::shared_ptr<LifeToken> token_;
    int64_t id_;
    bool alive_ = true;  // the token's flag, read here without going to the token
};

}  // namespace engine
