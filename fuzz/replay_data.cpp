// Battle frames as the server sends them ("RPC_MatchData"): decoded as a ReplayData at receipt,
// then played in full onto eight round boards.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "battle/model/player.h"
#include "battle/model/proto_args.h"
#include "battle/model/replay.h"
#include "battle/model/roundboard.h"
#include "foundation/tdebug.h"
#include "net/raw_proto.h"
#include "platform/engine/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TDebug::currentMode = 0;
    engine::Log::Capture quiet;
    double now = 0;
    std::map<std::int32_t, std::shared_ptr<Roundboard>> boards;
    std::vector<std::shared_ptr<Player>> players;
    for (int b = 0; b < 8; ++b) {
        auto p = std::make_shared<Player>();
        Morvek::EntityInitData ctx;
        ctx.id = static_cast<std::uint64_t>(b + 1);
        ctx.props = engine::Bytes{};
        p->init(&ctx);
        p->props["HP"] = 0u;
        boards[b] = std::make_shared<Roundboard>(p, nullptr, 1);
        players.push_back(p);
    }
    Replay replay([&] { return now; }, [&](std::int32_t id) {
        auto it = boards.find(id);
        return it == boards.end() ? nullptr : it->second;
    });

    auto raw = std::make_shared<Morvek::RawProto>();
    raw->name = "ReplayData";
    raw->rawData.assign(data, data + size);
    RecordPtr<protoMsg::ReplayData> decoded;
    if (!battle_args::readRecord(engine::ValueList{engine::Value(raw)}, 0, decoded)) return 0;
    replay.OnReplayFrameData(*decoded);
    replay.MatchDataFinish();
    now = 1e3;
    replay.Update();
    now = 1e10;
    replay.Update();
    return 0;
}
