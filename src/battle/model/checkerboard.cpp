/*
 * Carries out placements, moves, merges and removals on one board's map and logs most of the
 * requests it has to refuse. Writes go through edit(), which raises the change counter, while
 * lookups read the map without touching it. Both MoveCard forms and ResetCard rely on
 * InnerMoveCard, which only changes the card's key; the caller then hands the move on to the card
 * itself.
 */
#include "battle/model/checkerboard.h"

#include <string>

#include "foundation/tdebug.h"
#include "net/messages/battle_messages.pb.h"
#include "platform/runtime/errors.h"

using std::to_string;

CardPtr Checkerboard::findInMap(std::int32_t position) const {
    auto it = cards_.find(position);
    return it == cards_.end() ? nullptr : it->second;
}

void Checkerboard::SetBoardIndex(std::uint8_t idx, std::uint32_t configID) {
    boardIndex_ = idx;
    // Id 0 changes only the index and keeps the row found earlier.
    if (configID == 0) return;
    baseData_ = findBoardRow(configID);
    if (!baseData_) TDebug::logError("Checkerboard baseData is null:" + to_string(configID));
}

void Checkerboard::AddCard(const CardPtr& card, std::int32_t position, float angle) {
    if (cards_.count(position)) {
        TDebug::logError("card exist on position:" + to_string(position));
        return;
    }
    edit()[position] = card;
    // The key is an int32 but events carry a byte, so only cells 0 to 255 arrive unchanged; column
    // 3 of row 2 is cell 19.
    OnCardAdded(card, static_cast<std::uint8_t>(position), angle);
}

CardPtr Checkerboard::RemoveCard(std::int32_t position) {
    auto it = cards_.find(position);
    if (it == cards_.end()) return nullptr;
    // Copied before the erase destroys the map's own pointer, as the event and the caller still
    // need the card.
    CardPtr card = it->second;
    edit().erase(it);
    cardRemoved()(card, static_cast<std::uint8_t>(position));
    return card;
}

CardPtr Checkerboard::GetCardByPosition(std::int32_t position) {
    // A negative cell is logged as an error, while an empty cell quietly gives null.
    if (position < 0) {
        TDebug::logError("GetCardByPosition position < 0 :" + to_string(position));
        return nullptr;
    }
    return findInMap(position);
}

CardPtr Checkerboard::GetCardByID(std::uint32_t id) {
    for (const auto& [cell, card] : cards_)
        if (card && card->id() == id) return card;
    return nullptr;
}

std::int32_t Checkerboard::GetCardPosition(std::uint32_t cardID) {
    for (const auto& [cell, card] : cards_)
        if (card && card->id() == cardID) return cell;
    return -1;
}

CardPtr Checkerboard::InnerMoveCard(std::int32_t src, std::int32_t dst, bool) {
    CardPtr card = findInMap(src);
    if (!card) {
        TDebug::logError("InnerMoveCard srcPosition not exists : " + to_string(src));
        return nullptr;
    }
    // Must come before the occupancy test, which would find the card's own cell taken. Moving 19
    // to 19 succeeds and leaves the map alone.
    if (src == dst) return card;
    if (cards_.count(dst)) {
        TDebug::logError("目标格子上不能有卡片  srcPosition : " + to_string(src) +
                         "   destPosition : " + to_string(dst));
        return nullptr;
    }
    // One edit() serves both steps, so a move counts as a single change.
    CardMap& map = edit();
    map.erase(src);
    map[dst] = card;
    return card;
}

void Checkerboard::MoveCard(std::int32_t src, std::int32_t dst) {
    CardPtr card = InnerMoveCard(src, dst, false);
    if (!card) {
        TDebug::logError("InnerMoveCard card is null srcPosition:" + to_string(src) +
                         "  destPosition:" + to_string(dst));
        return;
    }
    // Wraps the two cells in the record type the replay delivers, so both kinds of move reach the
    // card through the same Move.
    auto jump = std::make_shared<protoMsg::ActionJump>();
    jump->set_srcgrid(src);
    jump->set_destgrid(dst);
    card->Move(jump);
}

void Checkerboard::MoveCard(std::uint32_t cardID, const RecordPtr<protoMsg::ActionJump>& data) {
    if (cardID == 0) return TDebug::logError("MoveCard cardID == 0");
    if (!data) return TDebug::logError("MoveCard data is null cardID:" + to_string(cardID));
    CardPtr card = InnerMoveCard(data->srcgrid(), data->destgrid(), false);
    if (!card) return TDebug::logError("InnerMoveCard card is null cardID:" + to_string(cardID));
    card->Move(data);
}

void Checkerboard::ResetCard(std::int32_t src, std::int32_t dst, float angle, bool resetState) {
    CardPtr card = InnerMoveCard(src, dst, resetState);
    if (!card) return TDebug::logError("ResetCard card == null");
    card->Reset(static_cast<std::uint8_t>(dst), angle, resetState);
}

void Checkerboard::ForceResetCard(const CardPtr& card, std::int32_t desPosition) {
    if (!card) throw engine::ArgumentNullError("card");
    // Both checks run before the map is written, so a throw leaves the board as it was.
    if (cards_.count(desPosition))
        throw engine::InvalidOperationError("ForceResetCard position is taken: " + to_string(desPosition));
    edit()[desPosition] = card;
    card->Reset(static_cast<std::uint8_t>(desPosition), 0, true);
}

void Checkerboard::DestroyAllCards() {
    // A snapshot: a subscriber may touch the board while it is told.
    const CardMap all = cards_;
    for (const auto& [cell, card] : all) cardRemoved()(card, static_cast<std::uint8_t>(cell));
    edit().clear();
}

void Checkerboard::Compose(std::uint8_t srcIdx1, std::uint8_t srcIdx2, std::uint8_t srcIdx3, std::uint8_t desIdx,
                           const RecordPtr<protoMsg::ChessData>& data) {
    if (!data) return TDebug::logError("Compose data is null desIdx:" + to_string(desIdx));
    // Taken before the removals because its config id goes into the last event. Only this first
    // source must exist; an empty second or third cell is simply skipped.
    CardPtr source = GetCardByPosition(srcIdx1);
    if (!source) return TDebug::logError("Compose sourceCard is null");
    RemoveCard(srcIdx1);
    RemoveCard(srcIdx2);
    RemoveCard(srcIdx3);
    auto card = std::make_shared<Card>(data, 1);
    // The sources are gone by now, so the target may be one of their cells: 3, 11 and 19 can merge
    // into 11, which AddCard would otherwise refuse.
    AddCard(card, desIdx, 0);
    OnCardComposed(source->configID(), card);
}
