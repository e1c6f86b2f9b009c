// 10,000 small frames round-tripped through an echoing loopback peer: connector, channel and
// network (deliveries taken in Tick) against a plain blocking asio client on the same peer.
// Both send in windows of 100 frames and wait for the window's echo; "ratio" compares them
// within one run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include <asio/connect.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>

#include "net/transport/belun_fragment.h"
#include "net/transport/channel.h"
#include "net/rpc/network.h"
#include "net/transport/socket_connector.h"
#include "support/loopback_peer.h"

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;
constexpr int kFrames = 10000;
constexpr int kWindow = 100;
constexpr std::size_t kBody = 16;

// The frame as the packer lays it out (length = body) and as the wire carries it (body + 2).
Bytes frame(bool wire) {
    Bytes f(6 + kBody, 0x5a);
    const std::size_t len = wire ? kBody + 2 : kBody;
    f[0] = static_cast<std::uint8_t>(len);
    f[1] = f[2] = f[3] = 0;
    f[4] = 42;
    f[5] = 0;
    return f;
}

double plainClient(const engine::IPEndPoint& ep) {
    asio::io_context io;
    asio::ip::tcp::socket s(io);
    s.connect({asio::ip::make_address(ep.Address), ep.Port});
    s.set_option(asio::ip::tcp::no_delay(true));
    const Bytes f = frame(true);
    Bytes back(f.size() * kWindow);
    const auto t0 = Clock::now();
    for (int sent = 0; sent < kFrames; sent += kWindow) {
        for (int i = 0; i < kWindow; ++i) asio::write(s, asio::buffer(f));
        asio::read(s, asio::buffer(back));
    }
    const auto t1 = Clock::now();
    return std::chrono::duration<double, std::nano>(t1 - t0).count();
}

double networkClient(const engine::IPEndPoint& ep) {
    auto socket = std::make_shared<Morvek::Socket::TcpConnector>("bench", ep);
    auto channel = std::make_shared<Morvek::Channel::Channel>(socket, std::make_shared<Morvek::BelunFragment>(), 0.0f);
    auto net = std::make_shared<Morvek::Network::Network>(channel);
    int received = 0;
    net->OnPacket().add([&](Morvek::API::Network::INetwork&, const engine::Value&) { ++received; });
    net->Connect(nullptr);
    while (!net->Connected()) std::this_thread::yield();
    const Bytes f = frame(false);
    const auto t0 = Clock::now();
    for (int sent = 0; sent < kFrames; sent += kWindow) {
        for (int i = 0; i < kWindow; ++i) net->Send(f);
        while (received < sent + kWindow) net->Tick(0, 0);
    }
    const auto t1 = Clock::now();
    net->Disconnect(nullptr);
    net->Tick(0, 0);
    return std::chrono::duration<double, std::nano>(t1 - t0).count();
}

void BM_LoopbackRoundTrip(benchmark::State& state) {
    testsupport::LoopbackPeer peer;
    peer.setEcho(true);
    double networkNs = 0, plainNs = 0;
    for (auto _ : state) {
        plainNs += plainClient(peer.endPoint());
        networkNs += networkClient(peer.endPoint());
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["network_ms"] = networkNs / runs / 1e6;
    state.counters["plain_asio_ms"] = plainNs / runs / 1e6;
    state.counters["ratio"] = plainNs > 0 ? networkNs / plainNs : 0;
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_LoopbackRoundTrip)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
