// The battle that the replay and view benchmarks play: 8 boards x 2,000 frames x 20 actions by
// default, or any shape of boards, frames and cards (two actions per card and frame). Frame 0
// creates the cards of each board; later frames move two of them back and forth and cast, hit,
// buff, unbuff and change properties on the others. Also its wire form, as received.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "battle/model/player.h"
#include "battle/model/proto_args.h"
#include "net/messages/battle_messages.pb.h"
#include "net/messages/raw_proto.h"

namespace bench_battle {

constexpr int kBoards = 8;
constexpr int kFrames = 2000;
constexpr int kActions = 20;
constexpr int kCards = 10;

struct Shape {
    int boards = kBoards;
    int frames = kFrames;
    int cards = kCards;
    int actions() const { return 2 * cards; }
    // Jumps go to a row the cards leave free.
    int jump() const { return cards <= 32 ? 32 : 128; }
    bool operator<(const Shape& o) const {
        return std::tie(boards, frames, cards) < std::tie(o.boards, o.frames, o.cards);
    }
};

inline void put(protoMsg::ActionData* a, std::uint32_t hero, int opt, const google::protobuf::Message& args) {
    a->set_heroid(hero);
    a->set_opt(opt);
    a->set_args(args.SerializeAsString());
}

inline protoMsg::ReplayData battle(int board, const Shape& shape = {}) {
    protoMsg::ReplayData d;
    d.set_boardid(board);
    for (int f = 0; f < shape.frames; ++f) {
        auto* frame = d.add_framelist();
        frame->set_sequence(static_cast<std::uint32_t>(f));
        for (int i = 0; i < shape.actions(); ++i) {
            const auto hero = static_cast<std::uint32_t>(1 + i % shape.cards);
            auto* a = frame->add_actionlist();
            if (f == 0 && i < shape.cards) {
                protoMsg::ActionCreate c;
                c.mutable_chess()->set_uid(hero);
                c.mutable_chess()->set_configid(100);
                c.set_grid(hero);
                put(a, hero, 0, c);
            } else if (i < 2) {
                protoMsg::ActionJump j;
                j.set_srcgrid(static_cast<int>(hero) + (f % 2 ? 0 : shape.jump()));
                j.set_destgrid(static_cast<int>(hero) + (f % 2 ? shape.jump() : 0));
                put(a, hero, 1, j);
            } else {
                switch (i % 5) {
                    case 0: {
                        protoMsg::ActionCastSkill s;
                        s.set_skillid(7);
                        s.set_targetid(hero);
                        put(a, hero, 2, s);
                        break;
                    }
                    case 1: {
                        protoMsg::ActionBeHit h;
                        h.set_attackid(1);
                        put(a, hero, 8, h);
                        break;
                    }
                    case 2: {
                        protoMsg::ActionAddBuff b;
                        b.set_buffid(3);
                        put(a, hero, 3, b);
                        break;
                    }
                    case 3: {
                        protoMsg::ActionRemoveBuff b;
                        b.set_buffid(3);
                        put(a, hero, 4, b);
                        break;
                    }
                    default: {
                        protoMsg::ActionChangeProp p;
                        p.set_propindex(1);
                        p.set_newvalue(f);
                        put(a, hero, 5, p);
                        break;
                    }
                }
            }
        }
    }
    return d;
}

inline std::shared_ptr<Morvek::RawProto> received(const protoMsg::ReplayData& d) {
    auto raw = std::make_shared<Morvek::RawProto>();
    raw->name = "ReplayData";
    const std::string bytes = d.SerializeAsString();
    raw->rawData.assign(bytes.begin(), bytes.end());
    return raw;
}

// Every board's record as the network hands it over, made once per shape.
inline const std::vector<std::shared_ptr<Morvek::RawProto>>& wire(const Shape& shape = {}) {
    static std::map<Shape, std::vector<std::shared_ptr<Morvek::RawProto>>> made;
    auto& v = made[shape];
    if (v.empty())
        for (int b = 0; b < shape.boards; ++b) v.push_back(received(battle(b, shape)));
    return v;
}

inline RecordPtr<protoMsg::ReplayData> decodeAtReceipt(const std::shared_ptr<Morvek::RawProto>& raw) {
    RecordPtr<protoMsg::ReplayData> data;
    battle_args::readRecord(engine::ValueList{engine::Value(raw)}, 0, data);
    return data;
}

// The player of board b (entity id b + 1) with no HP.
inline std::shared_ptr<Player> boardPlayer(int b) {
    auto p = std::make_shared<Player>();
    Morvek::EntityInitData ctx;
    ctx.id = static_cast<std::uint64_t>(b + 1);
    ctx.props = engine::Bytes{};
    p->init(&ctx);
    p->props["HP"] = 0u;
    return p;
}

}  // namespace bench_battle
