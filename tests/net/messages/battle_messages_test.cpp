#include <gtest/gtest.h>

#include "net/messages/battle_messages.pb.h"
#include "net/messages/msg_service.h"

using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes wire(const google::protobuf::Message& m) {
    std::string s = m.SerializeAsString();
    return Bytes(s.begin(), s.end());
}

template <class T>
T parse(const Bytes& b) {
    T m;
    EXPECT_TRUE(m.ParseFromArray(b.data(), static_cast<int>(b.size())));
    return m;
}

}  // namespace

TEST(BattleMessages, DefaultsAreNotWrittenAndListsAreUnpacked) {
    protoMsg::ActionAddBuff buff;
    buff.set_buffid(5);
    buff.set_layer(0);
    EXPECT_EQ(wire(buff), (Bytes{0x08, 0x05}));

    protoMsg::PlayerChessLineUp lineUp;
    lineUp.add_configid(1);
    lineUp.add_configid(2);
    EXPECT_EQ(wire(lineUp), (Bytes{0x10, 0x01, 0x10, 0x02}));

    protoMsg::ActionJump jump;
    jump.set_srcgrid(-1);
    EXPECT_EQ(wire(jump), (Bytes{0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}));

    protoMsg::ItemContainer items;
    items.add_items(3);
    protoMsg::SceneMatchInfo match;
    match.add_id(7);
    EXPECT_EQ(wire(items), (Bytes{0x10, 0x03}));
    EXPECT_EQ(wire(match), (Bytes{0x08, 0x07}));
}

TEST(BattleMessages, NestedRecordsAsGoldenBytes) {
    protoMsg::ReplayData replay;
    replay.set_boardid(1);
    replay.set_boardcfgid(2);
    auto* frame = replay.add_framelist();
    frame->set_sequence(3);
    auto* action = frame->add_actionlist();
    action->set_heroid(4);
    action->set_opt(2);
    action->set_args(std::string("\x08\x09", 2));
    EXPECT_EQ(wire(replay), (Bytes{0x08, 0x01, 0x10, 0x02, 0x1A, 0x0C,                 // boardID, boardCfgID, frame
                                   0x08, 0x03, 0x12, 0x08,                             // sequence, action
                                   0x08, 0x04, 0x10, 0x02, 0x1A, 0x02, 0x08, 0x09}));  // heroID, opt, args

    protoMsg::TeamMemberInfo member;
    member.set_uname("ab");
    member.set_dbid(300);
    EXPECT_EQ(wire(member), (Bytes{0x12, 0x02, 'a', 'b', 0x20, 0xAC, 0x02}));

    protoMsg::ActionDropItem drop;
    drop.set_x(1.0f);
    EXPECT_EQ(wire(drop), (Bytes{0x15, 0x00, 0x00, 0x80, 0x3F}));
}

TEST(BattleMessages, EmptyBodyDecodesToDefaults) {
    auto info = parse<protoMsg::CheckerBoardInfo>({});
    EXPECT_EQ(info.state(), 0u);
    EXPECT_EQ(info.nowms(), 0);
    EXPECT_EQ(info.prepareslots_size(), 0);
    EXPECT_FALSE(info.has_matchinfo());
    auto team = parse<protoMsg::SyncTeamInfo>({});
    EXPECT_EQ(team.showid(), "");
    EXPECT_EQ(team.members_size(), 0);
}

TEST(BattleMessages, UnknownFieldsAreKeptAndWrittenBack) {
    Bytes in{0x08, 0x05, 0x50, 0x2A, 0x5A, 0x01, 'z'};  // buffID 5, then fields 10 and 11
    auto buff = parse<protoMsg::ActionRemoveBuff>(in);
    EXPECT_EQ(buff.buffid(), 5u);
    EXPECT_EQ(wire(buff), in);
}

TEST(BattleMessages, EveryRecordBecomesAProtobufEntryOnceNamed) {
    auto service = Morvek::MsgService::Create();
    auto cat = Morvek::MsgService::manager();
    const auto* file = protoMsg::ActionData::descriptor()->file();
    ASSERT_EQ(file->message_type_count(), 37);
    for (int i = 0; i < file->message_type_count(); ++i) {
        const std::string name = file->message_type(i)->name();
        SCOPED_TRACE(name);
        cat->AddMsgDefined(3000 + i, name);
        auto entry = cat->GetMsgByFullName("protoMsg." + name);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->MsgType(), Morvek::MsgTypes::Protobuf);
        EXPECT_EQ(entry->ProtocolType()->Prototype()->GetDescriptor(), file->message_type(i));
    }
}

// A name cut mid-character is still a record: the server's texts are not checked as UTF-8.
TEST(BattleMessages, TextsThatAreNotUtf8StillDecode) {
    const std::string cut = "\xe4\xb8";  // the first two bytes of a three-byte character
    protoMsg::TeamMemberInfo member;
    member.set_uid(7);
    member.set_uname(cut);
    protoMsg::SyncTeamInfo team;
    team.set_showid(cut);
    *team.add_members() = member;
    protoMsg::SyncTeamInfo back;
    ASSERT_TRUE(back.ParseFromString(team.SerializeAsString()));
    EXPECT_EQ(back.showid(), cut);
    EXPECT_EQ(back.members(0).uname(), cut);
    protoMsg::RoundsMatchStr match;
    ASSERT_TRUE(match.ParseFromString(std::string("\x0a\x02", 2) + cut));
    EXPECT_EQ(match.match(), cut);
    protoMsg::TeamSimpleInfo simple;
    ASSERT_TRUE(simple.ParseFromString(std::string("\x0a\x02", 2) + cut));
}
