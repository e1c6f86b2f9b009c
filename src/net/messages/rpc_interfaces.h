// The request and response views of a request/response call. The message classes that
// implement them are engine::Object values as well, so they travel as packets.
#pragma once

#include <cstdint>

#include "platform/runtime/value.h"

namespace Morvek::API::Network {

class IRpcRequest {
public:
    virtual ~IRpcRequest() = default;
    virtual std::int32_t RpcId() const = 0;
};

class IRpcResponse {
public:
    virtual ~IRpcResponse() = default;
    virtual std::int32_t RpcId() const = 0;
    virtual std::int32_t ResponseCode() const = 0;
    // The decoded result, nil when the response carries none.
    virtual engine::Value Result() const = 0;
};

}  // namespace Morvek::API::Network
