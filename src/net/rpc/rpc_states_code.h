// Call result codes, the HTTP status numbers.
#pragma once

#include <cstdint>

namespace Morvek::API::Network {

enum class RpcStatesCode : std::int32_t {
    Ok = 200,
    Accepted = 202,
    BadRequest = 400,
    Unauthorized = 401,
    Forbidden = 403,
    NotFound = 404,
    RequestTimeout = 408,
    Conflict = 409,
    InternalServerError = 500,
    NotImplemented = 501,
    BadGateway = 502,
    ServiceUnavailable = 503,
    GatewayTimeout = 504,
};

}  // namespace Morvek::API::Network
