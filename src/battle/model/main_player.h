// MainPlayer: the local user's player. Besides the acknowledgements of every player it turns
// the room server's refusals of the user's own requests into five events. Main thread only.
#pragma once

#include "battle/model/player.h"

class MainPlayer : public Player {
public:
    engine::Event<std::uint32_t> OnPlaceChessFromSlotToGridFailed;
    engine::Event<CardPtr, std::uint8_t> OnPlaceChessFromGridToSlotFailed;
    engine::Event<std::uint32_t, std::uint8_t> OnMoveChessInGridFailed;
    engine::Event<CardPtr, std::uint8_t> OnRemoveChessFromGridFailed;
    engine::Event<std::uint32_t, std::uint8_t> OnPickItemFailed;

    void onEnterAOI() override { Player::onEnterAOI(); }
    // Clears bench, board and the five events: the space does not uninit the main role.
    void onLeaveAOI() override;
    void Player_onRpcMessage(const std::string& rpcName, const engine::ValueList& args) override;

    std::string typeName() const override { return "MainPlayer"; }

protected:
    void ackRefused(const std::string& failAck, const engine::ValueList& args) override { applyFailure(failAck, args); }

private:
    bool applyFailure(const std::string& rpcName, const engine::ValueList& args);
    // The card of the id on the board and its cell as a byte (255 when it is not there).
    std::pair<CardPtr, std::uint8_t> onBoard(std::uint32_t cardID) const;
};
