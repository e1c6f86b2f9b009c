// RoundboardManager: runs the rounds of a match for one entered space. It keeps the round state,
// builds a round board per pairing on the defender's board, feeds the battle frames to its
// replay and resynchronises benches and boards after a reconnection. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/model/replay.h"
#include "battle/model/roundboard.h"
#include "net/space/i_roundboard_manager.h"
#include "platform/runtime/event.h"
#include "platform/runtime/object.h"

namespace Morvek {
class Entity;
class RawProto;
class Space;
}  // namespace Morvek

class Player;

// Round states as the server announces them; there is no member 0.
enum class RoundStatus : std::uint8_t {
    SceneStateInited = 1,
    SceneStatePrepareForBattle = 2,
    SceneStateCountdown = 3,
    SceneStateRoundBattle = 4,
    SceneStateRoundBalance = 5,
    SceneStateGameBalance = 6,
    SceneStateFinish = 7,
    StateDestoryed = 8
};

class RoundboardManager : public engine::Object, public Morvek::IRoundboardManager {
public:
    // The space that creates the manager and owns it.
    explicit RoundboardManager(Morvek::Space* space);
    // The component types of the battle model that templates name; Init runs it.
    static void RegisterComponents();
    // The spaces' factory (Space::setRoundboardManagerFactory).
    static std::shared_ptr<Morvek::IRoundboardManager> create(Morvek::Space* space) {
        return std::make_shared<RoundboardManager>(space);
    }
    // The manager that create() made for space; null without one, or when another kind of
    // manager stands in (tests).
    static std::shared_ptr<RoundboardManager> of(const Morvek::Space* space);
    ~RoundboardManager() override;
    RoundboardManager(const RoundboardManager&) = delete;
    RoundboardManager& operator=(const RoundboardManager&) = delete;

    engine::Event<std::shared_ptr<Roundboard>> OnSetupRound;
    engine::Event<std::shared_ptr<Player>, RoundStatus> OnInitCheckerboard;
    engine::Event<std::shared_ptr<Player>> OnReInitCheckboard;

    void Init() override;
    void Update() override;
    // Removes the manager's subscriptions; the replay and the round boards stay.
    void Destroy() override;
    void Reset() override;
    std::shared_ptr<Roundboard> GetRoundBoard(int roundID) const;

    void SetupGameRound(std::uint32_t currentRound, const std::string& pkInfos);
    void ReinitRoundInfo(const std::shared_ptr<Morvek::RawProto>& info);
    void OnPlayerDead(std::uint64_t playerID);
    void OnReplayFrameData(const std::shared_ptr<Morvek::RawProto>& info);
    void RPC_MatchDataFinish();
    void RPC_UpdateSceneState(std::uint8_t state, std::int32_t roundNumber);
    void OnEntityEnterAOI(std::shared_ptr<Morvek::Entity> entity);
    void OnEntityLeaveAOI(std::shared_ptr<Morvek::Entity> entity);
    void OnBattleResult(std::uint8_t idx, std::uint8_t result);
    void OnPickItemSuccessed(std::uint8_t roundIdx, std::uint32_t id, std::uint8_t gridIdx);

    Morvek::Space* space() const { return space_; }
    Replay* replay() const { return replay_.get(); }
    const std::map<int, std::shared_ptr<Roundboard>>& roundboards() const { return roundboards_; }
    std::uint8_t currentRoundState() const { return currentRoundState_; }
    std::uint32_t currentRound() const { return currentRound_; }

    std::string typeName() const override { return "RoundboardManager"; }

private:
    std::shared_ptr<Player> findPlayer(std::uint64_t id) const;
    void unsubscribePlayers();
    void applyReconnection(const protoMsg::CheckerBoardInfo& info, const std::shared_ptr<const void>& owner);

    Morvek::Space* space_ = nullptr;
    std::unique_ptr<Replay> replay_;
    std::map<int, std::shared_ptr<Roundboard>> roundboards_;
    std::uint8_t currentRoundState_ = 0;
    std::uint32_t currentRound_ = 0;
    bool subscribed_ = false;
    std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
    // Players whose events reach this manager; released when it goes away.
    std::vector<std::weak_ptr<Player>> players_;
};
