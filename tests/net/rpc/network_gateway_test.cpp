// The network with the gateway's own packer: a request/response call whose result is a binary
// message, as the server sends it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "net/messages/handshake_messages.h"
#include "net/messages/msg_service.h"
#include "net/rpc/belun_packer.h"
#include "net/rpc/network.h"
#include "support/belun_network.h"
#include "support/net_test_util.h"

namespace {

using namespace Morvek;
using Bytes = std::vector<std::uint8_t>;

// Appends the low n bytes of v, lowest first: le(b, 1001, 2) pushes E9 03. n can be at most 4, as
// v has 32 bits and a wider shift is undefined.
void le(Bytes& b, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

TEST(NetworkGateway, ACallCompletesWithTheDecodedResultOfItsResponse) {
    MsgService::Create();
    nettest::BelunNetwork stack;
    auto& socket = stack.socket;
    auto& net = stack.net;
    net->Connect(nullptr);
    socket->last().completeConnect();
    socket->last().inlineSend = true;

    // The counter is raised before it is used, so this call gets id 101. The response below has to
    // carry the same id to find it.
    BelunPacker::rpcIdIncreased = 100;
    std::vector<std::string> got;
    auto handle = net->Rpc("sum", {engine::Value(std::int32_t(1))})
                      .Send<std::shared_ptr<Ping>>(
                          std::function<void(std::shared_ptr<Ping>)>([&](std::shared_ptr<Ping> p) {
                              got.push_back("ping " + std::to_string(p->Id) + " " + std::to_string(p->Timestamp));
                          }),
                          std::function<void(API::Network::RpcStatesCode)>([&](API::Network::RpcStatesCode c) {
                              got.push_back("fail " + std::to_string(static_cast<int>(c)));
                          }));
    ASSERT_NE(handle, nullptr);
    const Bytes sent = socket->last().sent();
    ASSERT_GE(sent.size(), 10u);
    // On the wire come a 3-byte length, a zero byte and a 2-byte message id, so the id sits at 4
    // and 5 and the body starts at 6.
    EXPECT_EQ(sent[4] | sent[5] << 8, 1000);  // RpcRequest
    EXPECT_EQ(sent[6], 101);                  // its id, first in the body

    Bytes body;
    le(body, 101, 4);
    le(body, 200, 4);
    le(body, 71, 2);  // the result: a Ping of 8 bytes
    le(body, 8, 2);
    le(body, 7, 4);
    le(body, 9000, 4);
    Bytes frame;
    // The length counts the message id as well as the body: 4 + 4 + 2 + 2 + 8 = 20 bytes of body
    // give 22.
    le(frame, static_cast<std::uint32_t>(body.size() + 2), 3);
    frame.push_back(0);
    le(frame, 1001, 2);
    frame.insert(frame.end(), body.begin(), body.end());
    socket->last().deliver(frame);
    // Delivering the frame does not run the callbacks; they run in this tick.
    net->Tick(0.1f, 0.1f);
    EXPECT_THAT(got, testing::ElementsAre("ping 7 9000"));
    EXPECT_FALSE(handle->MoveNext());
    EXPECT_EQ(net->PendingRpcCount(), 0u);
}

}  // namespace
