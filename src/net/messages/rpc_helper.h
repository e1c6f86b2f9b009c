// Morvek::RpcHelper: decodes the optional result block of a request/response call's response
// (a binary message or a protocol record). Each thread has its own policy.
#pragma once

#include "platform/runtime/value.h"

namespace Morvek {

class MMStream;

class RpcHelper {
public:
    // Nil when the stream is at the end of the body; otherwise a uint16 message id, a uint16
    // byte count and that many bytes decoded as the message the id names.
    static engine::Value UnpackResponseResult(MMStream& stream);
};

}  // namespace Morvek
