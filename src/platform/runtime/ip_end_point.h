// engine::IPEndPoint: a numeric IP address and a port.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

struct IPEndPoint {
    std::string Address;  // numeric, IPv4 or IPv6
    std::uint16_t Port = 0;

    bool operator==(const IPEndPoint&) const = default;
    // "127.0.0.1:80", "[::1]:80"
    std::string toString() const {
        if (Address.find(':') != std::string::npos) return "[" + Address + "]:" + std::to_string(Port);
        return Address + ":" + std::to_string(Port);
    }
};

}  // namespace engine
