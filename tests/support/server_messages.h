// What a game server writes, as bytes: frame bodies of the space messages (little-endian,
// u16-prefixed strings and byte blocks), property blocks, the id map, entity-call argument lists
// with their type tags, and the battle records of a fight. Shared by the tests and the sample
// server, so it needs no test framework and no client library.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "net/messages/battle_messages.pb.h"

namespace servermsg {

using Bytes = std::vector<std::uint8_t>;

struct Writer {
    Bytes b;
    template <class T>
    Writer& le(T v) {
        std::uint8_t raw[sizeof(T)];
        std::memcpy(raw, &v, sizeof(T));
        b.insert(b.end(), raw, raw + sizeof(T));
        return *this;
    }
    Writer& u8(std::uint8_t v) { return le(v); }
    Writer& u16(std::uint16_t v) { return le(v); }
    Writer& u32(std::uint32_t v) { return le(v); }
    Writer& i32(std::int32_t v) { return le(v); }
    Writer& u64(std::uint64_t v) { return le(v); }
    Writer& i64(std::int64_t v) { return le(v); }
    Writer& f32(float v) { return le(v); }
    Writer& f64(double v) { return le(v); }
    Writer& raw(const Bytes& v) {
        b.insert(b.end(), v.begin(), v.end());
        return *this;
    }
    Writer& str(const std::string& s) {
        u16(static_cast<std::uint16_t>(s.size()));
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    Writer& block(const Bytes& v) {
        u16(static_cast<std::uint16_t>(v.size()));
        return raw(v);
    }
};

// A property block, record by record.
struct Props {
    Writer w;
    int count = 0;
    Writer& rec(const std::string& name, const std::string& type) {
        ++count;
        return w.str(name).str(type);
    }
    const Bytes& bytes() const { return w.b; }
};

// The server's message id map (the sync message): two reserved bytes, then JSON of id to name.
inline Bytes idMapBody(const std::map<int, std::string>& ids) {
    std::string json = "{";
    for (const auto& [id, name] : ids)
        json += (json.size() > 1 ? ",\"" : "\"") + std::to_string(id) + "\":\"" + name + "\"";
    const std::string body = std::string(2, '\0') + json + "}";
    return Bytes(body.begin(), body.end());
}

inline Bytes enterSpaceBody(std::uint64_t spaceID, std::uint32_t mapID, std::uint32_t timeStamp) {
    return Writer().u64(spaceID).u32(mapID).u64(0).str("").u32(timeStamp).b;
}
inline Bytes mainEntityGenerateBody(std::uint64_t id, const Props& p) {
    return Writer().u64(id).u32(static_cast<std::uint32_t>(p.count)).block(p.bytes()).b;
}
inline Bytes enterAOIBody(std::uint64_t id, const std::string& type, const Props& p) {
    return Writer().u64(id).str(type).u16(static_cast<std::uint16_t>(p.count)).block(p.bytes()).b;
}
inline Bytes leaveAOIBody(std::uint64_t id) { return Writer().u64(id).b; }
inline Bytes propSyncBody(std::uint64_t id, const Props& p) {
    return Writer().u64(id).u32(static_cast<std::uint32_t>(p.count)).block(p.bytes()).b;
}
inline Bytes rpcBody(std::uint64_t id, const std::string& method, const Bytes& args) {
    return Writer().u8(0).u64(id).str(method).block(args).b;
}
// Chunks: a selector byte (0 leave, 1 enter, anything else unknown) and the body.
inline Bytes entityAOISBody(const std::vector<Bytes>& chunks) {
    Writer w;
    w.i32(static_cast<std::int32_t>(chunks.size()));
    for (const auto& c : chunks) w.block(c);
    return w.b;
}
inline Bytes chunk(std::uint8_t kind, const Bytes& body) {
    Bytes c{kind};
    c.insert(c.end(), body.begin(), body.end());
    return c;
}

// An entity-call argument list: a type tag before each value.
struct Args {
    Writer w;
    Args& u8(std::uint8_t v) { return tag(1).u8(v), *this; }
    Args& u32(std::uint32_t v) { return tag(3).u32(v), *this; }
    Args& i32(std::int32_t v) { return tag(7).i32(v), *this; }
    Args& str(const std::string& v) { return tag(11).str(v), *this; }
    // A protocol record under the server's message id.
    Args& record(int msgID, const google::protobuf::Message& m) {
        const std::string bytes = m.SerializeAsString();
        tag(14).u16(static_cast<std::uint16_t>(msgID)).block(Bytes(bytes.begin(), bytes.end()));
        return *this;
    }
    operator const Bytes&() const { return w.b; }

private:
    Writer& tag(std::uint8_t t) { return w.u8(t); }
};

// Battle actions as the server writes them, the record serialized into args.
inline protoMsg::ActionData action(std::uint32_t hero, std::int32_t opt,
                                   const google::protobuf::Message* args = nullptr) {
    protoMsg::ActionData a;
    a.set_heroid(hero);
    a.set_opt(opt);
    if (args) a.set_args(args->SerializeAsString());
    return a;
}
inline protoMsg::ActionData createAction(std::uint32_t hero, std::uint32_t configID, std::uint32_t grid,
                                         std::int32_t camp) {
    protoMsg::ActionCreate c;
    c.mutable_chess()->set_uid(hero);
    c.mutable_chess()->set_configid(configID);
    c.set_grid(grid);
    c.set_camp(camp);
    return action(hero, 0, &c);
}
inline protoMsg::ActionData jumpAction(std::uint32_t hero, std::int32_t from, std::int32_t to) {
    protoMsg::ActionJump j;
    j.set_srcgrid(from);
    j.set_destgrid(to);
    return action(hero, 1, &j);
}
inline protoMsg::ActionData castSkillAction(std::uint32_t hero, std::uint32_t skill, std::uint32_t target,
                                            std::int32_t grid) {
    protoMsg::ActionCastSkill c;
    c.set_skillid(skill);
    c.set_targetid(target);
    c.set_grid(grid);
    return action(hero, 2, &c);
}
inline protoMsg::ActionData beHitAction(std::uint32_t hero, std::uint32_t attacker, std::uint32_t skill) {
    protoMsg::ActionBeHit h;
    h.set_attackid(attacker);
    h.set_skillid(skill);
    return action(hero, 8, &h);
}
inline protoMsg::ActionData addBuffAction(std::uint32_t hero, std::uint32_t id) {
    protoMsg::ActionAddBuff b;
    b.set_buffid(id);
    return action(hero, 3, &b);
}
inline protoMsg::ActionData changePropAction(std::uint32_t hero, std::int32_t prop, std::int64_t from,
                                             std::int64_t to) {
    protoMsg::ActionChangeProp c;
    c.set_propindex(prop);
    c.set_oldvalue(from);
    c.set_newvalue(to);
    return action(hero, 5, &c);
}
inline protoMsg::ActionData dieAction(std::uint32_t hero) { return action(hero, 6); }

using FrameList = std::vector<std::pair<std::uint32_t, std::vector<protoMsg::ActionData>>>;

// One board's fight: its frames in the given order, each with its sequence number.
inline protoMsg::ReplayData replayData(std::int32_t board, const FrameList& frames) {
    protoMsg::ReplayData d;
    d.set_boardid(board);
    for (const auto& [seq, actions] : frames) {
        auto* frame = d.add_framelist();
        frame->set_sequence(seq);
        for (const auto& act : actions) *frame->add_actionlist() = act;
    }
    return d;
}

// The round the tests and the sample server play: the main role sits on board 0, player 20 + b on
// board b; each player's own pieces are 100 + board on cell 30 and 110 + board on cell 31.
constexpr std::uint64_t MainID = 9;
// The two battle records' ids in the server's id map.
constexpr int ReplayDataID = 5001, CheckerBoardInfoID = 5002;
inline std::uint64_t playerOn(int board) { return board == 0 ? MainID : 20u + static_cast<std::uint64_t>(board); }
inline std::uint32_t front(int board) { return 100u + static_cast<std::uint32_t>(board); }
inline std::uint32_t back(int board) { return 110u + static_cast<std::uint32_t>(board); }

inline Props playerProps(int board) {
    Props p;
    p.rec("BoardID", "uint8").u8(static_cast<std::uint8_t>(board));
    p.rec("BoardModelID", "uint32").u32(7);
    p.rec("HP", "uint32").u32(100);
    return p;
}

// Every player's board as the reconnection record restores it, before the round.
inline protoMsg::CheckerBoardInfo piecesOfAll() {
    protoMsg::CheckerBoardInfo info;
    info.set_state(1);
    for (int b = 0; b < 8; ++b) {
        auto* list = info.add_boards();
        list->set_uid(playerOn(b));
        for (auto [cell, uid] : {std::pair{30u, front(b)}, std::pair{31u, back(b)}}) {
            auto* placed = list->add_chesses();
            placed->set_pos(cell);
            placed->mutable_chess()->set_uid(uid);
            placed->mutable_chess()->set_configid(100);
        }
    }
    return info;
}

}  // namespace servermsg
