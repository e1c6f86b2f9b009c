// GameSceneView::IRoundScene: a board view's contract (its pieces, items, bind points, focus and
// the rollbacks of refused operations).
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
class Roundboard;

namespace GameSceneView {

class IEquipment;
class IPlayerCard;

class IRoundScene {
public:
    virtual ~IRoundScene() = default;

    engine::Event<IPlayerCard*> OnAddPlayerCard;
    // Removal passes an id and not a handle, so listeners should key their own state by card id
    // and need no live piece view to clean up.
    engine::Event<std::uint32_t> OnRemovePlayerCard;  // card id of the removed piece view
    engine::Event<std::uint32_t> OnAddEquipment;      // item id
    engine::Event<std::uint32_t> OnRemoveEquipment;   // item id

    // The round board currently followed, or none.
    virtual std::shared_ptr<Roundboard> TestRoundboard() const = 0;
    virtual void Init(std::uint64_t playerUID, std::shared_ptr<Checkerboard> checkerboard) = 0;
    // Takes the same arguments as Init, for a board view that already exists and is being pointed
    // at another player or checkerboard.
    virtual void ReInit(std::uint64_t playerUID, std::shared_ptr<Checkerboard> checkerboard) = 0;
    virtual void Setup(std::shared_ptr<Roundboard> roundboard) = 0;
    virtual std::uint8_t GetRoundIdx() const = 0;
    virtual std::uint64_t GetPlayerUID() const = 0;
    virtual engine::Transform* GetTransform() const = 0;
    virtual engine::Transform* GetBindPoint(const std::string& bindPoint) = 0;
    // The optional keeps a missing position distinct from a real one at (0, 0, 0), so test it
    // before reading.
    virtual std::optional<glm::vec3> GetBindPointPosition(const std::string& bindPoint) = 0;
    virtual glm::vec3 AlignGrid(const glm::vec3& position) const = 0;
    virtual glm::vec3 Grid2Position(std::uint8_t gridIdx) const = 0;
    virtual std::uint8_t Position2Grid(const glm::vec3& position) const = 0;
    virtual void AddPlayerCard(IPlayerCard* playerCard, std::uint8_t gridIdx, float angle) = 0;
    virtual void RemovePlayerCard(IPlayerCard* playerCard) = 0;
    virtual IPlayerCard* GetPlayerCard(std::uint32_t playerCardID) const = 0;
    // The vector is returned by value, so adding or removing pieces while looping over it does not
    // disturb the loop. The pointers in it are still plain handles.
    virtual std::vector<IPlayerCard*> GetPlayerCards(std::uint8_t camp) const = 0;
    virtual bool IsExistPlayerCard(std::uint8_t gridIdx) const = 0;
    virtual void ReName(const std::string& name) = 0;
    virtual void Focus() = 0;
    virtual void UnFocus() = 0;
    virtual void AddEquipment(std::uint32_t itemID, std::uint8_t gridIdx) = 0;
    virtual void AddEquipment(IEquipment* equipment) = 0;
    virtual void RemoveEquipment(IEquipment* equipment) = 0;
    virtual void ClearEquipment() = 0;
    // The rollbacks run after the board has already changed. Here the piece is on the board, so
    // its id is enough to find it.
    virtual void OnPlaceChessFromSlotToGridFailed(std::uint32_t playerCardID) = 0;
    // The piece has already left the board, so an id would find nothing there; the card and its
    // cell are what is needed to put it back.
    virtual void OnPlaceChessFromGridToSlotFailed(std::shared_ptr<Card> card, std::uint8_t gridIdx) = 0;
    virtual void OnMoveChessInGridFailed(std::uint32_t playerCardID, std::uint8_t gridIdx) = 0;
    virtual void OnRemoveChessFromGridFailed(std::shared_ptr<Card> card, std::uint8_t gridIdx) = 0;
    // The id and cell are the same pair AddEquipment takes, enough to lay the item down again.
    virtual void OnPickItemFailed(std::uint32_t itemID, std::uint8_t gridIdx) = 0;
};

}  // namespace GameSceneView
