/*
 * Owns the round boards of a space and the Replay that drives them, and links both to server calls
 * and player events. SetupGameRound creates a board for each valid pairing under the defender's
 * board index, which is the key that frames, battle results and picked items use to find it. Match
 * data goes to the Replay, and Update applies it through GetRoundBoard. Reset stops the playback
 * and takes the boards down, either on the prepare state or when a reconnection message does not
 * match the current fight. Init must run before the rest has any effect; Destroy or the destructor
 * undoes its subscriptions.
 */
#include "battle/model/roundboard_manager.h"

#include <charconv>

#include "battle/model/pigeon_component.h"
#include "battle/model/player.h"
#include "battle/model/proto_args.h"
#include "foundation/tdebug.h"
#include "net/messages/raw_proto.h"
#include "net/space/space.h"
#include "net/stream/events.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"

using std::to_string;

namespace {

// The whole text has to be one decimal number: "12" gives 12, while "12x", "-1", an empty text and
// a number beyond 64 bits return false. The output may already be written on failure, as with
// "12x", so it counts only when the result is true.
bool parseId(std::string_view text, std::uint64_t& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// The loop runs one step past the end so that the last part is closed too: "7:9" gives "7" and
// "9". Empty parts are kept, and an empty text gives one empty part. The views point into the
// given text and must not outlive it.
std::vector<std::string_view> split(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == sep) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    return parts;
}

// A null message is passed on as an empty value, so callers have one failure to handle: a null
// result.
template <class M>
RecordPtr<M> decodeArg(const std::shared_ptr<Morvek::RawProto>& raw) {
    engine::ValueList args{raw ? engine::Value(raw) : engine::Value()};
    RecordPtr<M> out;
    battle_args::readRecord(args, 0, out);
    return out;
}

}  // namespace

// Null both for a null space and for a space whose manager is of another type.
std::shared_ptr<RoundboardManager> RoundboardManager::of(const Morvek::Space* space) {
    return space ? std::dynamic_pointer_cast<RoundboardManager>(space->getRoundboardManager()) : nullptr;
}

RoundboardManager::RoundboardManager(Morvek::Space* space) : space_(space) {
    if (!space_) engine::Log::error("RoundboardManager space is null");
}

// The space may be going away with its events (it owns the manager): only the event center and the
// players are left here; the space's handlers check that the manager still lives.
RoundboardManager::~RoundboardManager() {
    // The flag is already false after Destroy, which has removed these handlers itself. The
    // players are released in either case, because Destroy does not do that.
    if (subscribed_) Morvek::Events::remove(this);
    unsubscribePlayers();
}

// The static local is initialised on the first call only, so several managers register the
// component once.
void RoundboardManager::RegisterComponents() {
    // The battle scene's templates carry pickable markers.
    static const bool registered = (engine::ComponentRegistry::instance().add<PigeonComponent>(), true);
    (void)registered;
}

void RoundboardManager::Init() {
    RegisterComponents();
    // Without an engine world (tools, fuzzing) the clock stands at 0.
    replay_ = std::make_unique<Replay>(
        [] { return engine::World::tryCurrent() ? engine::Time::realtimeSinceStartup() : 0.0; },
        [this](std::int32_t id) { return GetRoundBoard(id); });
    Morvek::Events::add("RPC_RoundMatchList", this, &RoundboardManager::SetupGameRound);
    Morvek::Events::add("RPC_CheckerBoardInfo", this, &RoundboardManager::ReinitRoundInfo);
    Morvek::Events::add("RPC_PlayerDead", this, &RoundboardManager::OnPlayerDead);
    Morvek::Events::add("RPC_MatchData", this, &RoundboardManager::OnReplayFrameData);
    Morvek::Events::add("RPC_MatchDataFinish", this, &RoundboardManager::RPC_MatchDataFinish);
    Morvek::Events::add("RPC_UpdateSceneState", this, &RoundboardManager::RPC_UpdateSceneState);
    if (space_) {
        // Each handler captures a weak pointer and tests it before using this, since the space may
        // still raise the event after the manager is gone. The HandlerId is made from the same
        // object and method that Destroy passes to remove, which is how the lambda is found again.
        std::weak_ptr<const int> life = life_;
        space_->onEntityEnterAOI.add(engine::HandlerId::of(this, &RoundboardManager::OnEntityEnterAOI),
                                     [this, life](std::shared_ptr<Morvek::Entity> e) {
                                         if (!life.expired()) OnEntityEnterAOI(std::move(e));
                                     });
        space_->onEntityLeaveAOI.add(engine::HandlerId::of(this, &RoundboardManager::OnEntityLeaveAOI),
                                     [this, life](std::shared_ptr<Morvek::Entity> e) {
                                         if (!life.expired()) OnEntityLeaveAOI(std::move(e));
                                     });
    }
    subscribed_ = true;
}

