// The round's pairings "attacker:defender,..." as the round-board manager reads them.
#include <cstdint>
#include <string>

#include "battle/model/roundboard_manager.h"
#include "net/stream/event_center.h"
#include "platform/engine/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log::Capture quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    // With a null space, the manager has to take the pairings without any entities to look up.
    RoundboardManager manager(nullptr);
    manager.Init();
    // The input's length doubles as the round number: "1:2,3:4" is set up as round 7.
    manager.SetupGameRound(static_cast<std::uint32_t>(size), text);
    manager.Reset();
    manager.Destroy();
    return 0;
}
