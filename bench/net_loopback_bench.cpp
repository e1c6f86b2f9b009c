// 10,000 small frames round-tripped through an echoing loopback peer: connector, channel and
// network (deliveries taken in Tick) against a plain blocking asio client on the same peer.
// Both take each frame in a call of its own, in windows of 100 frames, and put the same bytes on
// the wire in the same chunks: the connector queues frames while a send is in flight and sends
// up to 1,024 bytes at a time, so the plain client writes the window's first frame at once and
// copies the others into a 1,024-byte buffer that it writes when the next frame does not fit and
// at the end of the window (the peer then echoes the same segments to both). Both wait for the window's echo: the plain client in blocking
// reads of up to 1,024 bytes, the connector's receive size; the network's main thread sleeps
// until the channel has decoded the window's frames, then delivers them with one Tick.
// "ratio" is the network's time over the plain client's, "speed_vs_plain" its inverse, and
// "cpu_ratio" the process CPU time per frame (client, I/O and peer threads) of the network over
// the plain client's, with the process's context switches per window beside it; the two clients
// run in alternating order.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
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
constexpr std::size_t kChunk = 1024;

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

struct Usage {
    double cpu = 0;
    double switches = 0;
};

Usage usage() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return {static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
                static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6,
            static_cast<double>(u.ru_nvcsw + u.ru_nivcsw)};
}

struct Run {
    double ns = 0;
    double cpu = 0;
    double switches = 0;
};

Run finish(Clock::time_point t0, Clock::time_point t1, const Usage& u0) {
    const Usage u1 = usage();
    return {std::chrono::duration<double, std::nano>(t1 - t0).count(), u1.cpu - u0.cpu, u1.switches - u0.switches};
}

Run plainClient(const engine::IPEndPoint& ep) {
    asio::io_context io;
    asio::ip::tcp::socket s(io);
    s.connect({asio::ip::make_address(ep.Address), ep.Port});
    s.set_option(asio::ip::tcp::no_delay(true));
    const Bytes f = frame(true);
    const std::size_t windowBytes = f.size() * kWindow;
    Bytes chunk(kChunk), out(kChunk);
    std::size_t pending = 0;
    const auto flush = [&] {
        asio::write(s, asio::buffer(out.data(), pending));
        pending = 0;
    };
    const Usage u0 = usage();
    const auto t0 = Clock::now();
    for (int sent = 0; sent < kFrames; sent += kWindow) {
        for (int i = 0; i < kWindow; ++i) {
            if (pending + f.size() > out.size()) flush();
            std::copy(f.begin(), f.end(), out.begin() + static_cast<std::ptrdiff_t>(pending));
            pending += f.size();
            if (i == 0) flush();
        }
        flush();
        for (std::size_t got = 0; got < windowBytes;) got += s.read_some(asio::buffer(chunk));
    }
    return finish(t0, Clock::now(), u0);
}

Run networkClient(const engine::IPEndPoint& ep) {
    auto socket = std::make_shared<Morvek::Socket::TcpConnector>("bench", ep);
    auto channel = std::make_shared<Morvek::Channel::Channel>(socket, std::make_shared<Morvek::BelunFragment>(), 0.0f);
    auto net = std::make_shared<Morvek::Network::Network>(channel);
    int received = 0;
    net->OnPacket().add([&](Morvek::API::Network::INetwork&, const engine::Value&) { ++received; });
    // Subscribed after the network: a frame counted here is already queued for delivery. The
    // main thread blocks until the window is in, as the plain client blocks in its reads (an
    // atomic wait would spin and yield first).
    std::atomic<int> decoded{0};
    std::atomic<int> target{kWindow};
    std::mutex mu;
    std::condition_variable windowIn;
    channel->OnMessage().add([&](Morvek::API::Channel::IChannel&, Morvek::ByteSegment) {
        if (decoded.fetch_add(1) + 1 < target.load()) return;
        std::lock_guard lock(mu);
        windowIn.notify_one();
    });
    net->Connect(nullptr);
    while (!net->Connected()) std::this_thread::sleep_for(std::chrono::microseconds(100));
    const Bytes f = frame(false);
    const Usage u0 = usage();
    const auto t0 = Clock::now();
    for (int sent = 0; sent < kFrames; sent += kWindow) {
        target = sent + kWindow;
        for (int i = 0; i < kWindow; ++i) net->Send(f);
        {
            std::unique_lock lock(mu);
            windowIn.wait(lock, [&] { return decoded.load() >= sent + kWindow; });
        }
        net->Tick(0, 0);
    }
    const Run run = finish(t0, Clock::now(), u0);
    if (received != kFrames) throw std::runtime_error("frames lost");
    net->Disconnect(nullptr);
    net->Tick(0, 0);
    return run;
}

void BM_LoopbackRoundTrip(benchmark::State& state) {
    testsupport::LoopbackPeer peer;
    peer.setEcho(true);
    Run network, plain;
    bool plainFirst = true;
    for (auto _ : state) {
        auto add = [](Run& total, Run r) {
            total.ns += r.ns;
            total.cpu += r.cpu;
            total.switches += r.switches;
        };
        if (plainFirst) {
            add(plain, plainClient(peer.endPoint()));
            add(network, networkClient(peer.endPoint()));
        } else {
            add(network, networkClient(peer.endPoint()));
            add(plain, plainClient(peer.endPoint()));
        }
        plainFirst = !plainFirst;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["network_ms"] = network.ns / runs / 1e6;
    state.counters["plain_asio_ms"] = plain.ns / runs / 1e6;
    state.counters["ratio"] = plain.ns > 0 ? network.ns / plain.ns : 0;
    state.counters["speed_vs_plain"] = network.ns > 0 ? plain.ns / network.ns : 0;
    state.counters["network_cpu_us_per_frame"] = network.cpu / runs / kFrames * 1e6;
    state.counters["plain_cpu_us_per_frame"] = plain.cpu / runs / kFrames * 1e6;
    state.counters["cpu_ratio"] = plain.cpu > 0 ? network.cpu / plain.cpu : 0;
    constexpr double kWindows = kFrames / kWindow;
    state.counters["network_switches_per_window"] = network.switches / runs / kWindows;
    state.counters["plain_switches_per_window"] = plain.switches / runs / kWindows;
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_LoopbackRoundTrip)->Unit(benchmark::kMillisecond)->Iterations(4)->Repetitions(15);

}  // namespace
