// Every fixed binary message decoder: the first byte picks the message class, the rest is its body.
#include <cstdint>
#include <vector>

#include "net/messages/i_msg.h"
#include "net/messages/msg_service.h"
#include "net/messages/msg_type_info.h"
#include "net/stream/mm_stream.h"

// Builds one message object of the chosen class and lets it unmarshal the remaining bytes,
// treating a standard exception as a normal rejection.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Initialised before the list below, so the message service exists by the time the types are
    // collected.
    static const bool ready = (Morvek::MsgService::Create(), true);
    (void)ready;
    static std::vector<const Morvek::MsgTypeInfo*> binary = [] {
        std::vector<const Morvek::MsgTypeInfo*> out;
        // Pointers to the elements are kept for later inputs, so All() must return storage that
        // stays put.
        for (const auto& t : Morvek::MsgTypeInfo::All())
            if (t.ImplementsIMsg) out.push_back(&t);
        return out;
    }();
    if (size == 0) return 0;
    // The modulo keeps the index in range: with 40 types, byte 45 picks entry 5.
    const Morvek::MsgTypeInfo* type = binary[data[0] % binary.size()];
    std::vector<std::uint8_t> body(data + 1, data + size);
    auto msg = type->Construct().object<Morvek::IMsg>();
    Morvek::MMStream stream;
    stream.Reset(body, 0, static_cast<int>(body.size()));
    try {
        msg->unMarshal(stream);
    } catch (const std::exception&) {}
    return 0;
}
