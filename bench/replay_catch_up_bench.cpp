// The replay's step over a queue of N frames with one frame due per step, against the form that
// walks the due entries, notes their frame numbers and then removes every entry with a noted
// number by scanning the whole queue. Both hold the same decoded entries (no actions, so the
// queue handling is what is timed), look the board up through the same function for each applied
// entry and free each consumed entry inside the timing. The fitted complexity shows the replay's
// step flat in N and the rescanning step growing with it.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "battle/model/player.h"
#include "battle/model/replay.h"
#include "battle/model/roundboard.h"
#include "foundation/tdebug.h"
#include "net/messages/battle_messages.pb.h"

namespace {

protoMsg::ReplayData emptyFrames(std::int64_t n) {
    protoMsg::ReplayData d;
    d.set_boardid(0);
    for (std::int64_t f = 0; f < n; ++f) d.add_framelist()->set_sequence(static_cast<std::uint32_t>(f));
    return d;
}

struct Board {
    std::shared_ptr<Player> player = std::make_shared<Player>();
    std::shared_ptr<Roundboard> board;
    Board() {
        TDebug::currentMode = 0;
        Morvek::EntityInitData ctx;
        ctx.id = 1;
        ctx.props = engine::Bytes{};
        player->init(&ctx);
        player->props["HP"] = 0u;
        board = std::make_shared<Roundboard>(player, nullptr, 1);
    }
};

// The rescanning form, kept to what the step needs.
struct RescanningQueue {
    std::deque<FrameData> frames;
    std::function<std::shared_ptr<Roundboard>(std::int32_t)> boards;
    std::vector<std::uint32_t> delFrames;

    void step(float elapsed) {
        delFrames.clear();
        for (const auto& entry : frames) {
            if (Replay::frameDeltaTime * static_cast<float>(entry.frameID) > elapsed) break;
            if (auto board = boards(entry.roundAction.boardID); board && entry.roundAction.actions)
                for (const auto& action : *entry.roundAction.actions) benchmark::DoNotOptimize(action);
            delFrames.push_back(entry.frameID);
        }
        if (delFrames.empty()) return;
        std::erase_if(frames, [&](const FrameData& e) {
            return std::find(delFrames.begin(), delFrames.end(), e.frameID) != delFrames.end();
        });
    }
};

std::deque<FrameData> queueOf(std::int64_t n) {
    ReplayMessageData decoded = Replay::decodeBoard(emptyFrames(n));
    std::deque<FrameData> q;
    for (auto& f : decoded.roundFrames) q.push_back({f.frameID, {0, std::move(f.actions)}});
    return q;
}

void BM_CatchUpStepReplay(benchmark::State& state) {
    const std::int64_t n = state.range(0);
    Board b;
    double now = 0;
    auto fresh = [&] {
        auto r = std::make_unique<Replay>([&now] { return now; }, [&b](std::int32_t) { return b.board; });
        r->OnReplayFrameData(emptyFrames(n));
        now = 0;
        r->MatchDataFinish();
        return r;
    };
    auto replay = fresh();
    std::int64_t frame = 0;
    for (auto _ : state) {
        now = (static_cast<double>(frame++) * Replay::frameDeltaTime + 1) / 1000.0;
        replay->Update();
        if (replay->frames().empty()) {
            state.PauseTiming();
            replay = fresh();
            frame = 0;
            state.ResumeTiming();
        }
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_CatchUpStepReplay)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity();

void BM_CatchUpStepRescanning(benchmark::State& state) {
    const std::int64_t n = state.range(0);
    Board b;
    RescanningQueue q{queueOf(n), [&b](std::int32_t) { return b.board; }, {}};
    std::int64_t frame = 0;
    for (auto _ : state) {
        q.step(static_cast<float>(frame++) * Replay::frameDeltaTime + 1);
        if (q.frames.empty()) {
            state.PauseTiming();
            q.frames = queueOf(n);
            frame = 0;
            state.ResumeTiming();
        }
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_CatchUpStepRescanning)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity();

}  // namespace
