// getTableItem<T>(id) on a hit against a raw unordered_map find over the same rows. Both read
// one field of the row found and neither allocates. The "ratio" counter is the lookup's time over
// the raw find's, both timed in the same iteration.
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/engine/log.h"
#include "resources/table_index.h"
#include "resources/table_schemas.h"

namespace {

constexpr int kRows = 2000;
constexpr int kBatch = 4096;

// One data set for all three benchmarks. The constructor serializes generated rows, loads them
// into the index, then builds the plain map and the list of ids to look up.
struct Fixture {
    TableIndex index;
    // Borrowed pointers to the rows the index holds, so they are usable only while the index keeps
    // its table.
    std::unordered_map<std::uint32_t, const cfg::Chess::Chess_item*> raw;
    std::vector<std::uint32_t> ids;

    Fixture() {
        cfg::Chess::tb tb;
        for (int i = 0; i < kRows; ++i) {
            auto* row = tb.add_chess();
            // Ids run from 1000 to 14993 in steps of 7, so they are sparse and an id is not a
            // row's position.
            row->set_id(static_cast<std::uint32_t>(1000 + i * 7));
            row->set_hp(static_cast<std::uint32_t>(i));
        }
        std::string bytes = tb.SerializeAsString();
        index.loadData("chess", {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
        // Taking the rows from the loaded table, not from tb, makes both lookups end at the same
        // objects and outlives tb, which dies with this constructor.
        for (const auto& [id, row] : index.getTableByTableItem<cfg::Chess::Chess_item>()->table())
            raw.emplace(id, static_cast<const cfg::Chess::Chess_item*>(row));
        std::mt19937 gen(7);
        // The same formula as the row ids, so each lookup hits: a draw of 3 gives 1021, the id of
        // row 3. The loops dereference results unchecked and rely on this. The fixed seed repeats
        // the same order on every run.
        for (int i = 0; i < kBatch; ++i) ids.push_back(1000 + static_cast<std::uint32_t>(gen() % kRows) * 7);
    }
    // Built on the first call, which each benchmark makes before its timed loop.
    static Fixture& get() {
        static Fixture f;
        return f;
    }
};

void BM_RawUnorderedMapFind(benchmark::State& state) {
    auto& f = Fixture::get();
    for (auto _ : state)
        for (std::uint32_t id : f.ids) benchmark::DoNotOptimize(f.raw.find(id)->second->hp());
    // One iteration is a whole batch, so the reported rate counts single lookups.
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_RawUnorderedMapFind);

void BM_GetTableItem(benchmark::State& state) {
    auto& f = Fixture::get();
    for (auto _ : state)
        for (std::uint32_t id : f.ids) benchmark::DoNotOptimize(f.index.getTableItem<cfg::Chess::Chess_item>(id)->hp());
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_GetTableItem);

void BM_GetTableItemVsRawFind(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    auto& f = Fixture::get();
    double ours = 0, base = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (std::uint32_t id : f.ids) benchmark::DoNotOptimize(f.raw.find(id)->second->hp());
        auto t1 = Clock::now();
        for (std::uint32_t id : f.ids) benchmark::DoNotOptimize(f.index.getTableItem<cfg::Chess::Chess_item>(id)->hp());
        auto t2 = Clock::now();
        base += std::chrono::duration<double>(t1 - t0).count();
        ours += std::chrono::duration<double>(t2 - t1).count();
    }
    double n = static_cast<double>(state.iterations()) * kBatch;
    // Seconds over all lookups, scaled to nanoseconds: one batch in 40.96 microseconds gives 10
    // ns.
    state.counters["ns_per_lookup"] = ours / n * 1e9;
    state.counters["ns_per_raw_find"] = base / n * 1e9;
    state.counters["ratio"] = base > 0 ? ours / base : 0;
}
BENCHMARK(BM_GetTableItemVsRawFind);

}  // namespace
