// Wire layout of the table records: golden bytes built by hand from the encoding rules.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "resources/table_registry.h"
#include "resources/table_schemas.h"

namespace {

// Takes ints so that values above 0x7F can be written without a cast, and appends them one by one
// so that zero bytes are kept.
std::string bytes(std::initializer_list<int> b) {
    std::string s;
    for (int v : b) s.push_back(static_cast<char>(v));
    return s;
}

// Every container: its sheets in tag order with their row type and the row's field count.
struct Sheet {
    // The field name as the container declares it, case included.
    const char* field;
    // The row's type name without the cfg package in front.
    const char* rowType;
    // Counts the id as well, so it equals the row's highest tag when the tags have no gaps.
    int fields;
};
// The position in sheets matters: the entry at index i has to carry tag i + 1.
struct Container {
    const char* name;
    std::vector<Sheet> sheets;
};

// Written out by hand and not taken from the registry, so a field added to or lost from a schema
// shows up as a difference. The order of the containers is free, because each is looked up by
// name.
const std::vector<Container> kContainers = {
    {"Chess.tb", {{"Chess", "Chess.Chess_item", 47}}},
    {"Skill.tb",
     {{"passive_skill", "Skill.passive_skill_item", 10},
      {"skill", "Skill.skill_item", 33},
      {"buff", "Skill.buff_item", 16}}},
    {"SkillEffect.tb", {{"SkillEffect", "SkillEffect.SkillEffect_item", 3}}},
    {"Effect.tb", {{"Effect", "Effect.Effect_item", 9}}},
    {"Map.tb", {{"Map", "Map.Map_item", 12}}},
    {"Board.tb", {{"Board", "Board.Board_item", 4}}},
    {"Compose.tb", {{"Compose", "Compose.Compose_item", 4}}},
    {"Item.tb", {{"Item", "Item.Item_item", 10}}},
    {"Drop.tb", {{"Drop", "Drop.Drop_item", 3}}},
    {"Monster.tb", {{"Monster", "Monster.Monster_item", 11}}},
    {"chessquality.tb", {{"ChessQuality", "chessquality.ChessQuality_item", 4}}},
    {"raceandcareer.tb", {{"Career", "raceandcareer.Career_item", 8}, {"Race", "raceandcareer.Race_item", 7}}},
    {"Award.tb", {{"Award", "Award.Award_item", 2}}},
    {"Barrage.tb", {{"Barrage", "Barrage.Barrage_item", 8}, {"BarrageColor", "Barrage.BarrageColor_item", 3}}},
    {"Charge.tb", {{"Charge", "Charge.Charge_item", 9}}},
    {"clothes.tb", {{"clothes", "clothes.clothes_item", 14}}},
    {"Errorcode.tb", {{"Errorcode", "Errorcode.Errorcode_item", 3}}},
    {"Globalset.tb", {{"Globalset", "Globalset.Globalset_item", 3}}},
    {"Name.tb",
     {{"NameChange", "Name.NameChange_item", 5}, {"Name", "Name.Name_item", 2}, {"HeadIcon", "Name.HeadIcon_item", 2}}},
    {"Playerlevel.tb", {{"Playerlevel", "Playerlevel.Playerlevel_item", 8}}},
    {"Playershow.tb", {{"Playershow", "Playershow.Playershow_item", 2}}},
    {"Shop.tb", {{"Shop", "Shop.Shop_item", 8}}},
    {"system.tb",
     {{"desc", "system.desc_item", 2}, {"system", "system.system_item", 3}, {"result", "system.result_item", 3}}},
};

using google::protobuf::FieldDescriptor;

TEST(TableSchema, RegistryHoldsTheContainersWithTheirSheetsInTagOrder) {
    // Equal sizes, together with every listed name being found below, mean that the registry holds
    // no container beyond this list.
    ASSERT_EQ(TableRegistry::containers().size(), kContainers.size());
    for (const auto& c : kContainers) {
        SCOPED_TRACE(c.name);
        const auto* proto = TableRegistry::find(c.name);
        ASSERT_NE(proto, nullptr);
        const auto* d = proto->GetDescriptor();
        // Has to stop the test on a mismatch, because the loop indexes c.sheets by the
        // descriptor's field count.
        ASSERT_EQ(d->field_count(), static_cast<int>(c.sheets.size()));
        for (int i = 0; i < d->field_count(); ++i) {
            const auto* f = d->field(i);
            const auto* row = f->message_type();
            EXPECT_EQ(f->number(), i + 1);
            EXPECT_EQ(f->name(), c.sheets[i].field);
            EXPECT_TRUE(f->is_repeated());
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(TableRegistry::typeName(row), c.sheets[i].rowType);
            // Leads back from the row type to its container, the reverse of the find above.
            EXPECT_EQ(TableRegistry::containerName(row), c.name);
            ASSERT_EQ(row->field_count(), c.sheets[i].fields);
            const auto* id = row->field(0);
            EXPECT_EQ(id->name(), "id");
            EXPECT_EQ(id->type(), FieldDescriptor::TYPE_UINT32);
            EXPECT_TRUE(id->is_required());
            for (int k = 0; k < row->field_count(); ++k) {
                const auto* field = row->field(k);
                // Tags run from 1 without a gap. For Chess that makes 47 the last one, which is
                // why tag 48 can serve as an undeclared tag further down.
                EXPECT_EQ(field->number(), k + 1) << field->name();
                EXPECT_FALSE(field->is_packed()) << field->name();
                // Only the id is required, so a row may leave out every other field and still
                // decode.
                if (k > 0) {
                    EXPECT_FALSE(field->is_required()) << field->name();
                }
            }
        }
    }
}

TEST(TableSchema, NamesCompareCaseSensitively) {
    // The match is exact and takes the full name: ".tb" belongs to it, the cfg package does not. A
    // file called "chess" is therefore found only because TableIndex tries a capitalised form.
    EXPECT_EQ(TableRegistry::find("chess.tb"), nullptr);
    EXPECT_EQ(TableRegistry::find("System.tb"), nullptr);
    EXPECT_EQ(TableRegistry::find("Raceandcareer.tb"), nullptr);
    EXPECT_EQ(TableRegistry::find("cfg.Chess.tb"), nullptr);
    EXPECT_EQ(TableRegistry::find("Chess"), nullptr);
    EXPECT_EQ(TableRegistry::find(""), nullptr);
}

TEST(TableSchema, RowWithOnlyItsIdReadsDefaults) {
    cfg::Chess::tb tb;
    // 0A is tag 1 with a length, 02 the row's length, 08 the id's key and 07 its value.
    ASSERT_TRUE(tb.ParseFromString(bytes({0x0A, 0x02, 0x08, 0x07})));
    ASSERT_EQ(tb.chess_size(), 1);
    const auto& row = tb.chess(0);
    EXPECT_EQ(row.id(), 7u);
    EXPECT_EQ(row.hp(), 0u);
    EXPECT_EQ(row.heroid(), 0u);
    EXPECT_EQ(row.atkspeed(), 0.0f);
    EXPECT_EQ(row.scale(), 0.0f);
    EXPECT_EQ(row.model(), "");
    EXPECT_EQ(row.cardshowname(), "");
    EXPECT_EQ(row.skill_size(), 0);
}

TEST(TableSchema, RepeatedFieldsAreUnpackedOccurrencesInOrder) {
    // Chess row id 1 with skill (tag 28, key E0 01) three times.
    const std::string wire = bytes({0x0A, 0x0B, 0x08, 0x01, 0xE0, 0x01, 0x05, 0xE0, 0x01, 0x09, 0xE0, 0x01, 0x03});
    // The key E0 01 is 224, that is 28 * 8 with wire type 0. The id takes two bytes and each skill
    // three, so the row length is 2 + 3 * 3 = 11, or 0B.
    cfg::Chess::tb tb;
    ASSERT_TRUE(tb.ParseFromString(wire));
    ASSERT_EQ(tb.chess_size(), 1);
    EXPECT_EQ(std::vector<std::uint32_t>(tb.chess(0).skill().begin(), tb.chess(0).skill().end()),
              (std::vector<std::uint32_t>{5, 9, 3}));
    // Holds only while the field stays unpacked; a packed one would be written back as a single
    // run.
    EXPECT_EQ(tb.SerializeAsString(), wire);

    // Effect row id 2 with offset (tag 4, fixed32) 1.5 and -2.0, little-endian IEEE 754.
    const std::string effect =
        bytes({0x0A, 0x0C, 0x08, 0x02, 0x25, 0x00, 0x00, 0xC0, 0x3F, 0x25, 0x00, 0x00, 0x00, 0xC0});
    // The key 25 is 4 * 8 + 5, a fixed32. The bytes 00 00 C0 3F read as 0x3FC00000, which is 1.5,
    // and 00 00 00 C0 as 0xC0000000, which is -2.0.
    cfg::Effect::tb etb;
    ASSERT_TRUE(etb.ParseFromString(effect));
    ASSERT_EQ(etb.effect(0).offset_size(), 2);
    // Both values have an exact binary form, so comparing for equality is sound.
    EXPECT_EQ(etb.effect(0).offset(0), 1.5f);
    EXPECT_EQ(etb.effect(0).offset(1), -2.0f);
    EXPECT_EQ(etb.effect(0).rotation_size(), 0);
    EXPECT_EQ(etb.SerializeAsString(), effect);
}

TEST(TableSchema, PackedRepeatedNumbersAreAcceptedToo) {
    // skill as one packed run (key E2 01, length 2).
    cfg::Chess::tb tb;
    // The key E2 01 is 226, that is 28 * 8 + 2: the same field with a length. A protobuf parser
    // takes either form, whichever one the schema declares.
    ASSERT_TRUE(tb.ParseFromString(bytes({0x0A, 0x07, 0x08, 0x01, 0xE2, 0x01, 0x02, 0x05, 0x09})));
    EXPECT_EQ(tb.chess(0).skill_size(), 2);
}

TEST(TableSchema, NegativeInt32IsATenByteVarint) {
    // clothes row id 3, position (tag 3) -1, name (tag 2) "hat".
    const std::string wire = bytes({0x0A, 0x12, 0x08, 0x03, 0x12, 0x03, 'h',  'a',  't',  0x18,
                                    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01});
    // A negative int32 is sign-extended to 64 bits, and at seven bits a byte that takes ten bytes:
    // nine FF and a final 01. The row length 12 is 18 in decimal: 2 for the id, 5 for the name and
    // 11 for the position.
    cfg::clothes::tb tb;
    ASSERT_TRUE(tb.ParseFromString(wire));
    EXPECT_EQ(tb.clothes(0).position(), -1);
    EXPECT_EQ(tb.clothes(0).name(), "hat");
    EXPECT_EQ(tb.SerializeAsString(), wire);

    // The key 58 is tag 11 as a varint. The low seven bits of -2 are 7E, which becomes FE with the
    // continuation bit, then come eight FF and 01.
    cfg::Skill::buff_item buff;
    buff.set_id(1);
    buff.set_distoryvalue(-2);
    EXPECT_EQ(buff.SerializeAsString(),
              bytes({0x08, 0x01, 0x58, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}));
}

TEST(TableSchema, UndeclaredTagsAreSkipped) {
    // Chess row id 4 with tag 48 (varint) and tag 60 (string), then hp 100.
    cfg::Chess::tb tb;
    // 80 03 is 384, tag 48 as a varint with the value 2A. E2 03 is 482, tag 60 with the two bytes
    // "xy". 88 01 is 136, tag 17, with hp 64, or 100; it is read correctly only if both unknown
    // fields were skipped by their exact size.
    ASSERT_TRUE(tb.ParseFromString(
        bytes({0x0A, 0x0D, 0x08, 0x04, 0x80, 0x03, 0x2A, 0xE2, 0x03, 0x02, 'x', 'y', 0x88, 0x01, 0x64})));
    const auto& row = tb.chess(0);
    EXPECT_EQ(row.id(), 4u);
    EXPECT_EQ(row.hp(), 100u);
    EXPECT_EQ(row.heroid(), 0u);
    // Skipped fields are kept with the row as unknown fields, not thrown away.
    EXPECT_EQ(row.GetReflection()->GetUnknownFields(row).field_count(), 2);
}

TEST(TableSchema, SheetsReadIntoTheirOwnLists) {
    // Skill container with two rows in its buff sheet (tag 3) only.
    cfg::Skill::tb skill;
    ASSERT_TRUE(skill.ParseFromString(bytes({0x1A, 0x02, 0x08, 0x07, 0x1A, 0x02, 0x08, 0x08})));
    EXPECT_EQ(skill.passive_skill_size(), 0);
    EXPECT_EQ(skill.skill_size(), 0);
    ASSERT_EQ(skill.buff_size(), 2);
    EXPECT_EQ(skill.buff(1).id(), 8u);

    // Name container: NameChange, Name and HeadIcon, written out of order.
    cfg::Name::tb name;
    // The sheets arrive as tag 3, tag 1, tag 2. The tag alone decides the list, so the order in
    // the file does not matter between sheets.
    ASSERT_TRUE(name.ParseFromString(
        bytes({0x1A, 0x02, 0x08, 0x03, 0x0A, 0x02, 0x08, 0x01, 0x12, 0x05, 0x08, 0x02, 0x12, 0x01, 'n'})));
    ASSERT_EQ(name.namechange_size(), 1);
    ASSERT_EQ(name.name_size(), 1);
    ASSERT_EQ(name.headicon_size(), 1);
    EXPECT_EQ(name.name(0).name(), "n");
    EXPECT_EQ(name.headicon(0).id(), 3u);

    cfg::system::tb system;
    ASSERT_TRUE(
        system.ParseFromString(bytes({0x0A, 0x02, 0x08, 0x01, 0x12, 0x02, 0x08, 0x02, 0x1A, 0x02, 0x08, 0x03})));
    EXPECT_EQ(system.desc(0).id(), 1u);
    EXPECT_EQ(system.system(0).id(), 2u);
    EXPECT_EQ(system.result(0).id(), 3u);
}

TEST(TableSchema, RowWithoutIdDoesNotDecode) {
    cfg::Board::tb tb;
    // The bytes are well formed, so the partial parse may succeed; it is IsInitialized that
    // notices the missing id. Without that second check the row would pass.
    EXPECT_FALSE(tb.ParsePartialFromString(bytes({0x0A, 0x02, 0x20, 0x05})) && tb.IsInitialized());  // price only
}

}  // namespace
