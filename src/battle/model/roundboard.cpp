/*
 * Keeps the cards of one fight and carries out the battle actions addressed to them by card id.
 * Lookups go through an id index over the board's map, then through deadCards_, where
 * InnerMoveCard puts a dead card whose cell is taken by another. The index is valid only while
 * indexedAt_ equals the map's change count; the methods here that change the map either update
 * both together or leave the index stale for liveByID to rebuild. Destroy ends the fight by
 * removing foreign cards, telling observers and resetting the defender's own board.
 */
#include "battle/model/roundboard.h"

#include <utility>

#include "battle/model/player.h"
#include "foundation/tdebug.h"
#include "net/messages/battle_messages.pb.h"
#include "platform/engine/log.h"

using std::to_string;

// The early returns leave a usable but empty board: without a defender or a defender's board there
// is no index to take over, and the later ones come after the index is set.
Roundboard::Roundboard(std::shared_ptr<Player> selfPlayer, std::shared_ptr<Player> targetPlayer,
                       std::uint32_t currentRound)
    : targetPlayer_(std::move(targetPlayer)), selfPlayer_(std::move(selfPlayer)), currentRound_(currentRound) {
    if (!selfPlayer_) return;
    self_ = selfPlayer_->checkboard();
    if (!self_) return;
    SetBoardIndex(self_->boardIndex(), 0);
    // A defender without life points, or without a readable "HP", brings no pieces.
    const engine::Value hp = selfPlayer_->getProp("HP");
    // The type is tested before the value is read, so a missing property or one of another type
    // ends here with a log entry instead of a failed conversion.
    if (!hp.is<std::uint32_t>()) {
        TDebug::logError("Roundboard defender HP is not uint32 id:" + to_string(selfPlayer_->id));
        return;
    }
    if (hp.as<std::uint32_t>() == 0) return;
    const std::string who = selfPlayer_->isMainRole ? "Main" : "Player";
    for (const auto& [cell, card] : self_->cards()) {
        TDebug::logDebug(who + "self player id：" + to_string(selfPlayer_->id) + "当前轮数：" +
                         to_string(currentRound_) + " 当前棋盘：" + idx() + "添加战斗中卡牌:" + to_string(card->id()) +
                         " 位置：" + to_string(cell));
        // The fight gets clones on the same cells, so moves and deaths here do not touch the cards
        // on the defender's own board, which Destroy reads again later.
        Checkerboard::AddCard(card->Clone(), cell, 0);
    }
}

std::string Roundboard::idx() const { return to_string(boardIndex()); }

// Looks at live map entries only, so displaced dead cards are not found here. The cell is -1 when
// the card is null.
std::pair<CardPtr, std::int32_t> Roundboard::liveByID(std::uint32_t cardID) const {
    if (indexedAt_ != changes()) reindex();
    auto at = byID_.find(cardID);
    if (at == byID_.end()) return {nullptr, -1};
    return {at->second.card, at->second.cell};
}

// emplace does not overwrite, so the first cell met keeps a shared id. The duplicates_ flag then
// stops incremental updates, since erasing that one entry would hide the other card with the same
// id.
void Roundboard::reindex() const {
    byID_.clear();
    duplicates_ = false;
    for (const auto& [cell, card] : map())
        if (card && !byID_.emplace(card->id(), Indexed{card, cell}).second) duplicates_ = true;
    indexedAt_ = changes();
}

// Compares ids rather than pointers, because this board holds clones of the defender's cards. The
// scan reads the defender's board as it is now, so the answer can change during the fight.
bool Roundboard::onSelf(std::uint32_t cardID) const {
    if (!self_) return false;
    for (const auto& [cell, card] : std::as_const(*self_).cards())
        if (card && card->id() == cardID) return true;
    return false;
}

// For a card already in the map the record is merely checked for null: its cell, angle and camp
// are updated, but its chess data stays. A dead card in deadCards_ does not count as present, so
// its id gets a new card.
void Roundboard::AddCard(std::uint32_t cardID, const RecordPtr<protoMsg::ChessData>& data, std::uint8_t camp,
                         std::uint8_t gridIdx, float angle) {
    if (cardID == 0) return engine::Log::error("AddCard cardID == 0");
    if (!data) return engine::Log::error("AddCard data is null cardID:" + to_string(cardID));
    auto [found, src] = liveByID(cardID);
    if (found) {
        TDebug::logDebug("轮数:" + to_string(currentRound_) + " 当前棋盘:" + idx() + " cardID:" + to_string(cardID) +
                         " 添加对局卡牌 已存在卡牌（刷新） 源位置：" + to_string(src) + "目标位置：" +
                         to_string(gridIdx));
        ResetCard(src, gridIdx, angle, true);
        found->setCamp(camp);
        return;
    }
    auto card = std::make_shared<Card>(data, camp);
    TDebug::logDebug("轮数:" + to_string(currentRound_) + " 当前棋盘:" + idx() + " cardID:" + to_string(cardID) +
                     " 添加对局卡牌 新卡牌目标位置：" + to_string(gridIdx));
    // Both values must be read before the insert, which moves the change count. With the index
    // current at 7, a lone insert gives 8 and the new entry can be added by hand. If an observer
    // also changed the map the count is 9, and the index stays stale until the next lookup
    // rebuilds it.
    const bool follow = followable();
    const std::uint64_t before = changes();
    Checkerboard::AddCard(card, gridIdx, angle);
    // Follows the one insert; not when the board's observers changed the map too or looked it up since.
    if (!follow || changes() != before + 1 || indexedAt_ != before) return;
    // The record's id may be another's than cardID: on a shared id the next lookup rebuilds.
    if (byID_.emplace(card->id(), Indexed{card, gridIdx}).second) indexedAt_ = changes();
}

