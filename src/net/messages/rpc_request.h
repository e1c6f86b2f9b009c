// Morvek::RpcRequest: the request of a request/response call (id 1000). Encode only: the
// arguments are packed by MsgHelper's untyped packer.
#pragma once

#include <cstdint>
#include <string>

#include "net/messages/i_msg.h"
#include "net/messages/rpc_interfaces.h"

namespace Morvek {

class RpcRequest : public IMsg, public API::Network::IRpcRequest {
public:
    static constexpr const char* ClassName = "RpcRequest";

    std::int32_t RpcId() const override { return rpcId_; }
    void SetRpcId(std::int32_t id) { rpcId_ = id; }
    std::string Method;
    engine::ValueList Args;

    // RpcId, Method, then the packed arguments as bytes; "Parameter cannot be packet" when
    // the arguments cannot be packed.
    void marshal(MMStream& stream) override;
    void unMarshal(MMStream& stream) override;  // NotSupportedError
    void Recycle() {}
    std::string typeName() const override { return "Morvek.RpcRequest"; }

private:
    std::int32_t rpcId_ = 0;
};

}  // namespace Morvek
