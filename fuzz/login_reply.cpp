// The login service's reply and the gateway address it names: parsed as the login does.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "net/gateway/client_token.h"
#include "net/gateway/net_address.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::shared_ptr<Morvek::ClientToken> token;
    try {
        token = Morvek::ClientToken::FromJson(nlohmann::json::parse(text));
    } catch (const std::exception&) {}
    // Only address literals: a host name would start a DNS query.
    if (token && token->LobbyAddr && token->LobbyAddr->find_first_not_of("0123456789.:") == std::string::npos)
        Morvek::Net::ParseAddress(token->LobbyAddr, nullptr, nullptr);
    return 0;
}
