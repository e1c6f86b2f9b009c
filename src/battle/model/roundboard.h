// Roundboard: the board of one fight, on the defender's board index, holding copies of the
// defender's cards. Dead cards that another card displaced stay findable by id until the
// board is taken down. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "battle/model/checkerboard.h"

class Player;

class Roundboard : public Checkerboard {
public:
    struct PosCard {
        CardPtr card;
        std::int32_t position = 0;
    };

    Roundboard(std::shared_ptr<Player> selfPlayer, std::shared_ptr<Player> targetPlayer, std::uint32_t currentRound);

    engine::Event<std::uint8_t> OnBattleResult;
    engine::Event<std::uint32_t, std::uint8_t> OnPickItemSuccessed;
    engine::Event<> OnDestroyed;

    // The round board's own removal list, which every removal from it raises.
    CardRemovedEvent& cardRemoved() override { return OnCardRemoved; }

    using Checkerboard::AddCard;
    using Checkerboard::RemoveCard;
    // The create action of the battle: refreshes the card of that id or makes a new one.
    void AddCard(std::uint32_t cardID, const RecordPtr<protoMsg::ChessData>& data, std::uint8_t camp,
                 std::uint8_t gridIdx, float angle);
    void CastSkill(std::uint32_t cardID, const RecordPtr<protoMsg::ActionCastSkill>& data);
    void AddBuff(std::uint32_t cardID, const RecordPtr<protoMsg::ActionAddBuff>& data);
    void RemoveBuff(std::uint32_t cardID, const RecordPtr<protoMsg::ActionRemoveBuff>& data);
    void ChangeProp(std::uint32_t cardID, const RecordPtr<protoMsg::ActionChangeProp>& data);
    void DropItem(std::uint32_t cardID, const RecordPtr<protoMsg::ActionDropItem>& data);
    void BeHit(std::uint32_t cardID, const RecordPtr<protoMsg::ActionBeHit>& data);
    void Dead(std::uint32_t cardID);
    // Live or dead, by id.
    void RemoveCard(std::uint32_t cardID);
    void ClearSelfCards();
    // Removes the fight's cards, tells observers, and revives the defender's own cards on
    // the defender's board.
    void Destroy();

    CardPtr GetCardByPosition(std::int32_t position) override;
    CardPtr GetCardByID(std::uint32_t cardID) override;
    std::int32_t GetCardPosition(std::uint32_t cardID) override;
    CardPtr InnerMoveCard(std::int32_t srcPosition, std::int32_t destPosition, bool resetState) override;

    void BattleResult(std::uint8_t result) { OnBattleResult(result); }
    void PickItemSuccessed(std::uint32_t id, std::uint8_t gridIdx) { OnPickItemSuccessed(id, gridIdx); }

    const std::shared_ptr<Player>& selfPlayer() const { return selfPlayer_; }
    const std::shared_ptr<Player>& targetPlayer() const { return targetPlayer_; }
    std::uint32_t currentRound() const { return currentRound_; }
    const std::vector<PosCard>& deadCards() const { return deadCards_; }
    const std::shared_ptr<Checkerboard>& self() const { return self_; }

    std::string typeName() const override { return "Roundboard"; }

private:
    // The card of the id in the board's map, with its cell; null when it is not there.
    std::pair<CardPtr, std::int32_t> liveByID(std::uint32_t cardID) const;
    void reindex() const;
    // Whether a change of the map can be followed in the index, rather than rebuilding it.
    bool followable() const { return indexedAt_ == changes() && !duplicates_; }
    bool onSelf(std::uint32_t cardID) const;
    std::string idx() const;
    template <class R, class Apply>
    void forward(std::uint32_t cardID, const R& data, const char* zero, const char* null, const char* missing,
                 Apply apply);

    std::shared_ptr<Checkerboard> self_;
    std::shared_ptr<Player> targetPlayer_;
    std::shared_ptr<Player> selfPlayer_;
    std::vector<PosCard> deadCards_;
    // The card and cell of each id in the map, the first cell when cells share an id; current
    // while the map's change count is the one it was built or last followed at.
    struct Indexed {
        CardPtr card;
        std::int32_t cell = 0;
    };
    mutable std::unordered_map<std::uint32_t, Indexed> byID_;
    mutable std::uint64_t indexedAt_ = ~std::uint64_t{0};
    mutable bool duplicates_ = false;
    std::uint32_t currentRound_ = 0;
    CardRemovedEvent OnCardRemoved;
};
