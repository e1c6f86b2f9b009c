// GameSceneView::IEffect: the effect player on a piece's model (the forms the piece view uses).
#pragma once

#include <cstdint>
#include <functional>

namespace engine {
class GameObject;
}  // namespace engine

namespace GameSceneView {

class IEffect {
public:
    using Callback = std::function<void(engine::GameObject*)>;
    virtual ~IEffect() = default;
    virtual void Play(std::uint32_t effectID) = 0;
    virtual void Play(std::uint32_t effectID, Callback callback) = 0;
    virtual void Play(std::uint32_t effectID, engine::GameObject* target) = 0;
    virtual void InitPlayerUID(std::uint64_t playerUID) = 0;
};

}  // namespace GameSceneView
