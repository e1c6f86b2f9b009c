// Morvek::RpcResponse: the response of a request/response call (id 1001). Decode only; the
// optional result block is decoded by RpcHelper.
#pragma once

#include <cstdint>

#include "net/messages/i_msg.h"
#include "net/messages/rpc_interfaces.h"

namespace Morvek {

class RpcResponse : public IMsg, public API::Network::IRpcResponse {
public:
    static constexpr const char* ClassName = "RpcResponse";

    std::int32_t RpcId() const override { return rpcId_; }
    std::int32_t ResponseCode() const override { return responseCode_; }
    engine::Value Result() const override { return result_; }
    void SetRpcId(std::int32_t v) { rpcId_ = v; }
    void SetResponseCode(std::int32_t v) { responseCode_ = v; }
    void SetResult(engine::Value v) { result_ = std::move(v); }

    void marshal(MMStream& stream) override;  // NotSupportedError
    void unMarshal(MMStream& stream) override;
    void Recycle() {}
    std::string typeName() const override { return "Morvek.RpcResponse"; }

private:
    std::int32_t rpcId_ = 0;
    std::int32_t responseCode_ = 0;
    engine::Value result_;
};

}  // namespace Morvek
