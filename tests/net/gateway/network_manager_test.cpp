// The network manager's registry, the network service's "Gateway" kind and packet routing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "net/gateway/network_service.h"
#include "net/gateway/routing.h"
#include "net/messages/handshake_messages.h"
#include "net/messages/msg_service.h"
#include "net/stream/events.h"
#include "support/fake_network.h"
#include "support/net_test_util.h"

namespace {

using namespace Morvek;
using nettest::FakeNetwork;
using nettest::what;

const engine::IPEndPoint kAny{"0.0.0.0", 0};

struct UncataloguedMsg : engine::Object {
    std::string typeName() const override { return "Morvek.UncataloguedMsg"; }
};

template <class E, class F>
std::string errorOf(F&& f) {
    try {
        f();
    } catch (const E& e) {
        return e.what();
    } catch (const std::exception& e) {
        return std::string("wrong kind: ") + e.what();
    }
    return "no error";
}

TEST(NetworkManager, KindNamesAreTrimmedOnlyByMakeAndExtend) {
    auto service = NetworkService::Create();
    auto manager = NetworkService::Instance();
    auto net = manager->Make("  Gateway \t", kAny);
    EXPECT_EQ(net->Name(), "Gateway");
    EXPECT_FALSE(net->Connected());
    EXPECT_TRUE(manager->IsExists("Gateway"));
    EXPECT_FALSE(manager->IsExists(" Gateway"));
    EXPECT_EQ(manager->Get("Gateway"), net);
    EXPECT_EQ((*manager)["Gateway"], net);
    EXPECT_EQ(errorOf<engine::KeyNotFoundError>([&] { manager->Get(" Gateway"); }), "Network [ Gateway] is not exists");
    service->Dispose();
    EXPECT_EQ(NetworkService::Instance(), nullptr);
}

TEST(NetworkManager, ErrorTexts) {
    Network::NetworkManager m;
    auto maker = [](const std::string& name, const engine::IPEndPoint&) { return std::make_shared<FakeNetwork>(name); };
    m.Extend(" Fake ", maker);
    EXPECT_EQ(errorOf<engine::ArgumentError>([&] { m.Extend("Fake", maker); }), "[Fake] is already exists");
    EXPECT_EQ(errorOf<engine::ArgumentNullError>([&] { m.Extend("", maker); }),
              "Param [extend] cannot be null or empty");
    EXPECT_EQ(errorOf<engine::ArgumentNullError>([&] { m.Extend("Other", nullptr); }), "Param [maker] cannot be null");
    EXPECT_EQ(errorOf<engine::ArgumentNullError>([&] { m.Make("Fake", std::nullopt); }),
              "Param [ipEndPoint] cannot be null");
    EXPECT_EQ(errorOf<engine::KeyNotFoundError>([&] { m.Make(" Nope ", kAny); }), "[Nope] is not exists");
    EXPECT_EQ(errorOf<engine::KeyNotFoundError>([&] { m.Release("Nope"); }), "Network [Nope] is not exists");
    EXPECT_EQ(errorOf<engine::ArgumentNullError>([&] { m.Make("", kAny); }), "Param [extend] cannot be null or empty");
}

TEST(NetworkManager, ReleaseDisconnectsReportsAndStopsRouting) {
    auto manager = std::make_shared<Network::NetworkManager>();
    manager->Extend(
        "Fake", [](const std::string& name, const engine::IPEndPoint&) { return std::make_shared<FakeNetwork>(name); });
    auto routing = RoutingService::Create(manager);
    std::vector<std::string> reports;
    manager->OnNetworkCreated().add([&](const Network::NetworkPtr& n) { reports.push_back("created " + n->Name()); });
    manager->OnNetworkDisposed().add([&](const Network::NetworkPtr& n) { reports.push_back("disposed " + n->Name()); });
    auto net = manager->Make("Fake", kAny);
    auto& fake = static_cast<FakeNetwork&>(*net);
    EXPECT_TRUE(routing->Router().IsRegistered(net));
    EXPECT_EQ(fake.OnPacket().size(), 1u);

    manager->Release("Fake");
    EXPECT_THAT(reports, testing::ElementsAre("created Fake", "disposed Fake"));
    ASSERT_EQ(fake.disconnects.size(), 1u);
    EXPECT_EQ(fake.disconnects[0], nullptr);
    EXPECT_FALSE(manager->IsExists("Fake"));
    EXPECT_FALSE(routing->Router().IsRegistered(net));
    EXPECT_EQ(fake.OnPacket().size(), 0u);

    // Dispose: every network disconnected, nothing reported.
    auto again = manager->Make("Fake", kAny);
    reports.clear();
    manager->Dispose();
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(static_cast<FakeNetwork&>(*again).disconnects.size(), 1u);
    EXPECT_FALSE(manager->IsExists("Fake"));
    EXPECT_EQ(errorOf<engine::KeyNotFoundError>([&] { manager->Make("Fake", kAny); }), "[Fake] is not exists");
    routing->Dispose();
}

TEST(Routing, RaisesTheCatalogueNameBeforeLaterSubscribers) {
    MsgService::Create();
    Events::center().recordMainThread();
    auto manager = std::make_shared<Network::NetworkManager>();
    manager->Extend(
        "Fake", [](const std::string& name, const engine::IPEndPoint&) { return std::make_shared<FakeNetwork>(name); });
    auto routing = RoutingService::Create(manager);
    auto net = manager->Make("Fake", kAny);
    std::vector<std::string> order;
    int owner = 0;
    Events::add("Ping", &owner, [&](engine::Value p) { order.push_back(p.object<Ping>() ? "event Ping" : "event ?"); });
    net->OnPacket().add([&](API::Network::INetwork&, const engine::Value& p) {
        order.push_back(p.object<Ping>() ? "packet Ping" : "packet other");
    });
    net->OnPacket()(*net, engine::Value(Ping::Generate()));
    net->OnPacket()(*net, engine::Value(std::make_shared<UncataloguedMsg>()));
    net->OnPacket()(*net, engine::Value(engine::Bytes{1, 2}));
    EXPECT_THAT(order, testing::ElementsAre("event Ping", "packet Ping", "packet other", "packet other"));

    EXPECT_EQ(errorOf<engine::ArgumentError>([&] { routing->Router().Register(net); }),
              "Network [Fake] is alreay register in router");
    Events::remove(&owner);
    routing->Dispose();
    EXPECT_EQ(net->OnPacket().size(), 1u);  // only the test's own handler is left
}

}  // namespace
