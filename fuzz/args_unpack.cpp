// Entity-call argument blocks: unpacked with records kept and decoded, then kept records unpacked.
#include <cstdint>
#include <vector>

#include "net/messages/msg_helper.h"
#include "net/messages/msg_service.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A static initializer runs once per process, so the two message ids are registered before the
    // first input and not again for later ones.
    static const bool ready = [] {
        Morvek::MsgService::Create();
        Morvek::MsgService::manager()->AddMsgDefined(2000, "ReplayData");
        Morvek::MsgService::manager()->AddMsgDefined(2001, "ActionCreate");
        return true;
    }();
    (void)ready;
    engine::Bytes buf(data, data + size);
    for (bool reserved : {true, false}) {
        // Declared outside the try, so whatever a failed unpack left in it is still walked below.
        engine::ValueList args;
        try {
            Morvek::MsgHelper::ArgsUnpack(buf, args, reserved);
        } catch (const std::exception&) {}
        for (const engine::Value& v : args) {
            // Null for values that are not kept records, which are skipped.
            if (auto raw = v.object<Morvek::RawProto>()) {
                try {
                    Morvek::MsgHelper::UnpackProto(*raw);
                } catch (const std::exception&) {}
            }
        }
    }
    return 0;
}