// Does nothing until Init has created the Replay.
void RoundboardManager::Update() {
    if (replay_) replay_->Update();
}

// The flag makes a second call, or a call without Init, do nothing. Boards and player handlers
// stay in place; the latter go in the destructor.
void RoundboardManager::Destroy() {
    if (!subscribed_) return;
    subscribed_ = false;
    Morvek::Events::remove(this);
    if (space_) {
        space_->onEntityEnterAOI.remove(this, &RoundboardManager::OnEntityEnterAOI);
        space_->onEntityLeaveAOI.remove(this, &RoundboardManager::OnEntityLeaveAOI);
    }
}

// Players are held weakly, so a player that is already gone is skipped and the list does not keep
// one alive.
void RoundboardManager::unsubscribePlayers() {
    for (const auto& weak : players_)
        if (auto p = weak.lock()) {
            p->OnBattleResult.remove(this, &RoundboardManager::OnBattleResult);
            p->OnPickItemSuccessed.remove(this, &RoundboardManager::OnPickItemSuccessed);
        }
    players_.clear();
}

void RoundboardManager::Reset() {
    TDebug::logDebug("-----------------------RoundboardManager 重置 当前轮数:" + to_string(currentRound_));
    // Stopped before the boards go, so no queued frame can reach a board that is being taken down.
    if (replay_) replay_->Stop();
    // Taken out first: a board's observers may reach back into the manager.
    auto boards = std::move(roundboards_);
    // A moved-from map is not guaranteed to be empty. Clearing it makes GetRoundBoard return null
    // to observers called during the teardown, and a board they add is not lost afterwards.
    roundboards_.clear();
    for (const auto& [index, board] : boards) {
        TDebug::logDebug("删除棋盘 index：" + to_string(index));
        board->Destroy();
    }
    TDebug::logDebug("-----------------------RoundboardManager 重置 完毕");
}

std::shared_ptr<Roundboard> RoundboardManager::GetRoundBoard(int roundID) const {
    auto it = roundboards_.find(roundID);
    return it == roundboards_.end() ? nullptr : it->second;
}

// Also null when the entity is not a Player or has no checkboard, so callers may use checkboard()
// on the result without a further check.
std::shared_ptr<Player> RoundboardManager::findPlayer(std::uint64_t id) const {
    if (!space_) return nullptr;
    auto player = std::dynamic_pointer_cast<Player>(space_->getEntity(id));
    return player && player->checkboard() ? player : nullptr;
}

// The text lists pairings as attacker:defender separated by commas. "7:9,3:4" makes player 9
// defend against 7 and player 4 against 3, giving one board for 9 and one for 4. A faulty pairing
// is logged and skipped, and the following ones are still set up.
void RoundboardManager::SetupGameRound(std::uint32_t round, const std::string& pkInfos) {
    currentRound_ = round;
    const auto pairings = split(pkInfos, ',');
    TDebug::logDebug("本轮回合开始 SetupGameRound CurrentRound:" + to_string(round) + "对战数：" +
                     to_string(pairings.size()));
    for (std::string_view pairing : pairings) {
        const auto ids = split(pairing, ':');
        std::uint64_t attackerID = 0, defenderID = 0;
        // The size test comes first, because ids[0] and ids[1] are read right after it.
        if (ids.size() != 2 || !parseId(ids[0], attackerID) || !parseId(ids[1], defenderID)) {
            TDebug::logError("SetupGameRound malformed pairing:" + std::string(pairing));
            continue;
        }
        auto defender = findPlayer(defenderID);
        if (!defender) {
            TDebug::logError("本轮回合开始找不到防守方 id:" + to_string(defenderID));
            continue;
        }
        const int index = defender->checkboard()->boardIndex();
        // The board already stored under this index stays; a second pairing with the same defender
        // in one message ends here.
        if (roundboards_.count(index)) {
            engine::Log::error("roundboard id exist:" + to_string(index));
            continue;
        }
        TDebug::logDebug("添加Roundboard:" + to_string(index));
        // The attacker may be null when it is not found in the space. The fight is still set up,
        // as the board index and the first cards come from the defender.
        auto board = std::make_shared<Roundboard>(defender, findPlayer(attackerID), currentRound_);
        // Stored before the event is raised, so an observer can already find the board through
        // GetRoundBoard.
        roundboards_[index] = board;
        OnSetupRound(board);
    }
}

