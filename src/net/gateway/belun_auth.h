// Morvek::BelunAuth: the gateway's login handshake. Sends ClientVertifyReq with the token's UID
// and token text; a ClientVertifySucceedRet accepts, anything else is ignored (a refusal thus
// ends at the base's time-out).
#pragma once

#include <functional>
#include <memory>

#include "net/gateway/base_auth.h"
#include "net/gateway/client_token.h"

namespace Morvek {

class BelunAuth final : public API::Network::BaseAuth {
public:
    using TokenSource = std::function<void(const std::function<void(const std::shared_ptr<ClientToken>&)>&)>;
    explicit BelunAuth(TokenSource resolvedToken) : resolvedToken_(std::move(resolvedToken)) {}

protected:
    void GetAuthorizedAgreement(Protocol authorized) override;
    AcceptResults AcceptAuthorized(const engine::Value& packet) override;

private:
    TokenSource resolvedToken_;
};

}  // namespace Morvek
