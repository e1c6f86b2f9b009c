// GameSceneView::IGameSceneView: the scene view root's contract (board views, pieces, picks, the
// grid geometry of GridGeometry with the root's cell size, player operations). Handles returned
// are valid for the call; keep an engine::Ref to the implementing component across frames.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/runtime/event.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class Card;
class Checkerboard;
class PigeonComponent;
class Roundboard;

namespace GameSceneView {

class IEquipment;
class IPlayerCard;
class IRoundScene;

// Everything here is pure virtual except the destructor and the two events. The events are real
// members stored in this base, so a subscriber needs only the interface pointer.
class IGameSceneView {
public:
    virtual ~IGameSceneView() = default;

    engine::Event<IRoundScene*> OnAddRoundScene;
    engine::Event<std::uint64_t, std::uint64_t> OnFocusRoundScene;  // (previousPlayerUID, playerUID)

    virtual float GetGridSize() const = 0;
    // The scene root narrows Width * Height to a byte, so the product must stay at or below 255; 8
    // x 8 gives 64.
    virtual std::uint8_t GridCount() const = 0;
    // Integer half of GridCount(): 64 gives 32, which is also the first cell of the local player's
    // half.
    virtual std::uint8_t HalfGridCount() const = 0;
    virtual PigeonComponent* PickPigeon() = 0;
    virtual PigeonComponent* PickPigeon(const glm::vec2& screenPosition) = 0;
    // The eight board-view slots themselves (slots may be empty).
    virtual const std::vector<IRoundScene*>& GetRoundScenes() const = 0;
    // Board indices run from 0 to 7. A slot can be empty, so test the result for null.
    virtual IRoundScene* GetRoundSceneByIdx(std::uint8_t roundSceneIdx) const = 0;
    virtual IRoundScene* GetRoundSceneByCardID(std::uint32_t playerCardID) const = 0;
    virtual IRoundScene* GetRoundSceneByPlayerUID(std::uint64_t playerUID) const = 0;
    virtual IRoundScene* GetSelfRoundScene() const = 0;
    // The focused board is tracked apart from the local player's own, so this can differ from
    // GetSelfRoundScene().
    virtual IRoundScene* GetFocusRoundScene() const = 0;
    virtual bool IsSelfRoundSceneByIdx(std::uint8_t roundSceneIdx) const = 0;
    virtual bool IsSelfRoundScene(const IRoundScene* roundScene) const = 0;
    virtual void FocusRoundSceneByIdx(std::uint8_t roundSceneIdx) = 0;
    virtual void FocusRoundSceneByPlayerUID(std::uint64_t playerUID) = 0;
    virtual bool IsValidPosition(const glm::vec3& position) const = 0;
    virtual glm::vec3 Grid2Position(std::uint8_t gridIdx) const = 0;
    virtual glm::vec3 Grid2Position(std::uint8_t roundSceneIdx, std::uint8_t gridIdx) const = 0;
    // An offset is relative to a board's own frame, so no board index is needed. With cell size 1,
    // cell 9 is column 1, row 1 and gives (1.5, 0, -1.5).
    virtual glm::vec3 Grid2Offset(std::uint8_t gridIdx) const = 0;
    virtual std::uint8_t Position2Grid(const glm::vec3& position) const = 0;
    virtual std::uint8_t Position2Grid(std::uint8_t roundSceneIdx, const glm::vec3& position) const = 0;
    // The result may be a marker and not a cell, so compare it with GridCount() before using it as
    // an index. With cell size 1, x = -0.2 gives 255 whatever z is, because the column is tested
    // first.
    virtual std::uint8_t Offset2Grid(const glm::vec3& offset) const = 0;
    // GridGeometry computes x + y * 8 without a range check: (3, 4) gives 35, but (9, 0) gives 9,
    // the same cell as (1, 1). Keep both coordinates below 8.
    virtual std::uint8_t XY2Grid(std::uint8_t x, std::uint8_t y) const = 0;
    virtual IPlayerCard* CreatePlayerCard(std::shared_ptr<Card> card) = 0;
    virtual IPlayerCard* CreatePlayerCard(std::uint64_t playerUID, std::shared_ptr<Card> card) = 0;
    virtual IPlayerCard* GetPlayerCard(std::uint32_t playerCardID) const = 0;
    virtual IPlayerCard* GetPlayerCard(std::uint8_t roundSceneIdx, std::uint32_t playerCardID) const = 0;
    virtual IPlayerCard* PickPlayerCard() = 0;
    virtual IPlayerCard* PickPlayerCard(const glm::vec2& screenPosition) = 0;
    virtual void PickEquipment() = 0;
    virtual bool IsExistPlayerCardOnGrid(std::uint8_t gridIdx) const = 0;
    virtual bool IsExistPlayerCardOnPosition(const glm::vec3& position) const = 0;
    virtual bool IsObstacleOnGrid(std::uint8_t gridIdx) const = 0;
    virtual bool IsObstacleOnPosition(const glm::vec3& position) const = 0;
    // The board changes before the server answers, so a refusal has to be rolled back, through
    // OnPlaceChessFromSlotToGridFailed on the board view.
    virtual void BattlePlayerCard(IPlayerCard* playerCard, int fromSlotIdx, int toGridIdx) = 0;
    virtual void UnBattlePlayerCard(IPlayerCard* playerCard) = 0;
    virtual void MovePlayerCard(IPlayerCard* playerCard, std::uint8_t toGridIdx) = 0;
    virtual void SellPlayerCardFromSlot(int slotIdx) = 0;
    virtual void SellPlayerCardFromGrid(IPlayerCard* playerCard) = 0;
    virtual void UseEquipment(int playerCardID, int equipID) = 0;
};

}  // namespace GameSceneView
