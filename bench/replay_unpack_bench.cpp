// Unpacking a 20-action ReplayData passed as a record argument (tag 14), against parsing the
// same record straight with protobuf. Each iteration times both; "ratio" compares them.
#include <chrono>

#include <benchmark/benchmark.h>

#include "net/messages/battle_messages.pb.h"
#include "net/messages/msg_helper.h"
#include "net/messages/msg_service.h"

namespace {

using Clock = std::chrono::steady_clock;

// Four frames of five actions with fixed values, so every run measures the same record.
protoMsg::ReplayData replay() {
    protoMsg::ReplayData r;
    r.set_boardid(3);
    r.set_boardcfgid(1001);
    for (int f = 0; f < 4; ++f) {
        auto* frame = r.add_framelist();
        frame->set_sequence(static_cast<std::uint32_t>(f));
        for (int a = 0; a < 5; ++a) {
            protoMsg::ActionJump jump;
            jump.set_srcgrid(a);
            jump.set_destgrid(a + 7);
            jump.set_destangle(90.0f);
            jump.set_jumpspeed(2.5f);
            auto* action = frame->add_actionlist();
            action->set_heroid(static_cast<std::uint32_t>(100 + a));
            action->set_opt(1);
            // The jump goes in already serialized, so parsing the outer record copies these bytes
            // without decoding an ActionJump.
            action->set_args(jump.SerializeAsString());
        }
    }
    return r;
}

void BM_ReplayArgUnpack(benchmark::State& state) {
    Morvek::MsgService::Create();
    // This id must equal the one written into the block below, which names the record's type by
    // number only.
    Morvek::MsgService::manager()->AddMsgDefined(2000, "ReplayData");
    const std::string body = replay().SerializeAsString();
    engine::Bytes block(5 + body.size());
    block[0] = 14;  // tag, id 2000, length, record
    // The id is stored low byte first: 0x07 * 256 + 0xD0 = 2000.
    block[1] = 0xD0;
    block[2] = 0x07;
    // The length is low byte first too: a 600-byte body would give 0x58, then 0x02. Two bytes hold
    // at most 65,535, which limits how far replay() can grow.
    block[3] = static_cast<std::uint8_t>(body.size());
    block[4] = static_cast<std::uint8_t>(body.size() >> 8);
    std::copy(body.begin(), body.end(), block.begin() + 5);

    double codecNs = 0, rawNs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        // The message is allocated inside the timed span, but direct and args are both freed at
        // the end of the iteration, after t2, so neither figure includes the release.
        auto direct = std::make_shared<protoMsg::ReplayData>();
        benchmark::DoNotOptimize(direct->ParseFromArray(body.data(), static_cast<int>(body.size())));
        auto t1 = Clock::now();
        engine::ValueList args;
        benchmark::DoNotOptimize(Morvek::MsgHelper::ArgsUnpack(block, args, false));
        auto t2 = Clock::now();
        rawNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        codecNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["codec_ns"] = codecNs / n;
    state.counters["protobuf_ns"] = rawNs / n;
    state.counters["ratio"] = rawNs > 0 ? codecNs / rawNs : 0;
}

}  // namespace

BENCHMARK(BM_ReplayArgUnpack);
