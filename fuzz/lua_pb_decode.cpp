// "pb" decode of any bytes into one of the known records (picked by the first byte), through the
// real VM: errors must come back as Lua errors, never crash. A decoded record is encoded again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "net/messages/battle_messages.pb.h"
#include "platform/lua/ref.h"
#include "platform/lua/vm.h"

namespace {

const char* const kTypes[] = {
    "protoMsg.ChessData",        "protoMsg.ReplayData",   "protoMsg.FrameData",        "protoMsg.ActionData",
    "protoMsg.CheckerBoardInfo", "protoMsg.ActionCreate", "protoMsg.ActionChangeProp", "protoMsg.ItemContainer",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static protoMsg::ChessData anchor;  // links the generated records into the pool
    static lua::Vm vm;
    static lua::Function decode = [] {
        vm.doString(R"(
            local pb = require 'pb'
            function decodeOnce(name, bytes)
                local ok, t = pcall(pb.decode, name, bytes)
                if ok then
                    local back = pb.decode(name, pb.encode(name, t))
                    assert(type(back) == 'table')
                end
            end
        )");
        return vm.function("decodeOnce");
    }();
    (void)anchor;
    if (size == 0) return 0;
    const char* type = kTypes[data[0] % (sizeof kTypes / sizeof kTypes[0])];
    decode.call<void>(std::string(type), std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    return 0;
}
