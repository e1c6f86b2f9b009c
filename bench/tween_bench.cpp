// The tween manager's cost over a plain loop that does the same work; all three timed in the same
// iteration. The manager steps 10,000 endless float tweens (quad in-out, one second each) by
// 1/60 s; the loop advances 10,000 clocks by the same delta, wraps them the same way, applies the
// same easing function and writes each float through a setter held in a std::function, as a
// tween does. "ratio" is the manager's time over that loop's: the manager's per-tween bookkeeping
// (liveness check, the shared handle). The floor writes the floats directly, without the setter
// call; "floor_ratio" is the manager's time over it. None allocates inside the timing.
#include <chrono>
#include <functional>
#include <vector>

#include <benchmark/benchmark.h>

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
    std::vector<float> viaManager(kTweens), viaLoop(kTweens), viaFloor(kTweens);
    std::vector<double> clocks(kTweens, 0.0), floorClocks(kTweens, 0.0);
    std::vector<std::function<void(float)>> setters;
    for (int i = 0; i < kTweens; ++i) {
        float* v = &viaLoop[i];
        setters.emplace_back([v](float x) { *v = x; });
    }
    std::vector<engine::tween::TweenPtr> keep;
    for (int i = 0; i < kTweens; ++i) {
        float* v = &viaManager[i];
        auto t = engine::tween::tweenFloat([v] { return *v; }, [v](float x) { *v = x; }, 1.f, 1.f, nullptr, 0.f);
        t->setEase(kEase).setLoops(-1);
        keep.push_back(t);
    }
    double managed = 0, plain = 0, floor = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        manager.step(kDt, kDt);
        auto t1 = Clock::now();
        for (int i = 0; i < kTweens; ++i) {
            double& c = clocks[i];
            c += kDt;
            while (c >= 1.0) c -= 1.0;
            setters[i](0.f + (1.f - 0.f) * engine::tween::ease(kEase, static_cast<float>(c)));
        }
        auto t2 = Clock::now();
        for (int i = 0; i < kTweens; ++i) {
            double& c = floorClocks[i];
            c += kDt;
            while (c >= 1.0) c -= 1.0;
            viaFloor[i] = 0.f + (1.f - 0.f) * engine::tween::ease(kEase, static_cast<float>(c));
        }
        auto t3 = Clock::now();
        benchmark::DoNotOptimize(viaManager.data());
        benchmark::DoNotOptimize(viaLoop.data());
        benchmark::DoNotOptimize(viaFloor.data());
        managed += seconds(t0, t1);
        plain += seconds(t1, t2);
        floor += seconds(t2, t3);
    }
    state.counters["ratio"] = managed / plain;
    state.counters["floor_ratio"] = managed / floor;
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(StepFloatTweens);

}  // namespace
