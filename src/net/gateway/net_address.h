// Morvek::Net and Morvek::IOSIPv6: the gateway address "host:port" of a login reply turned into
// an endpoint. A host name is looked up with a blocking DNS query on the calling thread.
#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/ip_end_point.h"

namespace Morvek {

class Net {
public:
    // Every error, one raised by success included, goes to faild. Ports outside 0..65535 are refused.
    static void ParseAddress(const std::optional<std::string>& uri,
                             const std::function<void(const engine::IPEndPoint&)>& success,
                             const std::function<void(std::exception_ptr)>& faild);
    // The canonical text of an address literal, else the first address a DNS lookup gives. A text
    // that is neither a literal nor a host name (IsHostName) is a FormatError, never looked up.
    static std::string GetIP(const std::string& address);
    // Letters, digits and hyphens in dot-separated labels of 1..63, at most 253 in all.
    static bool IsHostName(std::string_view name);
};

enum class AddressFamily : std::int32_t { InterNetwork = 2, InterNetworkV6 = 23 };

class IOSIPv6 {
public:
    // Parses the address text; the family is InterNetwork whatever the address is.
    static void getIP(const std::string& ip, std::string& address, AddressFamily& addressFamily);
};

}  // namespace Morvek
