// 10,000 small frames round-tripped through an echoing loopback peer: connector, channel and
// network (deliveries taken in Tick) against two plain blocking asio clients on the same peer,
// each sending the same frames in windows of 100 and waiting for the window's echo.
// The natural client is what one would write by hand: it copies the window's frames into one
// buffer, writes it with one call and reads what the kernel has, up to 64 KiB a read, until the
// window is back. The chunked client puts the same bytes on the wire in the connector's chunks
// (the first frame at once, the others through a 1,024-byte buffer written when the next frame
// does not fit and at the end of the window) and reads up to 1,024 bytes at a time.
// The network's main thread sleeps until the window's frames are queued for delivery (woken by
// the network once per received batch), then delivers them with one Tick. "ratio" is the network's time over the
// natural client's, "speed_vs_natural" its inverse, "cpu_ratio" the process CPU time per frame (client, I/O and peer
// threads) of the network over the natural client's, with the process's context switches per window beside them; the
// "chunked_" counters compare with the chunked client. The clients run in rotating order.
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
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "net/rpc/network.h"
#include "net/transport/belun_fragment.h"
#include "net/transport/channel.h"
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

asio::ip::tcp::socket connectTo(asio::io_context& io, const engine::IPEndPoint& ep) {
    asio::ip::tcp::socket s(io);
    s.connect({asio::ip::make_address(ep.Address), ep.Port});
    s.set_option(asio::ip::tcp::no_delay(true));
    return s;
}

Run naturalClient(const engine::IPEndPoint& ep) {
    asio::io_context io;
    asio::ip::tcp::socket s = connectTo(io, ep);
    const Bytes f = frame(true);
    const std::size_t windowBytes = f.size() * kWindow;
    Bytes in(64 * 1024), out;
    out.reserve(windowBytes);
    const Usage u0 = usage();
    const auto t0 = Clock::now();
    for (int sent = 0; sent < kFrames; sent += kWindow) {
        out.clear();
        for (int i = 0; i < kWindow; ++i) out.insert(out.end(), f.begin(), f.end());
        asio::write(s, asio::buffer(out));
        for (std::size_t got = 0; got < windowBytes;) got += s.read_some(asio::buffer(in));
    }
    return finish(t0, Clock::now(), u0);
}

Run chunkedClient(const engine::IPEndPoint& ep) {
    asio::io_context io;
    asio::ip::tcp::socket s = connectTo(io, ep);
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
    // Frames are counted as the channel decodes them; once the network has queued a batch,
    // every frame counted is queued. The main thread blocks until the window is in, as the plain
    // client blocks in its reads (an atomic wait would spin and yield first). Declared before
    // the network, so that they outlive its last event.
    std::atomic<int> decoded{0};
    std::atomic<int> queued{0};
    std::atomic<int> target{kWindow};
    std::mutex mu;
    std::condition_variable windowIn;
    int received = 0;
    auto socket = std::make_shared<Morvek::Socket::TcpConnector>("bench", ep);
    auto channel = std::make_shared<Morvek::Channel::Channel>(socket, std::make_shared<Morvek::BelunFragment>(), 0.0f);
    auto net = std::make_shared<Morvek::Network::Network>(channel);
    net->OnPacket().add([&](Morvek::API::Network::INetwork&, const engine::Value&) { ++received; });
    channel->OnMessage().add([&](Morvek::API::Channel::IChannel&, Morvek::ByteSegment) { decoded.fetch_add(1); });
    net->OnDeliveriesQueued().add([&] {
        const int n = decoded.load();
        queued.store(n);
        if (n < target.load()) return;
        // Through the lock, so that a waiter between its check and its sleep is not missed;
        // notified after it, so that the woken thread does not block on it at once.
        { std::lock_guard lock(mu); }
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
            windowIn.wait(lock, [&] { return queued.load() >= sent + kWindow; });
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
    Run network, natural, chunked;
    int turn = 0;
    for (auto _ : state) {
        auto add = [](Run& total, Run r) {
            total.ns += r.ns;
            total.cpu += r.cpu;
            total.switches += r.switches;
        };
        for (int k = 0; k < 3; ++k) {
            switch ((turn + k) % 3) {
                case 0: add(network, networkClient(peer.endPoint())); break;
                case 1: add(natural, naturalClient(peer.endPoint())); break;
                default: add(chunked, chunkedClient(peer.endPoint())); break;
            }
        }
        ++turn;
    }
    const double runs = static_cast<double>(state.iterations());
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0; };
    state.counters["network_ms"] = network.ns / runs / 1e6;
    state.counters["natural_ms"] = natural.ns / runs / 1e6;
    state.counters["chunked_ms"] = chunked.ns / runs / 1e6;
    state.counters["ratio"] = ratio(network.ns, natural.ns);
    state.counters["speed_vs_natural"] = ratio(natural.ns, network.ns);
    state.counters["chunked_ratio"] = ratio(network.ns, chunked.ns);
    state.counters["network_cpu_us_per_frame"] = network.cpu / runs / kFrames * 1e6;
    state.counters["natural_cpu_us_per_frame"] = natural.cpu / runs / kFrames * 1e6;
    state.counters["chunked_cpu_us_per_frame"] = chunked.cpu / runs / kFrames * 1e6;
    state.counters["cpu_ratio"] = ratio(network.cpu, natural.cpu);
    state.counters["chunked_cpu_ratio"] = ratio(network.cpu, chunked.cpu);
    constexpr double kWindows = kFrames / kWindow;
    state.counters["network_switches_per_window"] = network.switches / runs / kWindows;
    state.counters["natural_switches_per_window"] = natural.switches / runs / kWindows;
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_LoopbackRoundTrip)->Unit(benchmark::kMillisecond)->Iterations(4)->Repetitions(15);

}  // namespace
