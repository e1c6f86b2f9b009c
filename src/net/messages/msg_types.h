// Morvek::MsgTypes: the body encoding of a catalogue entry.
#pragma once

#include <cstdint>

namespace Morvek {

enum class MsgTypes : std::int32_t {
    Binary = 0,    // a hand-written binary message
    Protobuf = 1,  // a protoMsg record
    Raw = 2,       // no type known; the body is opaque
};

}  // namespace Morvek
