/*
 * Turns "host:port" text into an endpoint in stages: split at the colons, check the port, resolve
 * the host to an address text, then parse that text once more for its canonical form. The stages
 * report failure by throwing, and ParseAddress catches whatever they throw and passes it to a
 * callback. The port is checked before the host is resolved, so a bad port costs no DNS query.
 * Both callbacks run before ParseAddress returns.
 */
#include "net/gateway/net_address.h"

#include <cctype>
#include <charconv>
#include <vector>

#include <asio/io_context.hpp>
#include <asio/ip/address.hpp>
#include <asio/ip/tcp.hpp>

#include "platform/engine/log.h"
#include "platform/runtime/errors.h"

namespace Morvek {
namespace {

// Empty pieces are kept, so the result has one part more than there are colons: "" gives one empty
// part and "a:" gives "a" and "".
std::vector<std::string> splitColons(const std::string& s) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        const auto p = s.find(':', from);
        parts.push_back(s.substr(from, p == std::string::npos ? std::string::npos : p - from));
        if (p == std::string::npos) return parts;
        from = p + 1;
    }
}

// Parsed as 32 bits so that 70000 is reported as out of range instead of unreadable; a number too
// big for 32 bits, such as 99999999999, fails in from_chars and counts as not a number. The ptr
// test refuses trailing text, as in "80x".
std::uint16_t parsePort(const std::string& text) {
    std::int32_t port = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, port);
    if (text.empty() || ec != std::errc() || ptr != end)
        throw engine::FormatError("ParseAddress port [" + text + "] is not a number");
    if (port < 0 || port > 65535)
        throw engine::ArgumentOutOfRangeError("ParseAddress port [" + text + "] is out of range");
    return static_cast<std::uint16_t>(port);
}

}  // namespace

bool Net::IsHostName(std::string_view name) {
    if (name.empty() || name.size() > 253) return false;
    std::size_t label = 0;
    // Runs one step past the last character so that the end of the text closes the final label
    // just as a dot does.
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '.') {
            // A trailing dot (the root) is allowed; empty labels elsewhere are not.
            if (label == 0 && !(i == name.size() && i > 0 && name[i - 1] == '.')) return false;
            // With label characters counted, name[i - 1] is the label's last and name[i - label]
            // its first: in "ab-.c" at i = 3 they are name[2] and name[0], and the hyphen at 2
            // refuses the name.
            if (label > 63 || (label && (name[i - 1] == '-' || name[i - label] == '-'))) return false;
            label = 0;
            continue;
        }
        // isalnum is undefined for negative values, hence the unsigned cast; the test against 127
        // keeps out letters that a locale might add.
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (!(std::isalnum(c) || c == '-') || c > 127) return false;
        ++label;
    }
    return true;
}

std::string Net::GetIP(const std::string& address) {
    asio::error_code ec;
    // The literal is tried first, so an address given as numbers never reaches the resolver.
    auto literal = asio::ip::make_address(address, ec);
    if (!ec) return literal.to_string();
    if (!IsHostName(address)) throw engine::FormatError("Host [" + address + "] is not a host name");
    asio::io_context io;
    asio::ip::tcp::resolver resolver(io);
    auto results = resolver.resolve(address, "", ec);
    if (ec) throw engine::IOError("Can not resolve host [" + address + "]: " + ec.message());
    if (results.empty()) throw engine::IOError("Host [" + address + "] has no address");
    return results.begin()->endpoint().address().to_string();
}

void IOSIPv6::getIP(const std::string& ip, std::string& address, AddressFamily& addressFamily) {
    engine::Log::info("********get ip******** " + ip);
    asio::error_code ec;
    auto parsed = asio::ip::make_address(ip, ec);
    if (ec) throw engine::FormatError("An invalid IP address was specified: " + ip);
    address = parsed.to_string();
    addressFamily = AddressFamily::InterNetwork;
}

void Net::ParseAddress(const std::optional<std::string>& uri,
                       const std::function<void(const engine::IPEndPoint&)>& success,
                       const std::function<void(std::exception_ptr)>& faild) {
    try {
        if (!uri) throw engine::ArgumentNullError("ParseAddress uri is null");
        const auto parts = splitColons(*uri);
        if (parts.size() < 2) throw engine::FormatError("ParseAddress uri [" + *uri + "] has no port");
        const std::uint16_t port = parsePort(parts[1]);
        std::string address;
        AddressFamily family{};
        IOSIPv6::getIP(GetIP(parts[0]), address, family);
        if (success) success(engine::IPEndPoint{address, port});
    } catch (...) {
        // Since success runs inside the try, one call can run both callbacks. An exception thrown
        // by faild itself goes to the caller.
        if (faild) faild(std::current_exception());
    }
}

}  // namespace Morvek
