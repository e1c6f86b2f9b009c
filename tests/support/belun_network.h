// nettest::BelunNetwork: a network with the gateway's framing and packing (binary, then
// protobuf) over a scripted connector, not yet connected.
#pragma once

#include <memory>

#include "net/messages/binary_packer.h"
#include "net/messages/packer_policy.h"
#include "net/rpc/belun_packer.h"
#include "net/rpc/network.h"
#include "net/transport/belun_fragment.h"
#include "net/transport/channel.h"
#include "support/net_test_util.h"

namespace nettest {

struct BelunNetwork {
    BelunNetwork() {
        auto policy = std::make_shared<Morvek::PackerPolicy>();
        policy->AddPackedPolicy(&Morvek::BinaryPacker::Packed).AddPackedPolicy(&Morvek::ProtobufPacker::Packed);
        policy->AddUnpackedPolicy(&Morvek::BinaryPacker::Unpacked).AddUnpackedPolicy(&Morvek::ProtobufPacker::Unpacked);
        net->SetPlugins(std::make_shared<Morvek::BelunPacker>(policy));
    }

    std::shared_ptr<FakeConnector> socket = std::make_shared<FakeConnector>();
    std::shared_ptr<Morvek::Channel::Channel> channel =
        std::make_shared<Morvek::Channel::Channel>(socket, std::make_shared<Morvek::BelunFragment>(), 3.0f);
    std::shared_ptr<Morvek::Network::Network> net = std::make_shared<Morvek::Network::Network>(channel);
};

}  // namespace nettest
