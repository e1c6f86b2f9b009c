// GameSceneView::IEffect: plays Effect-table effects for one piece (placement, flight, sound), and
// Skill::TargetType: where a flying effect goes. Every form ends in the full one; a player may also
// take just the short forms the piece view uses.
#pragma once

#include <cstdint>
#include <functional>

#include <glm/vec3.hpp>

namespace engine {
class GameObject;
}  // namespace engine

namespace GameSceneView {

namespace Skill {
enum class TargetType : int { Self = 0, Object = 1, Position = 2, SelfPosition = 3, Hoster = 4 };
}  // namespace Skill

class IEffect {
public:
    using Callback = std::function<void(engine::GameObject*)>;
    using TargetType = Skill::TargetType;
    virtual ~IEffect() = default;

    virtual void Play(std::uint32_t effectID) { Play(effectID, TargetType::Self, nullptr, glm::vec3(0), 0.f, nullptr); }
    virtual void Play(std::uint32_t effectID, Callback callback) {
        Play(effectID, TargetType::Self, nullptr, glm::vec3(0), 0.f, std::move(callback));
    }
    virtual void Play(std::uint32_t effectID, engine::GameObject* target) {
        Play(effectID, TargetType::Object, target, glm::vec3(0), 0.f, nullptr);
    }
    void Play(std::uint32_t effectID, TargetType type, engine::GameObject* target) {
        Play(effectID, type, target, glm::vec3(0), 0.f, nullptr);
    }
    void Play(std::uint32_t effectID, TargetType type, engine::GameObject* target, Callback cb) {
        Play(effectID, type, target, glm::vec3(0), 0.f, std::move(cb));
    }
    void Play(std::uint32_t effectID, TargetType type, engine::GameObject* target, const glm::vec3& point) {
        Play(effectID, type, target, point, 0.f, nullptr);
    }
    void Play(std::uint32_t effectID, TargetType type, engine::GameObject* target, const glm::vec3& point,
              float speed) {
        Play(effectID, type, target, point, speed, nullptr);
    }
    void Play(std::uint32_t effectID, TargetType type, engine::GameObject* target, const glm::vec3& point,
              Callback cb) {
        Play(effectID, type, target, point, 0.f, std::move(cb));
    }
    // The full form; the default plays nothing.
    virtual void Play(std::uint32_t effectID, TargetType type, engine::GameObject* target, const glm::vec3& point,
                      float speed, Callback cb) {}
    virtual void InitPlayerUID(std::uint64_t playerUID) = 0;
};

}  // namespace GameSceneView
