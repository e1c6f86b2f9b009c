/*
 * Reads a login reply into a ClientToken, member by member. Absent and null members keep their
 * defaults, while a wrong type or range throws through badMember, so a caller never receives a
 * half-filled record.
 */
#include "net/gateway/client_token.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "platform/runtime/errors.h"

namespace Morvek {
namespace {

[[noreturn]] void badMember(const std::string& name, const char* wanted) {
    throw engine::FormatError("Login reply member [" + name + "] is not " + wanted);
}

// nullopt stands for JSON null; an empty string stays a string.
std::optional<std::string> text(const nlohmann::json& v, const std::string& name) {
    if (v.is_null()) return std::nullopt;
    if (!v.is_string()) badMember(name, "a string");
    return v.get<std::string>();
}

}  // namespace

std::shared_ptr<ClientToken> ClientToken::FromJson(const nlohmann::json& reply) {
    // BelunLogin treats this null as a failed login.
    if (reply.is_null()) return nullptr;
    if (!reply.is_object()) throw engine::FormatError("Login reply is not a JSON object");
    auto t = std::make_shared<ClientToken>();
    for (const auto& [name, v] : reply.items()) {
        if (name == "UID") {
            // The JSON parser stores a non-negative integer as unsigned, so -1 and 5.0 are both
            // refused here.
            if (v.is_number_unsigned()) t->UID = v.get<std::uint64_t>();
            else if (!v.is_null()) badMember(name, "a non-negative integer of up to 64 bits");
        } else if (name == "Token") {
            t->Token = text(v, name);
        } else if (name == "LobbyAddr") {
            t->LobbyAddr = text(v, name);
        } else if (name == "ResultMsg") {
            t->ResultMsg = text(v, name);
        } else if (name == "Result") {
            if (v.is_number_integer()) {
                // is_number_integer holds for signed and unsigned values alike, so the two are
                // split and each is checked against one bound: -2147483649 and 2147483648 are
                // refused, 2147483647 is kept.
                const bool neg = v.is_number_integer() && !v.is_number_unsigned();
                if (neg) {
                    auto n = v.get<std::int64_t>();
                    if (n < std::numeric_limits<std::int32_t>::min()) badMember(name, "a 32-bit integer");
                    t->Result = static_cast<std::int32_t>(n);
                } else {
                    auto n = v.get<std::uint64_t>();
                    if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
                        badMember(name, "a 32-bit integer");
                    t->Result = static_cast<std::int32_t>(n);
                }
            } else if (!v.is_null()) {
                badMember(name, "a 32-bit integer");
            }
        } else if (name == "HB") {
            if (v.is_boolean()) t->HB = v.get<bool>();
            else if (!v.is_null()) badMember(name, "true or false");
        }
    }
    // Result is stored but not judged: BelunLogin counts a record with any Result as a successful
    // login.
    return t;
}

}  // namespace Morvek
