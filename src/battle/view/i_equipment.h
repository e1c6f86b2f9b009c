// GameSceneView::IEquipment: an item lying on a cell of a board.
#pragma once

#include <cstdint>
#include <string>

namespace engine {
class GameObject;
}

namespace GameSceneView {

class IEquipment {
public:
    virtual ~IEquipment() = default;
    virtual void Init(std::uint32_t id, std::uint8_t gridIdx, const std::string& model) = 0;
    virtual std::uint32_t GetID() const = 0;
    virtual engine::GameObject* GetGameObject() const = 0;
    virtual std::uint8_t GetGridIdx() const = 0;
    virtual void Destroy() = 0;
};

}  // namespace GameSceneView
