// Player: one participant of the match as an entity of the space. It owns its board and bench
// and applies the room server's acknowledgements to them. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "battle/model/card_bag.h"
#include "battle/model/checkerboard.h"
#include "net/space/entity.h"

class Player : public Morvek::Entity {
public:
    Player() = default;

    engine::Event<std::uint8_t, std::uint8_t> OnBattleResult;
    engine::Event<std::uint8_t, std::uint32_t, std::uint8_t> OnPickItemSuccessed;

    const std::shared_ptr<Checkerboard>& checkboard() const { return checkboard_; }
    void setCheckboard(std::shared_ptr<Checkerboard> board) { checkboard_ = std::move(board); }
    const std::shared_ptr<CardBag>& cardBag() const { return cardBag_; }
    void setCardBag(std::shared_ptr<CardBag> bag) { cardBag_ = std::move(bag); }

    // Class name, id and "Name" joined without separators.
    virtual std::string ToString() const;

    void init(const Morvek::EntityInitData* ctx) override;
    void uninit() override;
    void onEnterAOI() override;
    void onLeaveAOI() override {}
    // Applies one acknowledgement; malformed argument lists change nothing.
    virtual void Player_onRpcMessage(const std::string& rpcName, const engine::ValueList& args);

    // "BoardID"; 0 when it is missing or not a byte.
    std::uint8_t GetRoundboardIndex() const;
    void DestroyAllCards();
    void AddSlotCard(std::int32_t index, const RecordPtr<protoMsg::ChessData>& chessData);
    void AddBoardCard(std::int32_t index, const RecordPtr<protoMsg::ChessData>& chessData);

    std::string typeName() const override { return "Player"; }
    std::string toString() const override { return ToString(); }

protected:
    // "MainRole" for the main role, else nothing: the prefix of the debug lines.
    std::string rolePrefix() const { return isMainRole ? "MainRole" : ""; }
    void malformed(const std::string& rpcName) const;
    // A success acknowledgement that the board refused (its target is taken), given as the
    // failure acknowledgement the server would send for it. Nothing for other players.
    virtual void ackRefused(const std::string& failAck, const engine::ValueList& args) {}

private:
    bool applyAck(const std::string& rpcName, const engine::ValueList& args);
    void placeSlotToGrid(std::int32_t slot, std::int32_t grid);
    void placeGridToSlot(std::int32_t grid, std::int32_t slot);
    void moveInGrid(std::int32_t src, std::int32_t dst);
    void updateMyBoard(const RecordPtr<protoMsg::MyBoard>& board);

    std::shared_ptr<Checkerboard> checkboard_;
    std::shared_ptr<CardBag> cardBag_;
};

// Cells and slots travel as uint32 in records; false (logged) when one does not fit an int32.
bool placedPosition(const protoMsg::PlacedChess& placed, std::int32_t& out);
// The piece of a placed record, sharing the life of the record that holds it.
RecordPtr<protoMsg::ChessData> chessOf(const std::shared_ptr<const void>& owner, const protoMsg::PlacedChess& placed);
