// Results of connecting, sending and closing at every level of the networking framework.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

namespace Morvek {

enum class ConnectResults : std::int32_t { Success = 1, Faild = 2 };

// The result of a connect attempt, with the error that ended it (null on success).
using ConnectCallback = std::function<void(ConnectResults, std::exception_ptr)>;

namespace API::Socket {

enum class SocketStatus : std::int32_t { Initial = 1, Connecting = 2, Establish = 3, Closed = 4 };
enum class SendResults : std::int32_t { Success = 0, Pending = 1, Ignore = 2, Faild = 3 };
enum class CloseResults : std::int32_t { Pending = 0, Closed = 1, BeClosed = 2 };

// Enumeration names, the text form used in messages.
std::string toString(SocketStatus status);
std::string toString(SendResults result);
std::string toString(CloseResults result);

}  // namespace API::Socket

std::string toString(ConnectResults result);

}  // namespace Morvek
