// Event center dispatch at 1, 4, 16 and 256 handlers against two dispatchers that do the same
// work: the argument list boxed in a shared ValueList (the same two allocations), each argument
// checked and unboxed before a typed std::function is called. The minimal dispatcher finds the
// name in a hash map of handle lists and each handle in a hash map of handlers; the plain bus is
// what one writes first, a hash map from name to a vector of std::function over the boxed list.
// "ratio" is fire's time over the plain bus's, "minimal_ratio" over the minimal dispatcher's, all
// timed in the same iteration; the bare calls of four std::functions are context only. The
// queued drain is timed on its own.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>

#include "net/stream/event_center.h"

namespace {

using Clock = std::chrono::steady_clock;
using engine::Value;
using engine::ValueList;
using Morvek::EventCenter;

std::int64_t sink = 0;

void handler(std::uint8_t a, std::int32_t b) { benchmark::DoNotOptimize(sink += a + b); }

class MinimalDispatcher {
public:
    using Handler = std::function<void(std::uint8_t, std::int32_t)>;

    void add(std::string_view name, Handler h) {
        const int handle = next_++;
        handlers_.emplace(handle, [h = std::move(h)](const ValueList& args) {
            if (args.size() != 2) return;
            const auto a = args[0].as<std::uint8_t>();
            const auto b = args[1].as<std::int32_t>();
            h(a, b);
        });
        auto it = names_.find(name);
        if (it == names_.end()) it = names_.emplace(std::string(name), std::vector<int>{}).first;
        it->second.push_back(handle);
    }
    // Out of line, as EventCenter::fire is.
    [[gnu::noinline]] void fire(std::string_view name, ValueList args) {
        const auto boxed = std::make_shared<ValueList>(std::move(args));
        auto it = names_.find(name);
        if (it == names_.end()) return;
        for (int handle : it->second) {
            auto h = handlers_.find(handle);
            if (h != handlers_.end()) h->second(*boxed);
        }
    }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    int next_ = 1;
    std::unordered_map<std::string, std::vector<int>, Hash, std::equal_to<>> names_;
    std::unordered_map<int, std::function<void(const ValueList&)>> handlers_;
};

class PlainBus {
public:
    void add(std::string_view name, std::function<void(std::uint8_t, std::int32_t)> h) {
        auto it = names_.find(name);
        if (it == names_.end())
            it = names_.emplace(std::string(name), std::vector<std::function<void(const ValueList&)>>{}).first;
        it->second.emplace_back([h = std::move(h)](const ValueList& args) {
            if (args.size() != 2) return;
            const auto a = args[0].as<std::uint8_t>();
            const auto b = args[1].as<std::int32_t>();
            h(a, b);
        });
    }
    [[gnu::noinline]] void fire(std::string_view name, ValueList args) {
        const auto boxed = std::make_shared<ValueList>(std::move(args));
        auto it = names_.find(name);
        if (it == names_.end()) return;
        for (auto& h : it->second) h(*boxed);
    }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::vector<std::function<void(const ValueList&)>>, Hash, std::equal_to<>> names_;
};

void BM_DirectStdFunction4(benchmark::State& state) {
    std::array<std::function<void(std::uint8_t, std::int32_t)>, 4> fns;
    for (auto& f : fns) f = handler;
    std::int32_t i = 0;
    for (auto _ : state) {
        ++i;
        for (auto& f : fns) f(static_cast<std::uint8_t>(i), i);
    }
}
BENCHMARK(BM_DirectStdFunction4);

// All build the argument list on each call, as a caller of fire does.
void BM_Fire2Args(benchmark::State& state) {
    EventCenter::recordMainThread();
    EventCenter center;
    MinimalDispatcher minimal;
    PlainBus bus;
    int owner = 0;
    for (int h = 0; h < state.range(0); ++h) {
        center.add("bench", &owner, [](std::uint8_t a, std::int32_t b) { handler(a, b); });
        minimal.add("bench", [](std::uint8_t a, std::int32_t b) { handler(a, b); });
        bus.add("bench", [](std::uint8_t a, std::int32_t b) { handler(a, b); });
    }
    const int batch = std::max<int>(1, 1024 / static_cast<int>(state.range(0)));
    double ours = 0, base = 0, plain = 0;
    std::int32_t i = 0;
    auto args = [&i] { return ValueList{Value(static_cast<std::uint8_t>(i)), Value(i)}; };
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int k = 0; k < batch; ++k, ++i) minimal.fire("bench", args());
        const auto t1 = Clock::now();
        for (int k = 0; k < batch; ++k, ++i) bus.fire("bench", args());
        const auto t2 = Clock::now();
        for (int k = 0; k < batch; ++k, ++i) center.fire("bench", args());
        const auto t3 = Clock::now();
        base += std::chrono::duration<double, std::nano>(t1 - t0).count();
        plain += std::chrono::duration<double, std::nano>(t2 - t1).count();
        ours += std::chrono::duration<double, std::nano>(t3 - t2).count();
    }
    const double fires = static_cast<double>(state.iterations()) * batch;
    state.counters["fire_ns"] = ours / fires;
    state.counters["plain_bus_ns"] = plain / fires;
    state.counters["minimal_ns"] = base / fires;
    state.counters["ratio"] = plain > 0 ? ours / plain : 0;
    state.counters["minimal_ratio"] = base > 0 ? ours / base : 0;
}
BENCHMARK(BM_Fire2Args)->ArgName("handlers")->Arg(1)->Arg(4)->Arg(16)->Arg(256);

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
