// Morvek::ClientToken: the login service's reply. Text fields may be absent (null).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace Morvek {

class ClientToken {
public:
    std::uint64_t UID = 0;
    std::optional<std::string> Token;
    std::optional<std::string> LobbyAddr;
    std::int32_t Result = 0;
    std::optional<std::string> ResultMsg;
    bool HB = false;

    // The record read from a reply: null for JSON null; members of the wrong type are a
    // FormatError, a reply that is no object as well; unknown members are skipped.
    static std::shared_ptr<ClientToken> FromJson(const nlohmann::json& reply);
};

}  // namespace Morvek