// Shared path of the actions that carry a record: the id, the record and the card are checked in
// that order, and the first failure is logged with its own text. GetCardByID also finds displaced
// dead cards, so an action can still reach one.
template <class R, class Apply>
void Roundboard::forward(std::uint32_t cardID, const R& data, const char* zero, const char* null, const char* missing,
                         Apply apply) {
    if (cardID == 0) return TDebug::logError(zero);
    if (!data) return TDebug::logError(null + to_string(cardID));
    CardPtr card = GetCardByID(cardID);
    if (!card) return TDebug::logError(missing + to_string(cardID));
    apply(*card, data);
}

void Roundboard::CastSkill(std::uint32_t id, const RecordPtr<protoMsg::ActionCastSkill>& data) {
    forward(id, data, "CastSkill cardID == 0", "CastSkill data is null cardID：",
            "CastSkill card is null cardID:", [](Card& c, const auto& d) { c.CastSkill(d); });
}

void Roundboard::AddBuff(std::uint32_t id, const RecordPtr<protoMsg::ActionAddBuff>& data) {
    forward(id, data, "AddBuff cardID == 0", "AddBuff data is null cardID:", "AddBuff card is null cardID: ",
            [](Card& c, const auto& d) { c.AddBuff(d); });
}

void Roundboard::RemoveBuff(std::uint32_t id, const RecordPtr<protoMsg::ActionRemoveBuff>& data) {
    forward(id, data, "RemoveBuff cardID == 0", "RemoveBuff data is null cardID:", "RemoveBuff card is null cardID: ",
            [](Card& c, const auto& d) { c.RemoveBuff(d); });
}

void Roundboard::ChangeProp(std::uint32_t id, const RecordPtr<protoMsg::ActionChangeProp>& data) {
    forward(id, data, "ChangeProp cardID == 0", "ChangeProp data is null cardID:", "ChangeProp card is null cardID:",
            [](Card& c, const auto& d) { c.ChangeProp(d); });
}

void Roundboard::DropItem(std::uint32_t id, const RecordPtr<protoMsg::ActionDropItem>& data) {
    forward(id, data, "DropItem cardID == 0",
            "DropItem data is null cardID:", "DropItem card is null : ", [](Card& c, const auto& d) { c.DropItem(d); });
}

void Roundboard::BeHit(std::uint32_t id, const RecordPtr<protoMsg::ActionBeHit>& data) {
    forward(id, data, "BeHit cardID == 0",
            "BeHit data is null cardID:", "BeHit card is null cardID:", [](Card& c, const auto& d) { c.BeHit(d); });
}

// The card is told to die but stays in the map on its cell. It moves to deadCards_ only when
// another card jumps onto that cell.
void Roundboard::Dead(std::uint32_t id) {
    if (id == 0) return TDebug::logError("Dead cardID == 0");
    CardPtr card = GetCardByID(id);
    if (!card) return TDebug::logError("Dead card is null : " + to_string(id));
    card->Dead();
}

CardPtr Roundboard::InnerMoveCard(std::int32_t src, std::int32_t dst, bool) {
    CardPtr card = findInMap(src);
    if (!card) {
        engine::Log::error("InnerMoveCard srcPosition not exists : " + to_string(src) +
                           " destPosition:" + to_string(dst));
        return nullptr;
    }
    // Must come before the target check, where a living card would otherwise find itself on the
    // cell and be refused.
    if (src == dst) return card;
    CardPtr there = findInMap(dst);
    if (there && !there->dead()) {
        TDebug::logError("目标格子上不能有卡片  srcPosition : " + to_string(src) +
                         "   destPosition : " + to_string(dst));
        return nullptr;
    }
    // Jumps come every frame: the index follows them instead of being rebuilt.
    const bool follow = followable();
    // Taken after followable(), which compares the index with the change count from before this
    // edit. For a move from 3 to 5 onto a dead card, the dead one is recorded at 5, cell 3 is
    // emptied, and the mover is stored at 5.
    CardMap& cells = edit();
    if (there) {
        cells.erase(dst);
        deadCards_.push_back({there, dst});
        if (follow) byID_.erase(there->id());
    }
    cells.erase(src);
    cells[dst] = card;
    if (follow) {
        byID_[card->id()] = {card, dst};
        indexedAt_ = changes();
    }
    return card;
}

