// Gateway addresses "host:port" from a login reply. Texts that would reach a DNS lookup are only
// checked as host names, so the fuzzer never queries the network.
#include <cstdint>
#include <string>

#include <asio/ip/address.hpp>

#include "net/gateway/net_address.h"
#include "platform/engine/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log::Capture quiet;
    const std::string uri(reinterpret_cast<const char*>(data), size);
    const std::string host = uri.substr(0, uri.find(':'));
    asio::error_code ec;
    (void)asio::ip::make_address(host, ec);
    if (ec && Morvek::Net::IsHostName(host)) return 0;
    Morvek::Net::ParseAddress(
        uri, [](const engine::IPEndPoint&) {}, [](std::exception_ptr) {});
    return 0;
}
