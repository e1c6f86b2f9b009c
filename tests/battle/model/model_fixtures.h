// Helpers shared by the board model tests: records, table rows and an open log.
#pragma once

#include <initializer_list>
#include <memory>

#include <gtest/gtest.h>

#include "battle/model/card.h"
#include "foundation/tdebug.h"
#include "net/messages/battle_messages.pb.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "resources/tables/board.pb.h"
#include "resources/tables/chess.pb.h"

namespace model_test {

inline RecordPtr<protoMsg::ChessData> chess(std::uint32_t uid, std::uint32_t configID,
                                            std::initializer_list<std::uint32_t> items = {}, bool container = true) {
    auto d = std::make_shared<protoMsg::ChessData>();
    d->set_uid(uid);
    d->set_configid(configID);
    if (container) {
        auto* c = d->mutable_itemcontainer();
        for (auto i : items) c->add_items(i);
    }
    return d;
}

inline CardPtr card(std::uint32_t uid, std::uint32_t configID = 100, std::uint8_t camp = 1) {
    return std::make_shared<Card>(chess(uid, configID), camp);
}

template <class T>
std::shared_ptr<T> rec() {
    return std::make_shared<T>();
}

// Rows 100..103 of the piece table and 7 of the board table, in the current world.
void loadTables();

// The tables above exist; every level of the log is open.
class ModelTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    engine::World world;
    engine::Log::Capture log;

private:
    int savedMode_ = 0;
};

}  // namespace model_test

#include "battle/model/main_player.h"
#include "battle/model/player.h"
#include "net/messages/raw_proto.h"
#include "net/space/entity_creator.h"
#include "support/server_messages.h"

namespace model_test {

using servermsg::action;

// The entity classes of a round's players, "MainRole" and "Player", registered once per process.
inline void registerRoundPlayers() {
    auto& creator = Morvek::EntityCreator::inst();
    if (creator.find("Player")) return;
    creator.reg("MainRole", Morvek::EntityClass::of<MainPlayer>());
    creator.reg("Player", Morvek::EntityClass::of<Player>());
}

// An undecoded record argument, as the entity space hands it over.
inline engine::Value raw(const google::protobuf::Message& m, std::string name = {}) {
    auto r = std::make_shared<Morvek::RawProto>();
    r->name = name.empty() ? m.GetDescriptor()->name() : name;
    const std::string bytes = m.SerializeAsString();
    r->rawData.assign(bytes.begin(), bytes.end());
    return engine::Value(r);
}

// A player after init and onEnterAOI, on board boardID with the given "HP".
template <class P = Player>
std::shared_ptr<P> makePlayer(std::uint64_t id, std::uint8_t boardID, std::uint32_t hp = 100) {
    auto p = std::make_shared<P>();
    Morvek::EntityInitData ctx;
    ctx.id = id;
    ctx.type = "Player";
    ctx.props = engine::Bytes{};
    p->init(&ctx);
    p->props["BoardID"] = boardID;
    p->props["BoardModelID"] = std::uint32_t{0};
    p->props["HP"] = hp;
    p->onEnterAOI();
    return p;
}

// "slot:id ..." of a bench or board, in key order.
template <class Map>
std::string layout(const Map& cards) {
    std::string out;
    for (const auto& [key, c] : cards)
        out += (out.empty() ? "" : " ") + std::to_string(key) + ":" + std::to_string(c->id());
    return out;
}

}  // namespace model_test
