// Battle frames as the server sends them ("RPC_MatchData"): through the round-board manager's
// decode path onto the round boards of eight players, and played in full by a replay over a
// clock that jumps to the end.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/model/player.h"
#include "battle/model/proto_args.h"
#include "battle/model/replay.h"
#include "battle/model/roundboard.h"
#include "battle/model/roundboard_manager.h"
#include "foundation/tdebug.h"
#include "net/messages/raw_proto.h"
#include "net/space/space.h"
#include "platform/engine/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TDebug::currentMode = 0;
    engine::Log::Capture quiet;
    auto raw = std::make_shared<Morvek::RawProto>();
    raw->name = "ReplayData";
    raw->rawData.assign(data, data + size);

    Morvek::Space space;
    std::string pairings;
    // Player ids run from 1 to 8 and BoardID from 0 to 7. Each player is paired with itself, so
    // the finished text is "1:1,2:2" and so on up to "8:8".
    for (std::uint64_t id = 1; id <= 8; ++id) {
        auto p = std::make_shared<Player>();
        Morvek::EntityInitData ctx;
        ctx.id = id;
        ctx.props = engine::Bytes{};
        p->init(&ctx);
        p->props["BoardID"] = static_cast<std::uint8_t>(id - 1);
        p->props["BoardModelID"] = 0u;
        p->props["HP"] = 0u;
        p->onEnterAOI();
        space.es[id] = p;
        pairings += (pairings.empty() ? "" : ",") + std::to_string(id) + ":" + std::to_string(id);
    }
    {
        // The block destroys this manager before the second half builds boards of its own on the
        // same eight players.
        RoundboardManager manager(&space);
        manager.Init();
        manager.SetupGameRound(1, pairings);
        manager.OnReplayFrameData(raw);
        manager.RPC_MatchDataFinish();
        manager.Update();
    }

    // The whole playback, every frame due.
    double now = 0;
    // Keys are entity id minus 1, the same numbers as BoardID above, so player 8 is found under 7.
    std::map<std::int32_t, std::shared_ptr<Roundboard>> boards;
    for (const auto& [id, entity] : space.es)
        boards[static_cast<std::int32_t>(id - 1)] =
            std::make_shared<Roundboard>(std::dynamic_pointer_cast<Player>(entity), nullptr, 1);
    // The clock reads now by reference, so each assignment to now below moves the replay's time. A
    // board id taken from the frames that is not in the map gives null.
    Replay replay([&] { return now; },
                  [&](std::int32_t id) {
                      auto it = boards.find(id);
                      return it == boards.end() ? nullptr : it->second;
                  });
    RecordPtr<protoMsg::ReplayData> decoded;
    // Bytes that do not decode as a record end the run here, after the manager has already been
    // given them.
    if (!battle_args::readRecord(engine::ValueList{engine::Value(raw)}, 0, decoded)) return 0;
    replay.OnReplayFrameData(*decoded);
    replay.MatchDataFinish();
    // Two jumps, so a frame stamped later than 1e3 can still come due in the second update.
    now = 1e3;
    replay.Update();
    now = 1e10;
    replay.Update();
    return 0;
}
