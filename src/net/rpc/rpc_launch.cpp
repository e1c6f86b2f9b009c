/*
 * Holds the method, parameters, states and time-out of the next call; Reset arms it and Prepare
 * turns it into a request once.
 */
#include "net/rpc/rpc_launch.h"

namespace Morvek {

RpcLaunch::RpcLaunch(std::shared_ptr<API::Network::IPacker> packer, Sender sender)
    : packer_(std::move(packer)), sender_(std::move(sender)) {}

IRpcLaunch& RpcLaunch::Reset(std::string method, engine::ValueList userParams) {
    sendable_ = true;
    method_ = std::move(method);
    userParams_ = std::move(userParams);
    states_ = engine::Value();
    timeout_ = 0;
    return *this;
}

IRpcLaunch& RpcLaunch::SetStates(engine::Value states) {
    states_ = std::move(states);
    return *this;
}

IRpcLaunch& RpcLaunch::SetTimeout(float timeout) {
    timeout_ = timeout;
    return *this;
}

std::optional<std::shared_ptr<API::Network::IRpcRequest>> RpcLaunch::Prepare() {
    if (!sendable_) return std::nullopt;
    // Cleared before the packer runs, so the launch counts as spent even when Rpc returns null or
    // throws.
    sendable_ = false;
    return packer_->Rpc(method_, userParams_);
}

}  // namespace Morvek
