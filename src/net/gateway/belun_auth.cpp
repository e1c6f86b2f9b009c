/*
 * Turns the token from the token source into the handshake request, or into an
 * InvalidCredentialError when there is no source or no token, and recognises the accepting reply.
 */
#include "net/gateway/belun_auth.h"

#include "net/messages/handshake_messages.h"
#include "platform/runtime/errors.h"

namespace Morvek {

void BelunAuth::GetAuthorizedAgreement(Protocol authorized) {
    if (!resolvedToken_) {
        authorized({{}, std::make_exception_ptr(engine::InvalidCredentialError("Token is null"))});
        return;
    }
    // authorized is captured by reference, so the token source must run this callback before it
    // returns; the gateway's source does.
    resolvedToken_([&authorized](const std::shared_ptr<ClientToken>& token) {
        if (!token) {
            authorized({{}, std::make_exception_ptr(engine::InvalidCredentialError("Token is null"))});
            return;
        }
        // Missing text is thrown through the token source, not handed on as an Agreement error.
        if (!token->Token) throw engine::ArgumentNullError("Token text is null");
        auto req = ClientVertifyReq::Generate();
        req->Source = 0;
        req->UID = token->UID;
        req->Token = engine::Bytes(token->Token->begin(), token->Token->end());
        authorized({engine::Value(req), nullptr});
    });
}

BelunAuth::AcceptResults BelunAuth::AcceptAuthorized(const engine::Value& packet) {
    return packet.object<ClientVertifySucceedRet>() ? AcceptResults::Success : AcceptResults::Ignore;
}

}  // namespace Morvek
