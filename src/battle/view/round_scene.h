// GameSceneView::RoundScene: the board view of one player. It follows the player's checkerboard
// between battles and the round board of a battle on that board, turning their card events into
// piece views, shows dropped items, converts cells and world positions from the board model's
// "Origin", focuses the camera on the board once its model is there and undoes the main player's
// refused operations. It releases exactly the subscriptions it holds.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "battle/view/i_round_scene.h"
#include "platform/engine/component.h"

namespace GameSceneView {

class BindPointComponent;

class RoundScene : public engine::Component, public IRoundScene {
public:
    std::vector<IPlayerCard*> playerCards;
    std::vector<IEquipment*> equipments;  // each with equipmentObjects[i], its scene object
    std::shared_ptr<Checkerboard> checkerboard;
    std::shared_ptr<Roundboard> roundboard;
    std::uint64_t playerUID = 0;
    BindPointComponent* bindPointComponent = nullptr;
    bool focusing = false;
    bool mapLoaded = false;
    bool needCameraFocus = false;
    bool battleResult = false;

    std::shared_ptr<Roundboard> TestRoundboard() const override { return roundboard; }
    void Init(std::uint64_t playerUID, std::shared_ptr<Checkerboard> checkerboard) override;
    void ReInit(std::uint64_t playerUID, std::shared_ptr<Checkerboard> checkerboard) override;
    void Setup(std::shared_ptr<Roundboard> roundboard) override;
    std::uint8_t GetRoundIdx() const override;
    std::uint64_t GetPlayerUID() const override { return playerUID; }
    engine::Transform* GetTransform() const override { return transform(); }
    engine::Transform* GetBindPoint(const std::string& bindPoint) override;
    std::optional<glm::vec3> GetBindPointPosition(const std::string& bindPoint) override;
    glm::vec3 AlignGrid(const glm::vec3& position) const override;
    glm::vec3 Grid2Position(std::uint8_t gridIdx) const override;
    std::uint8_t Position2Grid(const glm::vec3& position) const override;
    void AddPlayerCard(IPlayerCard* playerCard, std::uint8_t gridIdx, float angle) override;
    void RemovePlayerCard(IPlayerCard* playerCard) override;
    IPlayerCard* GetPlayerCard(std::uint32_t playerCardID) const override;
    std::vector<IPlayerCard*> GetPlayerCards(std::uint8_t camp) const override;
    bool IsExistPlayerCard(std::uint8_t gridIdx) const override;
    void ReName(const std::string& name) override;
    void Focus() override;
    void UnFocus() override;
    void AddEquipment(std::uint32_t itemID, std::uint8_t gridIdx) override;
    void AddEquipment(IEquipment* equipment) override;
    void RemoveEquipment(IEquipment* equipment) override;
    void ClearEquipment() override;
    void OnPlaceChessFromSlotToGridFailed(std::uint32_t playerCardID) override;
    void OnPlaceChessFromGridToSlotFailed(std::shared_ptr<Card> card, std::uint8_t gridIdx) override;
    void OnMoveChessInGridFailed(std::uint32_t playerCardID, std::uint8_t gridIdx) override;
    void OnRemoveChessFromGridFailed(std::shared_ptr<Card> card, std::uint8_t gridIdx) override;
    void OnPickItemFailed(std::uint32_t itemID, std::uint8_t gridIdx) override;

    // The "Origin" point, or the board view's own position without one.
    glm::vec3 GetOrigin() const;

protected:
    void awake() override;
    void onDestroy() override;

private:
    void BindEvent(Checkerboard* board);
    void UnBindEvent(Checkerboard* board);
    void BindRound(Roundboard& board);
    void UnBindRound(Roundboard& board);
    void OnCardAdded(std::shared_ptr<Card> card, std::uint8_t gridIdx, float angle);
    void OnCardRemoved(std::shared_ptr<Card> card, std::uint8_t gridIdx);
    void OnCardComposed(std::uint32_t sourceID, std::shared_ptr<Card> card);
    void OnBattleResult(std::uint8_t result);
    void OnPickItemSuccessed(std::uint32_t id, std::uint8_t gridIdx);
    void OnRoundboradDestroyed();
    void CameraFocus();
    void DestroyPieces();
    void RollBackPiece(const std::shared_ptr<Card>& card, std::uint8_t gridIdx, const char* noCard);
    float gridSize() const;
    // Drops item views whose scene object is gone.
    void PruneEquipment();

    std::vector<engine::Ref<engine::GameObject>> equipmentObjects;
    mutable std::unordered_map<std::uint32_t, size_t> cardSlots_;  // id -> where GetPlayerCard found it last
    // Every grid conversion reads the origin; the name lookup runs again once the node is gone.
    mutable engine::Ref<engine::Transform> origin_;
};

}  // namespace GameSceneView
