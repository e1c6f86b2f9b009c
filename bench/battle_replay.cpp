// A battle of 8 boards x 2,000 frames x 20 actions: decoding the wire records once at receipt,
// replaying every action in one catch-up step (actions per second), and one 30 fps frame step
// during the fight. The baseline takes the same decoded actions from a queue of its own, decoded
// by the same function and holding the only references to them, and applies them straight to the round
// boards: like the replay it frees each consumed frame inside the timing. The two are built and
// run in alternating order; "ratio" is the replay's time over the baseline's.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "battle/model/player.h"
#include "battle/model/proto_args.h"
#include "battle/model/replay.h"
#include "battle/model/roundboard.h"
#include "battle_frames.h"
#include "foundation/tdebug.h"
#include "net/messages/battle_messages.pb.h"
#include "net/messages/raw_proto.h"

namespace {

using namespace bench_battle;

// Eight empty round boards and a replay over a clock the benchmark sets.
struct Fight {
    double now = 0;
    std::vector<std::shared_ptr<Player>> players;
    std::map<std::int32_t, std::shared_ptr<Roundboard>> boards;
    Replay replay{[this] { return now; }, [this](std::int32_t id) { return boards.at(id); }};

    Fight() {
        TDebug::currentMode = 0;
        for (int b = 0; b < kBoards; ++b) {
            auto p = boardPlayer(b);
            boards[b] = std::make_shared<Roundboard>(p, nullptr, 1);
            players.push_back(p);
        }
    }
    void receiveAll() {
        for (const auto& raw : wire()) replay.OnReplayFrameData(*decodeAtReceipt(raw));
    }
};

void BM_DecodeAtReceipt(benchmark::State& state) {
    Fight fight;
    for (auto _ : state) {
        for (const auto& raw : wire()) fight.replay.OnReplayFrameData(*decodeAtReceipt(raw));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBoards * kFrames * kActions);
}
BENCHMARK(BM_DecodeAtReceipt)->Unit(benchmark::kMillisecond);

// The decoded frames of every board, merged by frame number as the replay queues them.
std::deque<FrameData> decodedQueue() {
    std::vector<FrameData> all;
    for (const auto& raw : wire()) {
        ReplayMessageData board = Replay::decodeBoard(*decodeAtReceipt(raw));
        for (auto& frame : board.roundFrames) all.push_back({frame.frameID, {board.boardID, std::move(frame.actions)}});
    }
    std::stable_sort(all.begin(), all.end(),
                     [](const FrameData& a, const FrameData& b) { return a.frameID < b.frameID; });
    return {std::make_move_iterator(all.begin()), std::make_move_iterator(all.end())};
}

void applyDirect(Fight& direct, std::deque<FrameData>& queue) {
    while (!queue.empty()) {
        const FrameData entry = std::move(queue.front());
        queue.pop_front();
        Roundboard& board = *direct.boards.at(entry.roundAction.boardID);
        for (const auto& a : *entry.roundAction.actions) {
            switch (static_cast<EnOperatorType>(a.operatorType)) {
                case EnOperatorType::EnAddCard:
                    board.AddCard(a.cardID, RecordPtr<protoMsg::ChessData>(a.cardAdd, &a.cardAdd->chess()),
                                  static_cast<std::uint8_t>(a.cardAdd->camp()),
                                  static_cast<std::uint8_t>(a.cardAdd->grid()), a.cardAdd->angle());
                    break;
                case EnOperatorType::EnMove: board.MoveCard(a.cardID, a.jump); break;
                case EnOperatorType::EnCastSkill: board.CastSkill(a.cardID, a.castSkill); break;
                case EnOperatorType::EnAddBuff: board.AddBuff(a.cardID, a.addBuff); break;
                case EnOperatorType::EnRemoveBuff: board.RemoveBuff(a.cardID, a.removeBuff); break;
                case EnOperatorType::EnChangeProp: board.ChangeProp(a.cardID, a.changeProp); break;
                case EnOperatorType::BeHit: board.BeHit(a.cardID, a.beHitItem); break;
                default: break;
            }
        }
    }
}

template <class ReplaySide, class DirectSide>
void inTurn(bool replayFirst, ReplaySide&& replaySide, DirectSide&& directSide) {
    if (replayFirst) replaySide();
    directSide();
    if (!replayFirst) replaySide();
}

// Every frame due at once: one step applies all 320,000 actions.
void BM_ReplayWholeBattle(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    double replayTime = 0, directTime = 0;
    bool replayFirst = true;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Fight> fight, direct;
        std::deque<FrameData> queue;
        auto buildReplay = [&] {
            fight = std::make_unique<Fight>();
            fight->receiveAll();
            fight->replay.MatchDataFinish();
            fight->now = 1e6;
        };
        auto buildDirect = [&] {
            direct = std::make_unique<Fight>();
            queue = decodedQueue();
        };
        // The side decoded first finds its frames colder: each side is built first as often.
        inTurn(replayFirst, buildReplay, buildDirect);
        state.ResumeTiming();

        auto timeReplay = [&] {
            const auto t0 = Clock::now();
            fight->replay.Update();
            replayTime += std::chrono::duration<double>(Clock::now() - t0).count();
        };
        auto timeDirect = [&] {
            const auto t0 = Clock::now();
            applyDirect(*direct, queue);
            directTime += std::chrono::duration<double>(Clock::now() - t0).count();
        };
        inTurn(replayFirst, timeReplay, timeDirect);
        replayFirst = !replayFirst;

        state.PauseTiming();
        if (!fight->replay.frames().empty()) state.SkipWithError("frames left in the queue");
        fight.reset();
        direct.reset();
        state.ResumeTiming();
    }
    const double actions = static_cast<double>(state.iterations()) * kBoards * kFrames * kActions;
    state.counters["actions_per_s"] = actions / replayTime;
    state.counters["ratio"] = replayTime / directTime;
}
BENCHMARK(BM_ReplayWholeBattle)->Unit(benchmark::kMillisecond)->Iterations(6);

// One frame step at 30 fps during the fight: about one frame of each board comes due.
void BM_FrameStep30fps(benchmark::State& state) {
    auto fight = std::make_unique<Fight>();
    fight->receiveAll();
    fight->replay.MatchDataFinish();
    std::int64_t steps = 0;
    for (auto _ : state) {
        fight->now += 1.0 / 30;
        fight->replay.Update();
        ++steps;
        if (fight->replay.frames().empty()) {
            state.PauseTiming();
            fight = std::make_unique<Fight>();
            fight->receiveAll();
            fight->replay.MatchDataFinish();
            state.ResumeTiming();
        }
    }
    state.counters["steps"] = static_cast<double>(steps);
}
BENCHMARK(BM_FrameStep30fps)->Unit(benchmark::kMicrosecond);

// The step while nothing is due: one comparison at the head of the queue.
void BM_IdleStep(benchmark::State& state) {
    Fight fight;
    fight.receiveAll();
    fight.replay.MatchDataFinish();
    fight.now = 0.0;
    for (auto _ : state) fight.replay.Update();
}
BENCHMARK(BM_IdleStep);

}  // namespace
