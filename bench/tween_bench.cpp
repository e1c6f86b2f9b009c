// The tween manager's cost over a plain loop; "ratio" is the manager's time over the loop's, both
// timed in the same iteration. The manager steps 10,000 endless float tweens (quad in-out, one
// second each) by 1/60 s; the loop advances 10,000 clocks by the same delta, wraps them the same
// way, applies the same easing function and writes the same 10,000 floats. Neither allocates
// inside the timing: the difference is the manager's per-tween bookkeeping (liveness check,
// callbacks through std::function, the shared handle).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "platform/engine/world.h"
#include "platform/tween/easing.h"
#include "platform/tween/tween.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kTweens = 10000;
constexpr float kDt = 1.f / 60;
constexpr int kEase = 7;

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void StepFloatTweens(benchmark::State& state) {
    engine::World world;
    auto& manager = engine::tween::TweenManager::current();
    std::vector<float> viaManager(kTweens), viaLoop(kTweens);
    std::vector<double> clocks(kTweens, 0.0);
    std::vector<engine::tween::TweenPtr> keep;
    for (int i = 0; i < kTweens; ++i) {
        float* v = &viaManager[i];
        auto t = engine::tween::tweenFloat([v] { return *v; }, [v](float x) { *v = x; }, 1.f, 1.f, nullptr, 0.f);
        t->setEase(kEase).setLoops(-1);
        keep.push_back(t);
    }
    double managed = 0, plain = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        manager.step(kDt, kDt);
        auto t1 = Clock::now();
        for (int i = 0; i < kTweens; ++i) {
            double& c = clocks[i];
            c += kDt;
            while (c >= 1.0) c -= 1.0;
            viaLoop[i] = 0.f + (1.f - 0.f) * engine::tween::ease(kEase, static_cast<float>(c));
        }
        auto t2 = Clock::now();
        benchmark::DoNotOptimize(viaManager.data());
        benchmark::DoNotOptimize(viaLoop.data());
        managed += seconds(t0, t1);
        plain += seconds(t1, t2);
    }
    state.counters["ratio"] = managed / plain;
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(StepFloatTweens);

}  // namespace
