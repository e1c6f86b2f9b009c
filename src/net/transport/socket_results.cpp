#include "net/transport/socket_results.h"

namespace Morvek {

namespace API::Socket {

std::string toString(SocketStatus status) {
    switch (status) {
        case SocketStatus::Initial: return "Initial";
        case SocketStatus::Connecting: return "Connecting";
        case SocketStatus::Establish: return "Establish";
        case SocketStatus::Closed: return "Closed";
    }
    return std::to_string(static_cast<int>(status));
}

std::string toString(SendResults result) {
    switch (result) {
        case SendResults::Success: return "Success";
        case SendResults::Pending: return "Pending";
        case SendResults::Ignore: return "Ignore";
        case SendResults::Faild: return "Faild";
    }
    return std::to_string(static_cast<int>(result));
}

std::string toString(CloseResults result) {
    switch (result) {
        case CloseResults::Pending: return "Pending";
        case CloseResults::Closed: return "Closed";
        case CloseResults::BeClosed: return "BeClosed";
    }
    return std::to_string(static_cast<int>(result));
}

}  // namespace API::Socket

std::string toString(ConnectResults result) {
    switch (result) {
        case ConnectResults::Success: return "Success";
        case ConnectResults::Faild: return "Faild";
    }
    return std::to_string(static_cast<int>(result));
}

}  // namespace Morvek
