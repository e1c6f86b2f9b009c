/*
 * Holds the client's state of one chess piece and changes it as battle records arrive. Each action
 * method rejects a null record with a log line, updates the stored state where there is any, and
 * then calls its On hook. Hooks therefore see the state after the change. Records are shared and
 * read only.
 */
#include "battle/model/card.h"

#include <algorithm>
#include <string>

#include "foundation/tdebug.h"
#include "net/messages/battle_messages.pb.h"
#include "resources/tables/chess.pb.h"

// Can end early and leave a partly filled card. Null data leaves camp and id unset, and a missing
// table row leaves the data and id in place but no base row and no equipment.
Card::Card(RecordPtr<protoMsg::ChessData> data, std::uint8_t camp) {
    if (!data) {
        TDebug::logError("Card data is null");
        return;
    }
    camp_ = camp;
    chessData_ = std::move(data);
    // Reads go through chessData_ from here on, because the move has emptied data.
    id_ = chessData_->uid();
    baseData_ = findChessRow(chessData_->configid());
    if (!baseData_) {
        TDebug::logError("Card  baseData is null : " + std::to_string(chessData_->configid()));
        return;
    }
    if (chessData_->has_itemcontainer()) {
        const auto& items = chessData_->itemcontainer().items();
        equipments_.assign(items.begin(), items.end());
    }
}

std::uint32_t Card::configID() const { return chessData_ ? chessData_->configid() : 0; }

void Card::Move(const RecordPtr<protoMsg::ActionJump>& data) {
    if (!data) return TDebug::logError("Move data is null");
    OnMove(data);
}

void Card::CastSkill(const RecordPtr<protoMsg::ActionCastSkill>& data) {
    if (!data) return TDebug::logError("CastSkill data is null");
    OnCastSkill(data);
}

// The same buff id may be listed several times, one entry for each add.
void Card::AddBuff(const RecordPtr<protoMsg::ActionAddBuff>& data) {
    if (!data) return TDebug::logError("AddBuff data is null");
    buffs_.push_back(data->buffid());
    OnAddBuff(data);
}

void Card::RemoveBuff(const RecordPtr<protoMsg::ActionRemoveBuff>& data) {
    if (!data) return TDebug::logError("RemoveBuff data is null");
    auto it = std::find(buffs_.begin(), buffs_.end(), data->buffid());
    // Takes out one entry only: buffs 7, 7 become 7. An id that is not listed changes nothing, yet
    // the hook below still runs.
    if (it != buffs_.end()) buffs_.erase(it);
    OnRemoveBuff(data);
}

void Card::ChangeProp(const RecordPtr<protoMsg::ActionChangeProp>& data) {
    if (!data) return TDebug::logError("ChangeProp data is null");
    // Stores the new value itself, not a difference, and creates the entry when the index is new.
    props_[data->propindex()] = data->newvalue();
    OnChangeProp(data);
}

void Card::DropItem(const RecordPtr<protoMsg::ActionDropItem>& data) {
    if (!data) return TDebug::logError("DropItem data is null");
    OnDropItem(data);
}

void Card::BeHit(const RecordPtr<protoMsg::ActionBeHit>& data) {
    if (!data) return TDebug::logError("BeHit data is null");
    OnBeHit(data);
}

void Card::Dead() {
    dead_ = true;
    OnDead();
}

// Grid and angle are only passed on to the hook. With resetState false a dead card stays dead.
void Card::Reset(std::uint8_t gridIdx, float angle, bool resetState) {
    if (resetState) dead_ = false;
    OnReset(gridIdx, angle);
}

// Builds a plain Card from the same shared record, then adds the present buffs. The dead flag and
// changed properties are not carried over.
CardPtr Card::Clone() const {
    auto copy = std::make_shared<Card>(chessData_, camp_);
    copy->buffs_.insert(copy->buffs_.end(), buffs_.begin(), buffs_.end());
    // Replaces what the constructor took from the record with the equipment held now.
    copy->equipments_ = equipments_;
    return copy;
}
