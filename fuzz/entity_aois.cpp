// EntityAOIS batches: decoded as the message, then applied twice to a space with a main role
// (duplicate enters, leaves of unknown ids), then the space is left.
#include <cstdint>
#include <exception>
#include <memory>

#include "foundation/tdebug.h"
#include "net/messages/entity_messages.h"
#include "net/space/space.h"
#include "net/stream/mm_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        TDebug::initTDebugMode(0);
        return true;
    }();
    (void)quiet;
    engine::Bytes body(data, data + size);
    auto msg = std::make_shared<Morvek::EntityAOIS>();
    try {
        Morvek::MMStream s(body);
        msg->unMarshal(s);
    } catch (const std::exception&) {
        return 0;
    }
    Morvek::Space space;
    auto main = std::make_shared<Morvek::MainEntityGenerate>();
    main->entityID = 1;
    space.onMainEntityGenerate(main);
    for (int pass = 0; pass < 2; ++pass) {
        try {
            space.onEntityAOIS(msg);
        } catch (const std::exception&) {}
    }
    space.leaveSpace();
    return 0;
}
