// Checkerboard: one player's board, cards keyed by cell (column + 8 x row). It refuses only what
// would break its own map and reports every change through events, after the change.
// Main thread only.
#pragma once

#include <cstdint>
#include <map>

#include "battle/model/card.h"

class Checkerboard : public engine::Object {
public:
    using CardAddedEvent = engine::Event<CardPtr, std::uint8_t, float>;
    using CardRemovedEvent = engine::Event<CardPtr, std::uint8_t>;
    using CardComposedEvent = engine::Event<std::uint32_t, CardPtr>;
    using CardMap = std::map<std::int32_t, CardPtr>;

    Checkerboard() = default;
    ~Checkerboard() override = default;

    CardAddedEvent OnCardAdded;
    CardComposedEvent OnCardComposed;
    // The removal list; a round board keeps one of its own, so this is the only way to it.
    virtual CardRemovedEvent& cardRemoved() { return OnCardRemoved; }

    void SetBoardIndex(std::uint8_t idx, std::uint32_t configID);
    void AddCard(const CardPtr& card, std::int32_t position, float angle);
    CardPtr RemoveCard(std::int32_t position);
    virtual CardPtr GetCardByPosition(std::int32_t position);
    virtual CardPtr GetCardByID(std::uint32_t id);
    virtual std::int32_t GetCardPosition(std::uint32_t cardID);
    // A move acknowledged by the server for the player's own board.
    void MoveCard(std::int32_t srcPosition, std::int32_t destPosition);
    // A move of the battle replay; the card is the one on data.srcGrid.
    void MoveCard(std::uint32_t cardID, const RecordPtr<protoMsg::ActionJump>& data);
    void ResetCard(std::int32_t srcPosition, std::int32_t destPosition, float angle, bool resetState);
    // Enters the card without a board event and revives it; InvalidOperationError on a taken cell.
    void ForceResetCard(const CardPtr& card, std::int32_t desPosition);
    void ClearAllCards() { edit().clear(); }
    void DestroyAllCards();
    virtual CardPtr InnerMoveCard(std::int32_t srcPosition, std::int32_t destPosition, bool resetState);
    void Compose(std::uint8_t srcIdx1, std::uint8_t srcIdx2, std::uint8_t srcIdx3, std::uint8_t desIdx,
                 const RecordPtr<protoMsg::ChessData>& data);

    // The writable map counts as a change of it, as its caller may change it.
    CardMap& cards() { return edit(); }
    const CardMap& cards() const { return cards_; }
    // Goes up with every change of the map, so that an index kept beside it knows when it is out of date.
    std::uint64_t changes() const { return changes_; }
    std::uint8_t boardIndex() const { return boardIndex_; }
    const BoardRow& baseData() const { return baseData_; }

    std::string typeName() const override { return "Checkerboard"; }

protected:
    CardPtr findInMap(std::int32_t position) const;
    const CardMap& map() const { return cards_; }
    CardMap& edit() {
        ++changes_;
        return cards_;
    }

    std::uint8_t boardIndex_ = 0;
    BoardRow baseData_ = nullptr;

private:
    CardMap cards_;
    std::uint64_t changes_ = 0;
    CardRemovedEvent OnCardRemoved;
};
