#include "net/gateway/base_auth.h"

#include "platform/runtime/errors.h"

namespace Morvek::API::Network {

void BaseAuth::Authorized(AuthSender sender, std::function<void()> success,
                          std::function<void(std::exception_ptr)> faild) {
    auto root = syncRoot_;
    std::lock_guard lock(*root);
    sender_ = std::move(sender);
    success_ = std::move(success);
    faild_ = std::move(faild);
    if (authorizing_.load()) throw engine::InvalidCredentialError("Authentication is in progress");
    authorizing_.store(true);
    authenticated_.store(false);
    authorizingTimestamp_.store(timestamp_.load() + Timeout());
    try {
        GetAuthorizedAgreement([this](const Agreement& p) {
            if (const auto* list = p.Packet.list(); list && !p.Error) {
                for (const auto& item : *list)
                    if (!SendStep({item, nullptr})) break;
                return;
            }
            SendStep(p);
        });
    } catch (...) {
        Fail(std::current_exception());
    }
}

bool BaseAuth::SendStep(const Agreement& p) {
    auto root = syncRoot_;
    std::lock_guard lock(*root);
    if (!authorizing_.load()) return false;
    if (p.Error) {
        Fail(p.Error);
        return false;
    }
    if (p.Packet.isNil()) {
        Succeed();
        return true;
    }
    const auto result = sender_ ? sender_(p.Packet) : Socket::SendResults::Faild;
    if (result == Socket::SendResults::Ignore || result == Socket::SendResults::Faild) {
        Fail(std::make_exception_ptr(engine::InvalidCredentialError("Send Authorized Faild")));
        return false;
    }
    return true;
}

bool BaseAuth::Acceptable(const engine::Value& packet) {
    if (!authenticated_.load()) {
        auto root = syncRoot_;
        std::lock_guard lock(*root);
        if (!authenticated_.load()) {
            if (!authorizing_.load()) throw engine::AuthenticationError("Authentication system is changed");
            Verify(packet);
            return false;
        }
    }
    try {
        return PacketReceiveFilter(packet);
    } catch (...) {
        Fail(std::current_exception());
        return false;
    }
}

void BaseAuth::Verify(const engine::Value& packet) {
    AcceptResults result;
    try {
        result = AcceptAuthorized(packet);
    } catch (...) {
        Fail(std::current_exception());
        return;
    }
    if (result == AcceptResults::Success) Succeed();
    else if (result == AcceptResults::Faild)
        Fail(std::make_exception_ptr(engine::InvalidCredentialError("Authorization failed")));
}

void BaseAuth::Tick(float, float realElapseSeconds) {
    timestamp_.store(timestamp_.load() + realElapseSeconds);
    if (authorizing_.load() && authorizingTimestamp_.load() < timestamp_.load())
        Fail(std::make_exception_ptr(engine::InvalidCredentialError("Authorizing Timeout")));
}

void BaseAuth::Succeed() {
    if (!authorizing_.load()) return;
    auto root = syncRoot_;
    std::lock_guard lock(*root);
    if (!authorizing_.load()) return;
    authenticated_.store(true);
    authorizing_.store(false);
    if (success_) success_();
}

void BaseAuth::Fail(std::exception_ptr ex) {
    if (!authorizing_.load()) return;
    auto root = syncRoot_;
    std::lock_guard lock(*root);
    if (!authorizing_.load()) return;
    authenticated_.store(false);
    authorizing_.store(false);
    if (faild_) faild_(ex);
}

}  // namespace Morvek::API::Network
