// Base of everything the world owns (scene objects and components): a life token that weak
// handles read, so a destroyed object reads as null through every Ref. Main thread only.
#pragma once

#include <memory>
#include <string>

namespace engine {

struct LifeToken {
    bool alive = true;
};

class EngineObject {
public:
    EngineObject() : token_(std::make_shared<LifeToken>()) {}
    virtual ~EngineObject() { token_->alive = false; }
    EngineObject(const EngineObject&) = delete;
    EngineObject& operator=(const EngineObject&) = delete;

    // False once destroyed (the object may still be in memory until the end of the frame).
    bool alive() const { return token_->alive; }
    const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }

protected:
    void markDead() { token_->alive = false; }

private:
    std::shared_ptr<LifeToken> token_;
};

}  // namespace engine
