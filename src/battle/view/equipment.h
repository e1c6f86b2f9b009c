// GameSceneView::Equipment: the view of one item on a cell; its model loads asynchronously as a
// child. A model that arrives after the view was destroyed is destroyed; a failed load is logged
// and leaves the view without a model (it still lies on its cell).
#pragma once

#include <cstdint>
#include <string>

#include "battle/view/i_equipment.h"
#include "platform/engine/component.h"

namespace GameSceneView {

class Equipment : public engine::Component, public IEquipment {
public:
    std::uint32_t id = 0;  // the item's kind (Item_item id), not a unique instance
    std::uint8_t gridIdx = 0;

    void Init(std::uint32_t id, std::uint8_t gridIdx, const std::string& model) override;
    std::uint32_t GetID() const override { return id; }
    engine::GameObject* GetGameObject() const override { return gameObject(); }
    std::uint8_t GetGridIdx() const override { return gridIdx; }
    void Destroy() override;
};

}  // namespace GameSceneView
