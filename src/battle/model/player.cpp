/*
 * Applies the server's acknowledgements to a player's board and bench. Player_onRpcMessage,
 * subscribed in init, hands each message to applyAck, which reads the arguments it needs before it
 * changes a model and then runs the matching step. Placements between bench and board check both
 * ends first, then remove the card from one map and add it to the other. When the target is taken,
 * the card stays where it is and ackRefused receives a matching failure message.
 */
#include "battle/model/player.h"

#include <limits>

#include "battle/model/proto_args.h"
#include "foundation/tdebug.h"
#include "platform/engine/log.h"

using battle_args::read;
using battle_args::readRecord;
using std::to_string;

bool placedPosition(const protoMsg::PlacedChess& placed, std::int32_t& out) {
    if (!placed.has_chess()) {
        TDebug::logError("placed piece without chess pos:" + to_string(placed.pos()));
        return false;
    }
    // Larger values would turn negative in the cast: 2147483648 would become cell -2147483648.
    if (placed.pos() > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
        TDebug::logError("placed piece position out of range:" + to_string(placed.pos()));
        return false;
    }
    out = static_cast<std::int32_t>(placed.pos());
    return true;
}

RecordPtr<protoMsg::ChessData> chessOf(const std::shared_ptr<const void>& owner, const protoMsg::PlacedChess& placed) {
    // Shares ownership with the owner but points at the nested piece, so the whole record stays
    // alive as long as one such pointer does.
    return RecordPtr<protoMsg::ChessData>(owner, &placed.chess());
}

std::string Player::ToString() const { return typeName() + to_string(id) + getProp("Name").toString(); }

void Player::init(const Morvek::EntityInitData* ctx) {
    Entity::init(ctx);
    onRpcMessage.add(this, &Player::Player_onRpcMessage);
    // Each init makes new, empty models; a pointer taken from an earlier init still refers to the
    // old ones.
    cardBag_ = std::make_shared<CardBag>();
    checkboard_ = std::make_shared<Checkerboard>();
}

void Player::uninit() {
    Entity::uninit();
    onRpcMessage.remove(this, &Player::Player_onRpcMessage);
    // Raises the removal events of bench and board; both objects stay, now empty.
    DestroyAllCards();
    OnBattleResult.clear();
    OnPickItemSuccessed.clear();
}

void Player::onEnterAOI() {
    if (!checkboard_) return;
    const engine::Value boardID = getProp("BoardID");
    const engine::Value modelID = getProp("BoardModelID");
    // Both types must match exactly: a BoardID stored as an int is refused just like a missing
    // one, and the board keeps its index and row.
    if (!boardID.is<std::uint8_t>() || !modelID.is<std::uint32_t>()) {
        TDebug::logError("onEnterAOI BoardID or BoardModelID missing, Player id:" + to_string(id));
        return;
    }
    checkboard_->SetBoardIndex(boardID.as<std::uint8_t>(), modelID.as<std::uint32_t>());
    TDebug::logDebug(rolePrefix() + "Player id:" + to_string(id) +
                     "  restore roundboardIndex:" + to_string(checkboard_->boardIndex()));
}

std::uint8_t Player::GetRoundboardIndex() const {
    const engine::Value v = getProp("BoardID");
    return v.is<std::uint8_t>() ? v.as<std::uint8_t>() : 0;
}

void Player::DestroyAllCards() {
    if (cardBag_) cardBag_->DestroyAllCards();
    if (checkboard_) checkboard_->DestroyAllCards();
}

void Player::AddSlotCard(std::int32_t index, const RecordPtr<protoMsg::ChessData>& chessData) {
    // Cards made from server records start with camp 1, on the bench and on the board alike.
    if (cardBag_) cardBag_->AddCard(std::make_shared<Card>(chessData, 1), index);
}

void Player::AddBoardCard(std::int32_t index, const RecordPtr<protoMsg::ChessData>& chessData) {
    if (checkboard_) checkboard_->AddCard(std::make_shared<Card>(chessData, 1), index, 0);
}

void Player::malformed(const std::string& rpcName) const {
    TDebug::logError("malformed acknowledgement " + rpcName + " Player id:" + to_string(id));
}

void Player::Player_onRpcMessage(const std::string& rpcName, const engine::ValueList& args) {
    // Messages are dropped without a log while either model is absent. applyAck and its steps rely
    // on this check and use both pointers directly.
    if (!checkboard_ || !cardBag_) return;
    if (!applyAck(rpcName, args)) malformed(rpcName);
}