// The message is decoded here and passed on by reference; the Replay builds its own records from
// it during the call.
void RoundboardManager::OnReplayFrameData(const std::shared_ptr<Morvek::RawProto>& info) {
    auto data = decodeArg<protoMsg::ReplayData>(info);
    if (!data) return TDebug::logError("RPC_MatchData skipped: no ReplayData");
    if (replay_) replay_->OnReplayFrameData(*data);
}

void RoundboardManager::RPC_MatchDataFinish() {
    if (replay_) replay_->MatchDataFinish();
}

// The new state is stored before Reset runs, so observers of the teardown that lead back here meet
// the new value.
void RoundboardManager::RPC_UpdateSceneState(std::uint8_t state, std::int32_t) {
    currentRoundState_ = state;
    if (state == static_cast<std::uint8_t>(RoundStatus::SceneStatePrepareForBattle)) Reset();
}

// Boards are keyed by the defender's board index, so this clears cards only where the dead player
// is the defender. The board itself remains and can still take frames.
void RoundboardManager::OnPlayerDead(std::uint64_t playerID) {
    auto player = findPlayer(playerID);
    if (!player) return TDebug::logError("OnPlayerDead not find entity:" + to_string(playerID));
    const int index = player->checkboard()->boardIndex();
    auto board = GetRoundBoard(index);
    if (!board) return TDebug::logError("OnPlayerDead not find Roundboard:" + to_string(index));
    board->ClearSelfCards();
}

// The handlers are attached before OnInitCheckerboard is called. The current round state goes
// along, so a player who enters in the middle of a round can be set up to match it.
void RoundboardManager::OnEntityEnterAOI(std::shared_ptr<Morvek::Entity> entity) {
    auto player = std::dynamic_pointer_cast<Player>(entity);
    if (!player) return;
    player->OnBattleResult.add(this, &RoundboardManager::OnBattleResult);
    player->OnPickItemSuccessed.add(this, &RoundboardManager::OnPickItemSuccessed);
    players_.push_back(player);
    OnInitCheckerboard(player, static_cast<RoundStatus>(currentRoundState_));
}

void RoundboardManager::OnEntityLeaveAOI(std::shared_ptr<Morvek::Entity> entity) {
    auto player = std::dynamic_pointer_cast<Player>(entity);
    if (!player) return;
    player->OnBattleResult.remove(this, &RoundboardManager::OnBattleResult);
    player->OnPickItemSuccessed.remove(this, &RoundboardManager::OnPickItemSuccessed);
    // Entries of players that no longer exist are dropped in the same pass.
    std::erase_if(players_, [&](const std::weak_ptr<Player>& w) {
        auto p = w.lock();
        return !p || p == player;
    });
}

// The index from the player's event is the key of roundboards_, so the result is raised on that
// one board.
void RoundboardManager::OnBattleResult(std::uint8_t idx, std::uint8_t result) {
    auto board = GetRoundBoard(idx);
    if (!board) return TDebug::logError("OnBattleResult roundBoard is null:" + to_string(idx));
    board->BattleResult(result);
}

void RoundboardManager::OnPickItemSuccessed(std::uint8_t roundIdx, std::uint32_t id, std::uint8_t gridIdx) {
    auto board = GetRoundBoard(roundIdx);
    if (!board)
        return TDebug::logError("OnPickItemSuccessed roundBoard is null  roundIdx:" + to_string(roundIdx) +
                                "   id:" + to_string(id) + "   gridIdx:" + to_string(gridIdx));
    board->PickItemSuccessed(id, gridIdx);
}