// The live card wins over dead ones recorded at the same cell; among several dead ones the
// earliest displaced is returned.
CardPtr Roundboard::GetCardByPosition(std::int32_t position) {
    if (position < 0) {
        TDebug::logError("棋盘ID:" + idx() + "GetCardByPosition position < 0 :" + to_string(position));
        return nullptr;
    }
    if (CardPtr card = findInMap(position)) return card;
    for (const auto& dead : deadCards_)
        if (dead.position == position) return dead.card;
    TDebug::logError("棋盘ID:" + idx() + "GetCardByPosition not found :" + to_string(position));
    return nullptr;
}

CardPtr Roundboard::GetCardByID(std::uint32_t cardID) {
    if (CardPtr card = liveByID(cardID).first) return card;
    for (const auto& dead : deadCards_)
        if (dead.card->id() == cardID) return dead.card;
    TDebug::logError("棋盘ID:" + idx() + " GetCardByID not found :" + to_string(cardID));
    return nullptr;
}

// For a displaced dead card this is the cell it was displaced from, which another card may occupy
// by now.
std::int32_t Roundboard::GetCardPosition(std::uint32_t cardID) {
    if (cardID == 0) {
        TDebug::logError("棋盘ID:" + idx() + " GetCardPosition cardID == 0");
        return -1;
    }
    auto [card, cell] = liveByID(cardID);
    if (card) return cell;
    for (const auto& dead : deadCards_)
        if (dead.card->id() == cardID) return dead.position;
    TDebug::logError("棋盘ID:" + idx() + " GetCardPosition not found :" + to_string(cardID));
    return -1;
}

void Roundboard::RemoveCard(std::uint32_t cardID) {
    if (cardID == 0) return TDebug::logError("棋盘ID:" + idx() + "RemoveCard cardID == 0");
    auto [card, cell] = liveByID(cardID);
    if (card) {
        const bool follow = followable();  // the lookup made it current
        // When ids are shared the index is not updated, so the next lookup rebuilds it and can
        // find the remaining card of that id.
        edit().erase(cell);
        if (follow) {
            byID_.erase(cardID);
            indexedAt_ = changes();
        }
        // Raised after the map and the index are up to date, so an observer that looks at the
        // board sees it without the card. The local pointer keeps the card alive during the call.
        OnCardRemoved(card, static_cast<std::uint8_t>(cell));
        return;
    }
    for (auto it = deadCards_.begin(); it != deadCards_.end(); ++it) {
        if (it->card->id() != cardID) continue;
        // Copied before the erase, which invalidates the iterator and destroys the entry.
        PosCard dead = *it;
        deadCards_.erase(it);
        OnCardRemoved(dead.card, static_cast<std::uint8_t>(dead.position));
        return;
    }
    TDebug::logError("棋盘ID:" + idx() + " RemoveCard not found :" + to_string(cardID));
}

// The ids are gathered first because RemoveCard edits the map being walked. Cards that are already
// in deadCards_ are not collected.
void Roundboard::ClearSelfCards() {
    TDebug::logInfo("删除牌面上自己的卡片");
    std::vector<std::uint32_t> ids;
    for (const auto& [cell, card] : map())
        if (onSelf(card->id())) ids.push_back(card->id());
    for (auto id : ids) RemoveCard(id);
}

// Cards whose ids are on the defender's board are skipped; all others go through RemoveCard, so
// removal observers hear of them before OnDestroyed is raised.
void Roundboard::Destroy() {
    TDebug::logDebug("清空棋盘 轮数:" + to_string(currentRound_) + " 当前棋盘:" + idx());
    std::vector<std::uint32_t> ids;
    for (const auto& [cell, card] : map())
        if (!onSelf(card->id())) ids.push_back(card->id());
    for (const auto& dead : deadCards_)
        if (!onSelf(dead.card->id())) ids.push_back(dead.card->id());
    for (auto id : ids) RemoveCard(id);
    OnDestroyed();
    if (!self_) return;
    // A copy, because ClearAllCards runs on the board the map belongs to. It keeps the cards alive
    // and remembers the cell each one goes back to.
    const CardMap own = self_->cards();
    self_->ClearAllCards();
    for (const auto& [cell, card] : own) {
        TDebug::logDebug("防守方 卡牌归位 id:" + to_string(card->id()) + " 位置：" + to_string(cell));
        self_->ForceResetCard(card, cell);
    }
}
