// GameSceneView::GameSceneView: the root of the battle scene. It keeps the eight board views (one
// per board index, on its children "0".."7"), creates and re-targets them from the round-board
// manager's events, knows the local player's board view and the focused one, owns the grid
// geometry, picks under the pointer, looks pieces up across boards and sends the local player's
// board operations (the board view changes first, the room server answers). Instance reads null
// once the root is gone.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "battle/model/roundboard_manager.h"
#include "battle/view/i_game_scene_view.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/serialized_fields.h"
#include "platform/runtime/event.h"
#include "platform/runtime/value.h"

class MainPlayer;
class Player;

namespace GameSceneView {

class PlayerCard;
class RoundScene;

// Destination servers of the player operations.
enum class RPCServerType : std::uint8_t { Lobby = 11, Room = 12 };

// Template fields: "RoundSceneSize" [x, y], "GridSize", "Width", "Height", "Shadow" (path).
class GameSceneView : public engine::Component, public engine::SerializedFields, public IGameSceneView {
public:
    static constexpr std::uint8_t roundSceneCount = 8;
    static IGameSceneView* Instance();

    glm::vec2 RoundSceneSize{0, 0};
    float GridSize = 1.0f;
    std::uint8_t Width = 8;
    std::uint8_t Height = 8;
    engine::Ref<engine::GameObject> Shadow;
    void fields(engine::FieldIO& io) override {
        io("RoundSceneSize", RoundSceneSize)("GridSize", GridSize)("Width", Width)("Height", Height)
            .object("Shadow", Shadow);
    }

    // Developer hooks' fields.
    std::int32_t testOperation = 0;
    std::uint32_t testCardID = 0;
    std::uint32_t testCardConfigID = 0;
    std::uint8_t testCardGridIdx = 0;
    engine::Ref<PlayerCard> testPlayerCard;
    std::uint8_t testMoveGridIdx = 0;
    float testTargetAngle = 0;
    float testMoveSpeed = 0;
    float testRoteSpeed = 0;
    float testResultAngle = 0;
    std::uint32_t testSkillID = 0;
    std::uint32_t testBuffID = 0;
    glm::ivec2 testGrid{0, 0};
    engine::Ref<engine::GameObject> testGameObject;
    float testAttackSpeed = 0;

    float GetGridSize() const override { return GridSize; }
    std::uint8_t GridCount() const override { return static_cast<std::uint8_t>(Width * Height); }
    std::uint8_t HalfGridCount() const override { return static_cast<std::uint8_t>(GridCount() / 2); }
    PigeonComponent* PickPigeon() override;
    PigeonComponent* PickPigeon(const glm::vec2& screenPosition) override;
    const std::vector<IRoundScene*>& GetRoundScenes() const override;
    IRoundScene* GetRoundSceneByIdx(std::uint8_t roundSceneIdx) const override;
    IRoundScene* GetRoundSceneByCardID(std::uint32_t playerCardID) const override;
    IRoundScene* GetRoundSceneByPlayerUID(std::uint64_t playerUID) const override;
    IRoundScene* GetSelfRoundScene() const override;
    IRoundScene* GetFocusRoundScene() const override;
    bool IsSelfRoundSceneByIdx(std::uint8_t roundSceneIdx) const override;
    bool IsSelfRoundScene(const IRoundScene* roundScene) const override;
    void FocusRoundSceneByIdx(std::uint8_t roundSceneIdx) override;
    void FocusRoundSceneByPlayerUID(std::uint64_t playerUID) override;
    bool IsValidPosition(const glm::vec3& position) const override;
    glm::vec3 Grid2Position(std::uint8_t gridIdx) const override;
    glm::vec3 Grid2Position(std::uint8_t roundSceneIdx, std::uint8_t gridIdx) const override;
    glm::vec3 Grid2Offset(std::uint8_t gridIdx) const override;
    std::uint8_t Position2Grid(const glm::vec3& position) const override;
    std::uint8_t Position2Grid(std::uint8_t roundSceneIdx, const glm::vec3& position) const override;
    std::uint8_t Offset2Grid(const glm::vec3& offset) const override;
    std::uint8_t XY2Grid(std::uint8_t x, std::uint8_t y) const override;
    IPlayerCard* CreatePlayerCard(std::shared_ptr<Card> card) override;
    IPlayerCard* CreatePlayerCard(std::uint64_t playerUID, std::shared_ptr<Card> card) override;
    IPlayerCard* GetPlayerCard(std::uint32_t playerCardID) const override;
    IPlayerCard* GetPlayerCard(std::uint8_t roundSceneIdx, std::uint32_t playerCardID) const override;
    IPlayerCard* PickPlayerCard() override;
    IPlayerCard* PickPlayerCard(const glm::vec2& screenPosition) override;
    void PickEquipment() override;
    bool IsExistPlayerCardOnGrid(std::uint8_t gridIdx) const override;
    bool IsExistPlayerCardOnPosition(const glm::vec3& position) const override;
    bool IsObstacleOnGrid(std::uint8_t gridIdx) const override;
    bool IsObstacleOnPosition(const glm::vec3& position) const override;
    void BattlePlayerCard(IPlayerCard* playerCard, int fromSlotIdx, int toGridIdx) override;
    void UnBattlePlayerCard(IPlayerCard* playerCard) override;
    void MovePlayerCard(IPlayerCard* playerCard, std::uint8_t toGridIdx) override;
    void SellPlayerCardFromSlot(int slotIdx) override;
    void SellPlayerCardFromGrid(IPlayerCard* playerCard) override;
    void UseEquipment(int playerCardID, int equipID) override;

    void FocusRoundScene(IRoundScene* roundScene);
    IRoundScene* CreateRoundScene(std::uint64_t playerUID, std::shared_ptr<Checkerboard> checkerboard);
    void RefreshShadow(engine::Transform* parent);
    void OnCreateRoundScene(std::shared_ptr<Player> player, RoundStatus state);
    void OnSetupRound(std::shared_ptr<Roundboard> roundboard);
    void OnReInitRoundboard(std::shared_ptr<Player> player);
    void TestExecute();
    void TestSetGrid();
    std::shared_ptr<Checkerboard> GetTestCheckerboard();

    const std::vector<std::uint8_t>& obstacles() const { return obstacles_; }

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    void BindMainPlayer(const std::shared_ptr<MainPlayer>& player, IRoundScene* scene);
    void UnbindMainPlayer();
    // Sends to the room server; without a session manager nothing is sent.
    void Send(const std::string& method, const engine::ValueList& args);

    // Slot i; a board view destroyed from elsewhere reads empty.
    IRoundScene* slot(std::uint8_t idx) const;
    IRoundScene* live(const engine::Ref<RoundScene>& r) const;

    std::array<engine::Ref<RoundScene>, roundSceneCount> sceneRefs_;
    mutable std::vector<IRoundScene*> roundScenes_ = std::vector<IRoundScene*>(roundSceneCount, nullptr);
    engine::Ref<RoundScene> selfRoundScene_;
    engine::Ref<RoundScene> focusRoundScene_;
    std::vector<std::uint8_t> obstacles_;
    // On the manager subscribed to, released on destroy whatever the space holds by then.
    engine::Subscriptions managerSubscriptions_;
    // The main player's failure events, which reach the self board view.
    engine::Subscriptions mainPlayerSubscriptions_;
};

}  // namespace GameSceneView