// False for a known name whose arguments are malformed; every argument is read first.
bool Player::applyAck(const std::string& name, const engine::ValueList& args) {
    // The type of each local selects the wire type that read accepts, with no conversion between
    // them. Changing one of these types changes which messages count as malformed.
    std::int32_t a = 0, b = 0, c = 0, d = 0;
    std::uint32_t u = 0, v = 0;
    std::uint8_t x = 0, y = 0;
    RecordPtr<protoMsg::ChessData> piece;
    if (name == "PlaceChessFromSlotToGridAck") {
        if (!read(args, 0, a) || !read(args, 1, b)) return false;
        placeSlotToGrid(a, b);
    } else if (name == "UpdateMyBoard") {
        RecordPtr<protoMsg::MyBoard> board;
        if (!readRecord(args, 0, board)) return false;
        updateMyBoard(board);
    } else if (name == "PlaceChessFromGridToSlotAck") {
        if (!read(args, 0, a) || !read(args, 1, b)) return false;
        placeGridToSlot(a, b);
    } else if (name == "MoveChessInGridAck") {
        if (!read(args, 0, a) || !read(args, 1, b)) return false;
        moveInGrid(a, b);
    } else if (name == "AddChessToSlotAck") {
        // The piece comes first and the slot second, the reverse of AddSlotCard's parameters.
        if (!readRecord(args, 0, piece) || !read(args, 1, a)) return false;
        AddSlotCard(a, piece);
    } else if (name == "RemoveChessFromSlotAck") {
        if (!read(args, 0, a)) return false;
        cardBag_->RemoveCard(a);
    } else if (name == "RemoveChessFromGridAck") {
        if (!read(args, 0, a)) return false;
        checkboard_->RemoveCard(a);
    } else if (name == "CombineChessInGridAck") {
        // The order is three source cells, the merged piece, then the target cell. All five are
        // read before Compose removes anything.
        if (!read(args, 0, a) || !read(args, 1, b) || !read(args, 2, c) || !readRecord(args, 3, piece) ||
            !read(args, 4, d))
            return false;
        checkboard_->Compose(static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(c),
                             static_cast<std::uint8_t>(d), piece);
    } else if (name == "BattleResult") {
        if (!read(args, 0, x) || !read(args, 1, y)) return false;
        OnBattleResult(x, y);
    } else if (name == "PickItemSuccAck") {
        if (!read(args, 0, u) || !read(args, 1, v)) return false;
        // The board index is this player's own; the message supplies only the other two values.
        OnPickItemSuccessed(checkboard_->boardIndex(), u, static_cast<std::uint8_t>(v));
    }
    // An unknown name is not an error, so the failure acknowledgements that MainPlayer handles
    // after this are not logged as malformed here.
    return true;
}

// The target is checked before the card leaves its source, so a refusal loses no card.
void Player::placeSlotToGrid(std::int32_t slot, std::int32_t grid) {
    CardPtr card = cardBag_->GetCard(slot);
    if (!card) {
        TDebug::logError("PlaceChessFromSlotToGridAck slot is empty:" + to_string(slot));
        return;
    }
    if (checkboard_->cards().count(grid)) {
        TDebug::logError("card exist on position:" + to_string(grid));
        // Laid out as applyFailure reads it: an ignored number, then the card id as an int32,
        // which turns negative from 2^31 up and is cast back there.
        return ackRefused("PlaceChessFromSlotToGridFailAck", {std::int32_t{0}, static_cast<std::int32_t>(card->id())});
    }
    // The bench reports the removal before the board reports the arrival; in between the card is
    // in neither map and the local pointer keeps it alive.
    cardBag_->RemoveCard(slot);
    TDebug::logDebug(rolePrefix() + "Player id:" + to_string(id) + " 摆入棋子:" + to_string(card->id()) + " 位置：" +
                     to_string(grid) + " 当前棋盘：" + to_string(GetRoundboardIndex()));
    checkboard_->AddCard(card, grid, 0);
}

void Player::placeGridToSlot(std::int32_t grid, std::int32_t slot) {
    auto it = checkboard_->cards().find(grid);
    if (it == checkboard_->cards().end()) {
        TDebug::logError("PlaceChessFromGridToSlotAck grid is empty:" + to_string(grid));
        return;
    }
    // Tested here because CardBag::AddCard would refuse only after the card had left the board.
    // The log text matches the one AddCard writes.
    if (cardBag_->GetCard(slot)) {
        engine::Log::error("AddCard twice");
        return ackRefused("PlaceChessFromGridToSlotFailAck", {static_cast<std::int32_t>(it->second->id())});
    }
    CardPtr card = checkboard_->RemoveCard(grid);
    cardBag_->AddCard(card, slot);
}

void Player::moveInGrid(std::int32_t src, std::int32_t dst) {
    const auto& cards = checkboard_->cards();
    auto from = cards.find(src);
    // Worked out before the move, with the id read from the source cell. With cards on 3 and 11, a
    // move from 3 to 11 is taken: MoveCard logs it and changes nothing, then the refusal names the
    // card on 3. A move from 3 to 3 is not taken, as the board accepts it, and an empty source is
    // only logged by MoveCard.
    const bool taken = from != cards.end() && src != dst && cards.count(dst);
    const std::uint32_t cardID = taken ? from->second->id() : 0;
    checkboard_->MoveCard(src, dst);
    if (taken) ackRefused("MoveChessInGridFailAck", {static_cast<std::int32_t>(cardID)});
}

// Adds to what is already there without clearing it; an occupied slot or cell keeps its card and
// the new one is refused with a log line.
void Player::updateMyBoard(const RecordPtr<protoMsg::MyBoard>& board) {
    TDebug::logInfo("AI批量添加卡牌....");
    std::int32_t pos = 0;
    for (const auto& placed : board->prepareslots()) {
        // A bad entry is skipped alone, and the rest of the list is still applied.
        if (!placedPosition(placed, pos)) continue;
        TDebug::logInfo("添加卡牌到卡槽 id:" + to_string(placed.chess().uid()));
        // Passing the board record as owner lets the cards point into it without copying their
        // pieces.
        AddSlotCard(pos, chessOf(board, placed));
    }
    for (const auto& placed : board->boards()) {
        if (!placedPosition(placed, pos)) continue;
        TDebug::logInfo("添加卡牌到棋盘 id:" + to_string(placed.chess().uid()));
        AddBoardCard(pos, chessOf(board, placed));
    }
    TDebug::logInfo("AI批量添加卡牌完毕");
}