void RoundboardManager::ReinitRoundInfo(const std::shared_ptr<Morvek::RawProto>& raw) {
    auto info = decodeArg<protoMsg::CheckerBoardInfo>(raw);
    if (!info) return TDebug::logError("RPC_CheckerBoardInfo skipped: no CheckerBoardInfo");
    // An unknown state still restores the pieces; the round state stays as it was.
    if (info->state() > 0xFF) TDebug::logError("RPC_CheckerBoardInfo state out of range:" + to_string(info->state()));
    // The message is passed twice: as data to read and as the owner given to the restored pieces,
    // so that they can refer into it after this call returns.
    applyReconnection(*info, info);
}

// The order matters: boards are reset if needed, then the players' cards are destroyed, and only
// then are the pieces of the message added. Restoring earlier would have the new pieces destroyed
// with the old.
void RoundboardManager::applyReconnection(const protoMsg::CheckerBoardInfo& info,
                                          const std::shared_ptr<const void>& owner) {
    TDebug::logInfo("断线重新连接上以后 数据重置 状态：" + to_string(info.state()) + " 当前轮数：" +
                    to_string(info.round()));
    // The fight survives only if the stored state is 4 or 5 and both state and round match the
    // message. With state 4 and round 7 stored, a message with 4 and 7 keeps the boards, while 5
    // and 7 or 4 and 8 resets them.
    const bool keep = (currentRoundState_ == 4 || currentRoundState_ == 5) && currentRoundState_ == info.state() &&
                      currentRound_ == info.round();
    if (keep) {
        TDebug::logInfo("断线前状态：" + to_string(currentRoundState_) + " 断线前轮数：" + to_string(currentRound_) +
                        " 无需重置战斗棋盘");
    } else {
        TDebug::logInfo("战斗棋盘重置");
        Reset();
    }
    TDebug::logInfo("删除所有卡牌");
    if (space_) {
        // The players are collected first, so the loop that destroys cards and calls observers
        // does not run over the space's entities.
        std::vector<std::shared_ptr<Player>> players;
        for (const auto& [id, entity] : space_->getAllEntities())
            if (auto p = std::dynamic_pointer_cast<Player>(entity); p && p->checkboard()) players.push_back(p);
        for (const auto& p : players) {
            // Done even when the boards are kept, because the message brings the bench and board
            // pieces again and they would otherwise be there twice.
            p->DestroyAllCards();
            if (!keep) OnReInitCheckboard(p);
        }
    }
    // Bench pieces first, then the boards; a list naming no player is skipped.
    auto restore = [&](const auto& lists, const char* line, auto add) {
        // placedPosition writes the target position here for each piece, and one it rejects is
        // skipped without ending the list.
        std::int32_t pos = 0;
        for (const auto& list : lists) {
            auto player = findPlayer(list.uid());
            if (!player) {
                TDebug::logError("ReinitRoundInfo player not found uid:" + to_string(list.uid()));
                continue;
            }
            // One lambda serves both lists: add is a pointer to the Player method that places the
            // piece, AddSlotCard for the bench and AddBoardCard for the board.
            for (const auto& placed : list.chesses()) {
                if (!placedPosition(placed, pos)) continue;
                TDebug::logInfo(line + to_string(player->id) + " card id:" + to_string(placed.chess().uid()));
                ((*player).*add)(pos, chessOf(owner, placed));
            }
        }
    };
    TDebug::logInfo("玩家卡牌信息重置");
    restore(info.prepareslots(), "添加卡槽卡牌 playerID:", &Player::AddSlotCard);
    TDebug::logInfo("玩家布阵信息重置");
    restore(info.boards(), "添加布阵卡牌 playerID:", &Player::AddBoardCard);
    // Set last, so the old state is still in force while pieces are restored. The range test keeps
    // the cast from changing the value: 300 would become 44.
    if (info.state() <= 0xFF) currentRoundState_ = static_cast<std::uint8_t>(info.state());
}
