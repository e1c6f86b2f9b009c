// Event center dispatch against the plain std::function calls it wraps, and the queued drain.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "net/event_center.h"

namespace {

using Morvek::EventCenter;
using engine::Value;
using engine::ValueList;

std::int64_t sink = 0;

std::array<std::function<void(std::uint8_t, std::int32_t)>, 4> directHandlers() {
    std::array<std::function<void(std::uint8_t, std::int32_t)>, 4> fns;
    for (auto& f : fns) f = [](std::uint8_t a, std::int32_t b) { benchmark::DoNotOptimize(sink += a + b); };
    return fns;
}

// Nanoseconds per call of four std::function handlers, measured in the same run as the ratio.
double directNanos() {
    auto fns = directHandlers();
    constexpr int kRounds = 1'000'000;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i) {
        std::uint8_t a = static_cast<std::uint8_t>(i);
        for (auto& f : fns) f(a, i);
    }
    auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(t1 - t0).count() / kRounds;
}

void BM_DirectStdFunction4(benchmark::State& state) {
    auto fns = directHandlers();
    std::int32_t i = 0;
    for (auto _ : state) {
        ++i;
        for (auto& f : fns) f(static_cast<std::uint8_t>(i), i);
    }
}
BENCHMARK(BM_DirectStdFunction4);

// Firing builds the argument list each time, as a caller of fire does.
void BM_Fire2Args4Handlers(benchmark::State& state) {
    EventCenter::recordMainThread();
    EventCenter center;
    int owner = 0;
    for (int h = 0; h < 4; ++h)
        center.add("bench", &owner, [](std::uint8_t a, std::int32_t b) { benchmark::DoNotOptimize(sink += a + b); });
    const double baseline = directNanos();
    std::int32_t i = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        ++i;
        center.fire("bench", ValueList{Value(static_cast<std::uint8_t>(i)), Value(i)});
    }
    auto t1 = std::chrono::steady_clock::now();
    double fireNanos = std::chrono::duration<double, std::nano>(t1 - t0).count() / static_cast<double>(state.iterations());
    state.counters["direct_ns"] = baseline;
    state.counters["ratio_vs_std_function"] = fireNanos / baseline;
}
BENCHMARK(BM_Fire2Args4Handlers);

void BM_Process10000Queued(benchmark::State& state) {
    EventCenter::recordMainThread();
    EventCenter center;
    int owner = 0;
    center.add("queued", &owner, [](std::int32_t v) { benchmark::DoNotOptimize(sink += v); });
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 10'000; ++i) center.post("queued", std::make_shared<ValueList>(ValueList{Value(i)}));
        state.ResumeTiming();
        center.process();
    }
    state.SetItemsProcessed(state.iterations() * 10'000);
}
BENCHMARK(BM_Process10000Queued)->Unit(benchmark::kMicrosecond);

}  // namespace
