// A scripted INetwork for plugin tests: records sends and disconnects, answers with set results.
#pragma once

#include <stdexcept>
#include <vector>

#include "net/rpc/i_network.h"
#include "net/rpc/rpc_launch.h"

namespace nettest {

class FakeNetwork : public Morvek::API::Network::INetwork {
public:
    using SendResults = Morvek::API::Socket::SendResults;

    explicit FakeNetwork(std::string name = "Fake") : name_(std::move(name)) {}

    ConnectingEvent& OnConnecting() override { return connecting_; }
    NetworkEvent& OnConnected() override { return connected_; }
    ErrorEvent& OnClosed() override { return closed_; }
    ErrorEvent& OnReconnecting() override { return reconnecting_; }
    NetworkEvent& OnReconnected() override { return reconnected_; }
    PacketEvent& OnPacket() override { return packet_; }
    ErrorEvent& OnError() override { return error_; }

    std::string Name() const override { return name_; }
    bool Connected() const override { return connected; }
    bool Sendable() const override { return sendable; }
    int Ping() const override { return -1; }
    std::int64_t SentBytes() const override { return sentBytes; }
    std::int64_t ReceiveBytes() const override { return receiveBytes; }

    Morvek::IRpcLaunch& Rpc(std::string, engine::ValueList) override { throw std::logic_error("no rpc"); }
    SendResults Send(const engine::Value& packet) override {
        sent.push_back(packet);
        return sendResult;
    }
    SendResults Send(const std::uint8_t*, int, int, int) override { return sendResult; }
    SendResults Send(const engine::Bytes&) override { return sendResult; }
    SendResults Send(const engine::Bytes&, int) override { return sendResult; }
    void Connect(Morvek::ConnectCallback) override {
        ++connects;
        sentBytes = receiveBytes = 0;
    }
    void Connect(const std::optional<engine::IPEndPoint>&, Morvek::ConnectCallback) override { ++connects; }
    Morvek::API::Socket::CloseResults Disconnect(std::exception_ptr ex) override {
        disconnects.push_back(ex);
        return Morvek::API::Socket::CloseResults::Closed;
    }
    INetwork& SetPlugins(std::shared_ptr<Morvek::IPlugins> p) override {
        plugins.push_back(p);
        return *this;
    }

    bool connected = false;
    bool sendable = false;
    std::int64_t sentBytes = 0;
    std::int64_t receiveBytes = 0;
    SendResults sendResult = SendResults::Success;
    std::vector<engine::Value> sent;
    std::vector<std::exception_ptr> disconnects;
    std::vector<std::shared_ptr<Morvek::IPlugins>> plugins;
    int connects = 0;

private:
    std::string name_;
    ConnectingEvent connecting_;
    NetworkEvent connected_;
    ErrorEvent closed_;
    ErrorEvent reconnecting_;
    NetworkEvent reconnected_;
    PacketEvent packet_;
    ErrorEvent error_;
};

}  // namespace nettest
