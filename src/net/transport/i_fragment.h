// Morvek::API::Channel::IFragment: the channel's frame codec. Failures come back through `ex`;
// none of the operations throws.
#pragma once

#include <exception>

#include "net/stream/byte_segment.h"

namespace Morvek::API::Channel {

class IFragment {
public:
    virtual ~IFragment() = default;
    // Size of every buffer the channel allocates for frames.
    virtual int MaxPackageSize() const = 0;
    // Total length of the frame at source's start, or 0 while its header is incomplete.
    virtual int Input(ByteSegment source, std::exception_ptr& ex) = 0;
    // Decodes exactly one complete frame; returns the decoded frame.
    virtual ByteSegment Receive(ByteSegment source, std::exception_ptr& ex) = 0;
    // Finishes one outgoing frame in place; returns the bytes to transmit.
    virtual ByteSegment Send(ByteSegment source, std::exception_ptr& ex) = 0;
};

}  // namespace Morvek::API::Channel
