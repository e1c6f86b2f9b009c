// The gateway's networks and plugin refresh, and the facade's checks, login flow and disposal.
#include "net/gateway/belun_gateway.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "net/gateway/base_auth.h"
#include "net/gateway/belun_heart_beat.h"
#include "net/gateway/network_service.h"
#include "support/belun_test_util.h"

namespace {

using namespace Morvek;
using nettest::what;
using testing::ElementsAre;

// Records what each refresh installs.
class RecordingGateway : public BelunGateway {
public:
    using BelunGateway::BelunGateway;
    // Holds what the base class chose on each refresh, oldest first. The override still delegates,
    // so the gateway runs with the real plugin and a test can compare entries by position.
    std::vector<std::shared_ptr<API::Network::IHeartBeat>> heartBeats;
    int auths = 0;
    std::shared_ptr<API::Network::IAuth> GetNetworkAuth(ChannelTypes type,
                                                        const std::shared_ptr<ClientToken>& token) override {
        ++auths;
        return BelunGateway::GetNetworkAuth(type, token);
    }
    std::shared_ptr<API::Network::IHeartBeat> GetNetworkHeartBeat(ChannelTypes type,
                                                                  const std::shared_ptr<ClientToken>& token) override {
        heartBeats.push_back(BelunGateway::GetNetworkHeartBeat(type, token));
        return heartBeats.back();
    }
};

class GatewayTest : public ::testing::Test {
protected:
    // Declared before the gateway on purpose: members are built in declaration order, and the
    // gateway's initializer reads the instance that Create() sets up. Swapping the two would hand
    // it whatever Instance() returned before.
    std::shared_ptr<NetworkService> service = NetworkService::Create();
    RecordingGateway gateway{NetworkService::Instance()};
    ~GatewayTest() override {
        // The gateway goes first because it was built on the service; the service must still be
        // there while the gateway shuts down.
        gateway.Dispose();
        service->Dispose();
    }
};

TEST_F(GatewayTest, OneUnconnectedGatewayNetwork) {
    auto manager = NetworkService::Instance();
    EXPECT_TRUE(manager->IsExists("Gateway"));
    auto net = gateway.Get(ChannelTypes::Gateway);
    EXPECT_EQ(net, manager->Get("Gateway"));
    EXPECT_EQ(net->Name(), "Gateway");
    EXPECT_FALSE(net->Connected());
    EXPECT_EQ(BelunGateway::PlaceholderEndPoint(), (engine::IPEndPoint{"0.0.0.0", 0}));
    EXPECT_EQ(gateway.Focus(), ChannelTypes::Unknow);
    EXPECT_EQ(gateway.Ping(), -1);
    EXPECT_EQ(gateway.TotalSentBytes(), 0);
    EXPECT_EQ(gateway.NetworkToTypes(nullptr), ChannelTypes::Unknow);
    // Max and Unknow are named enumerators that are no usable channel, and -3 is no enumerator's
    // intended value, so both ends of the range are covered. The message must carry the channel as
    // toString renders it.
    for (auto bad : {ChannelTypes::Max, ChannelTypes::Unknow, static_cast<ChannelTypes>(-3)}) {
        try {
            gateway.Get(bad);
            ADD_FAILURE() << "no error";
        } catch (const engine::ArgumentError& e) {
            EXPECT_EQ(e.what(), "Invalid channel type [" + toString(bad) + "]");
        }
    }
    EXPECT_THROW(BelunGateway(nullptr), engine::ArgumentNullError);
}

TEST_F(GatewayTest, TheSameTokenRefreshesOnceAndHbChoosesTheHeartBeat) {
    auto token = std::make_shared<ClientToken>();
    token->HB = false;
    gateway.SetToken(token);
    // Setting the pointer that is already current does nothing: auths stays at 1 and no second
    // heartbeat is recorded.
    gateway.SetToken(token);
    EXPECT_EQ(gateway.auths, 1);
    ASSERT_EQ(gateway.heartBeats.size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<API::Network::NullHeartBeat>(gateway.heartBeats[0]));

    auto withHb = std::make_shared<ClientToken>();
    withHb->HB = true;
    gateway.SetToken(withHb);
    // A different token object does refresh, so the list grows from one entry to two, and HB true
    // turns the null heartbeat into the real one.
    ASSERT_EQ(gateway.heartBeats.size(), 2u);
    auto hb = std::dynamic_pointer_cast<BelunHeartBeat>(gateway.heartBeats[1]);
    ASSERT_TRUE(hb);
    EXPECT_EQ(hb->MaxDissconnectMinute, 3);
    EXPECT_EQ(hb->MaxDissconnectCycle, 30.0f);
    EXPECT_EQ(gateway.Token(), withHb);

    // A policy in the chain wins, but not over HB false.
    auto mine = std::make_shared<API::Network::NullHeartBeat>();
    gateway.AddHeartBeatPolicy([mine](ChannelTypes, const auto&) { return mine; });
    // TokenRefresh is called directly because SetToken would skip a token that is already current.
    // The refresh runs again and picks up the policy added just before.
    gateway.TokenRefresh(withHb);
    EXPECT_EQ(gateway.heartBeats.back(), mine);
    gateway.TokenRefresh(token);
    EXPECT_NE(gateway.heartBeats.back(), mine);
}

TEST(Belun, ChecksBeforeLogin) {
    nettest::BelunWorld w;
    auto& b = *w.belun;
    EXPECT_EQ(b.Focus(), ChannelTypes::Unknow);
    // Unknow is the largest 32-bit signed value, so it must not be used as an index or
    // incremented.
    EXPECT_EQ(static_cast<std::int32_t>(b.Focus()), 2147483647);
    EXPECT_EQ(b.Ping(), -1);
    EXPECT_EQ(b.Master(), ChannelTypes::Gateway);
    EXPECT_FALSE(b.IsLoggedIn());
    EXPECT_EQ(b.Token(), nullptr);
    EXPECT_EQ(b.Send(engine::Value(engine::Bytes{1})), API::Socket::SendResults::Faild);
    EXPECT_EQ(b.Send(engine::Bytes{1, 2}, 0, 2), API::Socket::SendResults::Faild);
    EXPECT_TRUE(b.Logout(nullptr));
    // Turns a call into the text of its UnauthorizedAccessError, or "no error" when it returns
    // normally. An exception of another type passes through and fails the test.
    auto message = [](auto&& f) {
        try {
            f();
        } catch (const engine::UnauthorizedAccessError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    const engine::IPEndPoint ep{"127.0.0.1", 1};
    EXPECT_EQ(message([&] { b.Connect(ChannelTypes::Gateway, ep, nullptr); }),
              "The Master channel(Gateway) is automatically run , Unable to manually control");
    // Nobody is logged in here, yet the master channel gets its own message: that check comes
    // before the login check.
    EXPECT_EQ(message([&] { b.Disconnect(ChannelTypes::Gateway, nullptr); }),
              "The Master channel(Gateway) is automatically run , Unable to manually control");
    // For channels other than the master the login check comes first, so even Max and Unknow give
    // the login message and not the invalid channel error.
    EXPECT_EQ(message([&] { b.Connect(ChannelTypes::Max, ep, nullptr); }), "Please login first");
    EXPECT_EQ(message([&] { b.Disconnect(ChannelTypes::Unknow, nullptr); }), "Please login first");

    // SetMaster accepts Max without complaint; the error surfaces later, when Rpc has to use the
    // master channel.
    b.SetMaster(ChannelTypes::Max);
    EXPECT_THROW(b.Rpc("m", {}), engine::ArgumentError);
    b.SetMaster(ChannelTypes::Gateway);
}

TEST(Belun, AnUnusableGatewayAddressFailsTheLoginAndLeavesItIdle) {
    nettest::BelunWorld w;
    // The HTTP reply itself arrives, but its port is no number. The login must then end in the
    // failure callback and not in an exception out of Login or a step.
    w.replyWithGateway("127.0.0.1:notaport");
    w.belun->Login(w.server.url(), "u", "p", "c", std::nullopt);
    ASSERT_TRUE(w.stepUntil([&] { return !w.failures.empty(); }));
    try {
        std::rethrow_exception(w.failures[0]);
    } catch (const HttpRequestException& e) {
        EXPECT_EQ(e.StatusCode, HttpStatusCode::InternalServerError);
    }
    EXPECT_TRUE(w.log.contains("TriggerLoginFaild OnLoginFaild11111:"));
    EXPECT_TRUE(w.log.contains("TriggerLoginFaild OnLoginFaild2222:"));
    EXPECT_FALSE(w.belun->IsLoggedIn());
    EXPECT_EQ(w.belun->LoginLauncher().States(), (BelunLogin<ClientToken>::NotLogged));
    // A second attempt shows that the failure left no half-open login behind. Two requests on the
    // server prove that it really went out again.
    w.belun->Login(w.server.url(), "u", "p", "c", std::nullopt);
    ASSERT_TRUE(w.stepUntil([&] { return w.failures.size() == 2; }));
    EXPECT_EQ(w.server.requestCount(), 2);
}

TEST(Belun, TheMasterClosingBeforeItConnectedReportsFailureLogoutClosed) {
    nettest::BelunWorld w;
    int port;
    {
        testsupport::GatewayPeer gone;  // a port nobody listens on any more
        // The port is read while the peer is alive; the end of the block destroys the peer and
        // frees the port, so the later connect finds no listener.
        port = gone.endPoint().Port;
    }
    w.replyWithGateway("127.0.0.1:" + std::to_string(port));
    w.belun->Login(w.server.url(), "u", "p", "c", std::nullopt);
    ASSERT_TRUE(w.stepUntil([&] { return w.has("closed Gateway " + what(nullptr)) || !w.failures.empty(); }));
    // The first wait can already end at the login failure, before the logout and close lines are
    // written. This one waits for all four, and the exact size check then rules out extra events.
    ASSERT_TRUE(w.stepUntil([&] { return w.trace.size() >= 4; }));
    ASSERT_EQ(w.trace.size(), 4u) << testing::PrintToString(w.trace);
    EXPECT_EQ(w.trace[0], "connecting Gateway");
    EXPECT_THAT(w.trace[1], testing::StartsWith("loginFaild "));
    EXPECT_THAT(w.trace[2], testing::StartsWith("logout "));
    EXPECT_THAT(w.trace[3], testing::StartsWith("closed Gateway "));
    // The prefixes "loginFaild " and "logout " are 11 and 7 characters long, so the two substrings
    // are what follows them.
    EXPECT_EQ(w.trace[1].substr(11), w.trace[2].substr(7));  // the reason's message in both
    EXPECT_FALSE(w.belun->IsLoggedIn());
    EXPECT_EQ(w.belun->Token(), nullptr);
}

// A base whose first disposal fails.
class FailingBase : public BaseBelun {
public:
    std::vector<std::string> done;
    FailingBase() {
        // The throwing entry goes to the front and the recording one to the back, with the base's
        // own disposals between them. Stopping at the first error would leave out both the network
        // service and "last".
        disposes.insert(disposes.begin(), [] { throw engine::IOError("first fails"); });
        disposes.push_back([this] { done.push_back("last"); });
    }
};

TEST(Belun, DisposeDisposesEveryPartEvenWhenOneFails) {
    FailingBase base;
    EXPECT_NE(NetworkService::Instance(), nullptr);
    try {
        // The error is kept until every disposal has run and then leaves Dispose, so the caller
        // still learns of it.
        base.Dispose();
        ADD_FAILURE() << "no error";
    } catch (const engine::IOError& e) {
        EXPECT_STREQ(e.what(), "first fails");
    }
    EXPECT_EQ(NetworkService::Instance(), nullptr);  // the network service was disposed after the failure
    EXPECT_THAT(base.done, ElementsAre("last"));
}

}  // namespace
