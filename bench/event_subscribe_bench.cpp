// Subscribing N handlers to an engine::Event against pushing the same entries (a token id and
// a std::function) onto a heap-allocated std::vector. Both build and free their list inside the
// timing with the same allocations and take their ids from the same counter; "ratio" is the event's time over the
// vector's, timed in the same iteration. Amortised constant subscription keeps the ratio flat as N grows.
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/runtime/event.h"

namespace {

using Clock = std::chrono::steady_clock;

int sink = 0;

void BM_SubscribeN(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    double ours = 0, base = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            struct Entry {
                engine::HandlerId id;
                std::function<void(int)> fn;
            };
            auto list = std::make_unique<std::vector<Entry>>();
            for (int i = 0; i < n; ++i) list->push_back({engine::HandlerId::token(), [](int v) { sink += v; }});
            benchmark::DoNotOptimize(list->data());
        }
        const auto t1 = Clock::now();
        {
            engine::Event<int> ev;
            for (int i = 0; i < n; ++i) ev.add([](int v) { sink += v; });
            benchmark::DoNotOptimize(&ev);
        }
        const auto t2 = Clock::now();
        base += std::chrono::duration<double>(t1 - t0).count();
        ours += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ns_per_subscribe"] = ours / static_cast<double>(state.iterations()) / n * 1e9;
    state.counters["ns_per_push_back"] = base / static_cast<double>(state.iterations()) / n * 1e9;
    state.counters["ratio"] = base > 0 ? ours / base : 0;
}
BENCHMARK(BM_SubscribeN)->Arg(10)->Arg(1000)->Arg(10000);

}  // namespace
