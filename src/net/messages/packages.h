// What the packer policy's filters receive: an outgoing message with the window to write its
// body into, or a received body.
#pragma once

#include <memory>

#include "net/messages/i_msg_info.h"
#include "net/stream/byte_segment.h"
#include "platform/runtime/value.h"

namespace Morvek {

struct SentPackage {
    std::shared_ptr<IMsgInfo> MsgInfo;
    engine::Value Packet;
    ByteSegment SentBuffer;
};

struct ReceivePackage {
    std::shared_ptr<IMsgInfo> MsgInfo;
    ByteSegment Body;
};

}  // namespace Morvek
