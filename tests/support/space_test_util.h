// The server's message bodies (server_messages.h) and decoding them into message objects.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "net/messages/msg_const.h"
#include "net/space/i_roundboard_manager.h"
#include "net/space/space.h"
#include "net/stream/mm_stream.h"
#include "platform/runtime/value.h"
#include "support/gateway_peer.h"
#include "support/server_messages.h"

namespace spacetest {

using namespace servermsg;

template <class Msg>
std::shared_ptr<Msg> decode(std::vector<std::uint8_t> body) {
    auto msg = std::make_shared<Msg>();
    Morvek::MMStream s(body);
    msg->unMarshal(s);
    return msg;
}

// Stands in for the battle model's round-board manager: records its calls into a trace.
struct RecordingRoundboard : Morvek::IRoundboardManager {
    explicit RecordingRoundboard(std::vector<std::string>* trace) : trace(trace) {}
    void Init() override { trace->push_back("Init"); }
    void Update() override { trace->push_back("Update"); }
    void Destroy() override { trace->push_back("Destroy"); }
    void Reset() override { trace->push_back("Reset"); }
    std::vector<std::string>* trace;
};

// Gives every space of the current world the factory for the scope's lifetime.
struct RoundboardFactoryScope {
    explicit RoundboardFactoryScope(Morvek::RoundboardManagerFactory factory) {
        Morvek::Space::setRoundboardManagerFactory(std::move(factory));
    }
    ~RoundboardFactoryScope() { Morvek::Space::setRoundboardManagerFactory(nullptr); }
    RoundboardFactoryScope(const RoundboardFactoryScope&) = delete;
    RoundboardFactoryScope& operator=(const RoundboardFactoryScope&) = delete;
};

// The round's start on a verified session: the id map of the battle records, the main entity and
// its space, the main role's entry, then the seven other players in one message.
inline void sendRoundStart(testsupport::GatewayPeer& peer) {
    using namespace servermsg;
    using Morvek::MsgConst;
    peer.sendFrame(MsgConst::SyncMsgID,
                   idMapBody({{ReplayDataID, "ReplayData"}, {CheckerBoardInfoID, "CheckerBoardInfo"}}));
    peer.sendFrame(MsgConst::MainEntityGenerateID, mainEntityGenerateBody(MainID, playerProps(0)));
    peer.sendFrame(MsgConst::EnterSpaceMsgID, enterSpaceBody(500, 12, 1000));
    peer.sendFrame(MsgConst::EnterAOIMsgID, enterAOIBody(MainID, "Player", playerProps(0)));
    std::vector<Bytes> chunks;
    for (int b = 1; b < 8; ++b) chunks.push_back(chunk(1, enterAOIBody(playerOn(b), "Player", playerProps(b))));
    peer.sendFrame(MsgConst::EntityAOISMsgID, entityAOISBody(chunks));
}

}  // namespace spacetest
