// The frame codec's Send and Receive against raw Snappy on the same bytes. Each iteration times
// both, so the "ratio" counter compares them within one run. "allocs_per_frame" counts the heap
// allocations of the codec call, "snappy_allocs_per_frame" those of the raw Snappy call: the
// codec adds none of its own (Snappy's compressor allocates its hash table on every call).
// The largest body Send accepts from a 65,536-byte buffer is 56,141 bytes, so that stands in
// for 56 KiB on the sending side.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>
#include <snappy.h>

#include "allocation_count.h"
#include "net/transport/belun_fragment.h"

namespace {

using bench_alloc::allocations;

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

// Text-like bytes: compressible, but not trivially.
Bytes body(std::size_t n) {
    // The generator is seeded with a constant, so a given n yields the same bytes on every run and
    // BM_Send and BM_Receive work on identical bodies.
    Bytes b(n);
    std::mt19937 rng(42);
    const char* words[] = {"chess ", "board ", "player ", "round ", "buff ", "12 ", "345 ", "move "};
    std::size_t i = 0;
    while (i < n) {
        const char* w = words[rng() % 8];
        // The i < n test cuts the last word short, so the body is exactly n bytes long.
        for (; *w && i < n; ++w) b[i++] = static_cast<std::uint8_t>(*w);
    }
    return b;
}

// Takes totals summed over the whole loop. The ratio is therefore total over total, not a mean of
// per-iteration ratios.
void report(benchmark::State& state, double codecNs, double rawNs, long allocs, long rawAllocs) {
    const double frames = static_cast<double>(state.iterations());
    state.counters["codec_ns"] = codecNs / frames;
    state.counters["snappy_ns"] = rawNs / frames;
    state.counters["ratio"] = rawNs > 0 ? codecNs / rawNs : 0;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / frames;
    state.counters["snappy_allocs_per_frame"] = static_cast<double>(rawAllocs) / frames;
    // range(0) is the uncompressed body size. The loop runs the raw call and the codec call, so
    // the library's byte rate spans both, not the codec alone.
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_Send(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const Bytes plain = body(n);
    Morvek::BelunFragment fragment;
    // RawCompress needs room for Snappy's worst case, which can exceed n, hence
    // MaxCompressedLength for raw.
    Bytes frame(Morvek::Header::MaxPacketSize), raw(snappy::MaxCompressedLength(n));
    Morvek::Header header;
    header.MsgId = 58;
    header.BodyLength = static_cast<int>(n);
    double codecNs = 0, rawNs = 0;
    long allocs = 0, rawAllocs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        // The body is copied in again before each of the two calls, inside both timed spans, so
        // the copy weighs on both sides alike.
        std::memcpy(frame.data() + 6, plain.data(), n);
        std::size_t c = 0;
        // The counter is read right around the call, so only allocations made during it are added.
        const long rawBefore = allocations.load(std::memory_order_relaxed);
        snappy::RawCompress(reinterpret_cast<const char*>(frame.data() + 6), n, reinterpret_cast<char*>(raw.data()),
                            &c);
        rawAllocs += allocations.load(std::memory_order_relaxed) - rawBefore;
        benchmark::DoNotOptimize(c);
        // t1 closes the raw span and opens the codec span. Filling the header is thus part of the
        // codec's time.
        auto t1 = Clock::now();
        std::memcpy(frame.data() + 6, plain.data(), n);
        header.Fill(Morvek::ByteSegment(frame));
        std::exception_ptr ex;
        const long before = allocations.load(std::memory_order_relaxed);
        // The segment covers the 6 header bytes and the body, not the whole buffer: 1,030 bytes
        // for n = 1024.
        auto out = fragment.Send(Morvek::ByteSegment(frame, 0, static_cast<int>(6 + n)), ex);
        allocs += allocations.load(std::memory_order_relaxed) - before;
        benchmark::DoNotOptimize(out);
        auto t2 = Clock::now();
        if (ex) state.SkipWithError("Send failed");
        rawNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        codecNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    report(state, codecNs, rawNs, allocs, rawAllocs);
}

void BM_Receive(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const Bytes plain = body(n);
    std::string compressed;
    snappy::Compress(reinterpret_cast<const char*>(plain.data()), n, &compressed);
    // The incoming frame is built here with Snappy directly, not through Send. Its header carries
    // the compressed size and the Compress flag.
    Bytes wire(6 + compressed.size());
    Morvek::Header header;
    header.MsgId = 58;
    header.Compress = true;
    header.BodyLength = static_cast<int>(compressed.size());
    header.Fill(Morvek::ByteSegment(wire));
    std::memcpy(wire.data() + 6, compressed.data(), compressed.size());

    Morvek::BelunFragment fragment;
    Bytes frame(Morvek::Header::MaxPacketSize), raw(Morvek::Header::MaxPacketSize);
    double codecNs = 0, rawNs = 0;
    long allocs = 0, rawAllocs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        // The whole frame is restored before each call, because the decompressed body overwrites
        // the compressed bytes in place.
        std::memcpy(frame.data(), wire.data(), wire.size());
        const long rawBefore = allocations.load(std::memory_order_relaxed);
        bool ok = snappy::RawUncompress(reinterpret_cast<const char*>(frame.data() + 6), compressed.size(),
                                        reinterpret_cast<char*>(raw.data()));
        rawAllocs += allocations.load(std::memory_order_relaxed) - rawBefore;
        std::memcpy(frame.data() + 6, raw.data(), n);  // the codec copies back into the frame too
        benchmark::DoNotOptimize(ok);
        auto t1 = Clock::now();
        std::memcpy(frame.data(), wire.data(), wire.size());
        std::exception_ptr ex;
        const long before = allocations.load(std::memory_order_relaxed);
        auto out = fragment.Receive(Morvek::ByteSegment(frame, 0, static_cast<int>(wire.size())), ex);
        allocs += allocations.load(std::memory_order_relaxed) - before;
        benchmark::DoNotOptimize(out);
        auto t2 = Clock::now();
        // A good result spans the header plus the restored body, so 16,384 body bytes must give a
        // Count of 16,390.
        if (ex || out.Count != static_cast<int>(6 + n)) state.SkipWithError("Receive failed");
        rawNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        codecNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    report(state, codecNs, rawNs, allocs, rawAllocs);
}

}  // namespace

// Snappy's bound for 56,141 bytes is 32 + 56141 + 9356 = 65,529, or 65,535 with the header. One
// more byte makes it 65,537, past the 65,536-byte buffer.
BENCHMARK(BM_Send)->Arg(1024)->Arg(16 * 1024)->Arg(56141);
// Receiving can use the full 56 KiB: 57,344 + 6 = 57,350 bytes fit in the frame once decompressed.
BENCHMARK(BM_Receive)->Arg(1024)->Arg(16 * 1024)->Arg(56 * 1024);
