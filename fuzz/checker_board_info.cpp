// The full round state sent on reconnection ("RPC_CheckerBoardInfo"): decoded by the round-board
// manager and applied to four players, two of them with a fight in progress.
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/model/main_player.h"
#include "battle/model/roundboard_manager.h"
#include "foundation/tdebug.h"
#include "net/messages/raw_proto.h"
#include "net/space/space.h"
#include "platform/engine/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TDebug::currentMode = 0;
    engine::Log::Capture quiet;
    Morvek::Space space;
    for (std::uint64_t id = 1; id <= 4; ++id) {
        auto p = id == 1 ? std::make_shared<MainPlayer>() : std::make_shared<Player>();
        Morvek::EntityInitData ctx;
        ctx.id = id;
        ctx.props = engine::Bytes{};
        p->init(&ctx);
        p->props["BoardID"] = static_cast<std::uint8_t>(id - 1);
        p->props["BoardModelID"] = 0u;
        p->props["HP"] = 10u;
        p->onEnterAOI();
        p->AddSlotCard(static_cast<std::int32_t>(id), nullptr);
        space.es[id] = p;
    }
    RoundboardManager manager(&space);
    manager.SetupGameRound(3, "1:2,3:4");
    manager.RPC_UpdateSceneState(4, 3);
    auto raw = std::make_shared<Morvek::RawProto>();
    raw->name = "CheckerBoardInfo";
    raw->rawData.assign(data, data + size);
    manager.ReinitRoundInfo(raw);
    manager.Reset();
    return 0;
}
