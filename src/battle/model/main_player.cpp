/*
 * Turns refusals of the local user's requests into events. A message goes through the base Player
 * first and then through applyFailure, which reads the arguments before it looks for subscribers,
 * so a malformed list is reported even when nobody listens. The base class also gets here through
 * ackRefused, when the board turns down a move the server had accepted.
 */
#include "battle/model/main_player.h"

#include "battle/model/proto_args.h"

using battle_args::read;

void MainPlayer::onLeaveAOI() {
    DestroyAllCards();
    OnPlaceChessFromSlotToGridFailed.clear();
    OnPlaceChessFromGridToSlotFailed.clear();
    OnMoveChessInGridFailed.clear();
    OnRemoveChessFromGridFailed.clear();
    OnPickItemFailed.clear();
}

void MainPlayer::Player_onRpcMessage(const std::string& rpcName, const engine::ValueList& args) {
    Player::Player_onRpcMessage(rpcName, args);
    if (!applyFailure(rpcName, args)) malformed(rpcName);
}

std::pair<CardPtr, std::uint8_t> MainPlayer::onBoard(std::uint32_t cardID) const {
    if (!checkboard()) return {nullptr, 255};
    // An unknown id gives position -1, which the cast turns into 255, the same answer as without a
    // board.
    return {checkboard()->GetCardByID(cardID), static_cast<std::uint8_t>(checkboard()->GetCardPosition(cardID))};
}

namespace {
// Card ids are uint32 carried in an int: ids of 2^31 and up arrive negative.
bool readCardID(const engine::ValueList& args, std::size_t i, std::uint32_t& out) {
    std::int32_t v = 0;
    if (!read(args, i, v)) return false;
    // The cast restores the id modulo 2^32: 3000000000 arrives as -1294967296 and becomes
    // 3000000000 again.
    out = static_cast<std::uint32_t>(v);
    return true;
}
}  // namespace

bool MainPlayer::applyFailure(const std::string& name, const engine::ValueList& args) {
    std::int32_t unused = 0;
    std::uint32_t cardID = 0, item = 0, grid = 0;
    if (name == "PlaceChessFromSlotToGridFailAck") {
        // The first argument must be an int32 although its value is ignored; the card id comes
        // second.
        if (!read(args, 0, unused) || !readCardID(args, 1, cardID)) return false;
        if (!OnPlaceChessFromSlotToGridFailed.empty()) OnPlaceChessFromSlotToGridFailed(cardID);
    } else if (name == "PlaceChessFromGridToSlotFailAck") {
        if (!readCardID(args, 0, cardID)) return false;
        // With no subscriber the board searches are skipped, and the message still counts as
        // handled.
        if (OnPlaceChessFromGridToSlotFailed.empty()) return true;
        auto [card, cell] = onBoard(cardID);
        OnPlaceChessFromGridToSlotFailed(card, cell);
    } else if (name == "MoveChessInGridFailAck") {
        if (!readCardID(args, 0, cardID)) return false;
        if (OnMoveChessInGridFailed.empty()) return true;
        OnMoveChessInGridFailed(cardID, onBoard(cardID).second);
    } else if (name == "RemoveChessFromGridFailAck") {
        if (!readCardID(args, 0, cardID)) return false;
        if (OnRemoveChessFromGridFailed.empty()) return true;
        auto [card, cell] = onBoard(cardID);
        OnRemoveChessFromGridFailed(card, cell);
    } else if (name == "PickItemFailAck") {
        if (!read(args, 0, item) || !read(args, 1, grid)) return false;
        if (!OnPickItemFailed.empty()) OnPickItemFailed(item, static_cast<std::uint8_t>(grid));
    }
    // Unknown names count as handled, since success acknowledgements pass through here too.
    return true;
}
