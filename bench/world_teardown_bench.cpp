// Tearing down a board of pieces against building it, at 160 to 2,560 pieces. A piece is a card
// object under the board with a model under it and two points under the model (four objects);
// beside the board the world holds as many other root objects (the effects a battle leaves in
// the pool), made before the board. Each iteration builds the board, timed, then destroys it at
// once and frees it with a world step, timed apart. Both sides make or free the same objects
// with their transforms, so "ratio" (teardown over build) stays flat when the teardown is
// linear, and "teardown_us_per_object" shows its cost per object as the board grows.
#include <chrono>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"

namespace {

using Clock = std::chrono::steady_clock;

engine::GameObject* buildBoard(int pieces) {
    engine::GameObject* board = engine::GameObject::create("board");
    for (int i = 0; i < pieces; ++i) {
        engine::GameObject* card = engine::GameObject::create(std::to_string(i));
        card->transform()->setParent(board->transform(), false);
        engine::GameObject* model = engine::GameObject::create("knight");
        model->transform()->setParent(card->transform(), false);
        for (const char* point : {"fx_root", "fx_hurt"})
            engine::GameObject::create(point)->transform()->setParent(model->transform(), false);
    }
    return board;
}

void BM_TearDownBoard(benchmark::State& state) {
    const int pieces = static_cast<int>(state.range(0));
    engine::World world;
    for (int i = 0; i < pieces; ++i) engine::GameObject::create("effect");
    double build = 0, teardown = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        engine::GameObject* board = buildBoard(pieces);
        const auto t1 = Clock::now();
        engine::destroyNow(board);
        world.step(1.0 / 30);
        const auto t2 = Clock::now();
        build += std::chrono::duration<double>(t1 - t0).count();
        teardown += std::chrono::duration<double>(t2 - t1).count();
    }
    const double objects = 4.0 * pieces + 1;
    const double n = static_cast<double>(state.iterations());
    state.counters["build_us_per_object"] = build / n / objects * 1e6;
    state.counters["teardown_us_per_object"] = teardown / n / objects * 1e6;
    state.counters["ratio"] = teardown / build;
}
BENCHMARK(BM_TearDownBoard)->Arg(160)->Arg(640)->Arg(2560)->Unit(benchmark::kMillisecond);

}  // namespace
