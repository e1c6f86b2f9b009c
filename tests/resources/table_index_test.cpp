/*
 * Feeds hand-built protobuf tables to TableIndex::loadData as raw bytes, then checks which rows
 * come back and which log lines are written. The small builders make a container message, wire
 * turns it into bytes, and the file name passed along with the bytes picks the container they are
 * decoded as. A decoded file is registered in tableDatas by row type, so lookups go by row type
 * first and by id or condition second. Each test gets its own log capture and index, so line
 * counts start from zero.
 */
#include "resources/table_index.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "resources/table_schemas.h"

namespace {

// Partial serialising leaves out the check for required fields, so a row without its id can still
// be turned into bytes for the bad-file test.
std::vector<std::uint8_t> wire(const google::protobuf::Message& m) {
    std::string s = m.SerializePartialAsString();
    return {s.begin(), s.end()};
}

// Rows are appended in the order given and repeated ids are kept, since a repeated field does not
// compare its entries. {{5, 50}, {9, 90}, {5, 55}} gives three rows, two of them with id 5.
cfg::Chess::tb chessFile(std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> idAndHp) {
    cfg::Chess::tb tb;
    for (auto [id, hp] : idAndHp) {
        auto* row = tb.add_chess();
        row->set_id(id);
        row->set_hp(hp);
    }
    return tb;
}

// One row in each of three sheets, with the ids 1, 2 and 7 all different, so a lookup that
// searched the wrong sheet would miss instead of hitting by chance.
cfg::Skill::tb skillFile() {
    cfg::Skill::tb tb;
    tb.add_passive_skill()->set_id(1);
    tb.add_skill()->set_id(2);
    auto* buff = tb.add_buff();
    buff->set_id(7);
    buff->set_effect(70);
    return tb;
}

struct TableIndexTest : ::testing::Test {
    // Declared before the index, so it is constructed first and destroyed last.
    engine::Log::Capture log;
    TableIndex index;
};

// The name is tried with a capital first letter and also as given. "chess" becomes Chess.tb, while
// "system" matches only as it stands. "Raceandcareer" gives the same capitalised name both ways
// and misses the lower-case container, and "skilleffect" becomes "Skilleffect", which is not
// "SkillEffect".
TEST_F(TableIndexTest, FileNameFindsItsContainerCapitalisedFirstThenAsIs) {
    cfg::raceandcareer::tb race;
    race.add_race()->set_id(1);
    cfg::system::tb system;
    system.add_result()->set_id(1);
    cfg::SkillEffect::tb effect;
    effect.add_skilleffect()->set_id(1);

    struct Case {
        const char* file;
        std::vector<std::uint8_t> bytes;
        TableData::RowType type;
        bool found;
    };
    const std::vector<Case> cases = {
        {"chess", wire(chessFile({{1, 0}})), rowType<cfg::Chess::Chess_item>(), true},
        {"Chess", wire(chessFile({{1, 0}})), rowType<cfg::Chess::Chess_item>(), true},
        {"CHESS", wire(chessFile({{1, 0}})), rowType<cfg::Chess::Chess_item>(), false},
        {"raceandcareer", wire(race), rowType<cfg::raceandcareer::Race_item>(), true},
        {"Raceandcareer", wire(race), rowType<cfg::raceandcareer::Race_item>(), false},
        {"system", wire(system), rowType<cfg::system::result_item>(), true},
        {"System", wire(system), rowType<cfg::system::result_item>(), false},
        {"skilleffect", wire(effect), rowType<cfg::SkillEffect::SkillEffect_item>(), false},
        {"SkillEffect", wire(effect), rowType<cfg::SkillEffect::SkillEffect_item>(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // A new index for each case: a table left behind by "chess" would make "CHESS" look found.
        TableIndex fresh;
        fresh.loadData(c.file, c.bytes);
        EXPECT_EQ(fresh.tableDatas.count(c.type), c.found ? 1u : 0u);
    }
    EXPECT_TRUE(log.lines().empty()) << "a file naming no container is ignored silently";
}

TEST_F(TableIndexTest, MultiSheetFileRegistersOneTableUnderEachRowType) {
    index.loadData("skill", wire(skillFile()));
    // Three entries for one file, because tableDatas is keyed by row type; the lookups below
    // return the same table for each key.
    ASSERT_EQ(index.tableDatas.size(), 3u);
    auto table = index.getTableByTableItem<cfg::Skill::buff_item>();
    EXPECT_EQ(table, index.getTableByTableItem<cfg::Skill::skill_item>());
    EXPECT_EQ(table, index.getTableByTableItem<cfg::Skill::passive_skill_item>());
    EXPECT_EQ(table->rowTypes(),
              (std::vector<TableData::RowType>{rowType<cfg::Skill::passive_skill_item>(),
                                               rowType<cfg::Skill::skill_item>(), rowType<cfg::Skill::buff_item>()}));
    EXPECT_EQ(table->table().size(), 1u);  // the first sheet: passive_skill
    EXPECT_EQ(table->table().begin()->first, 1u);

    // Row 7 is found although table() holds only the passive_skill row, so rows of the later
    // sheets are not reached through table().
    auto buff = index.getTableItem<cfg::Skill::buff_item>(7);
    ASSERT_NE(buff, nullptr);
    EXPECT_EQ(buff->effect(), 70u);
    EXPECT_EQ(index.getTableItem<cfg::Skill::skill_item>(7), nullptr);  // ids are per sheet
    EXPECT_EQ(index.getTablename<cfg::Skill::skill_item>(), "Skill.tb");
    // The name follows from the row type alone: no system file was loaded into this index.
    EXPECT_EQ(index.getTablename<cfg::system::desc_item>(), "system.tb");
}

TEST_F(TableIndexTest, RepeatedIdKeepsTheFirstRowAndWritesOneLine) {
    index.loadData("chess", wire(chessFile({{5, 50}, {9, 90}, {5, 55}})));
    auto table = index.getTableByTableItem<cfg::Chess::Chess_item>();
    ASSERT_EQ(table->table().size(), 2u);
    std::vector<std::uint32_t> order;
    for (const auto& [id, row] : table->table()) order.push_back(id);
    EXPECT_EQ(order, (std::vector<std::uint32_t>{5, 9}));
    EXPECT_EQ(index.getTableItem<cfg::Chess::Chess_item>(5)->hp(), 50u);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Error);
    // The line carries the file name as it was passed to loadData, here in lower case, and the id
    // that was repeated.
    EXPECT_EQ(log.lines()[0].text, "tablename：chess id:5  扣策划工钱！！！id重复。");
}

TEST_F(TableIndexTest, LookupsByIdAndByConditionInFileOrder) {
    // The ids are out of order on purpose of the checks below: file order gives 30, 10, 20 where
    // sorting would give 10, 20, 30. Two rows share hp 200, so the condition has more than one
    // match to choose from.
    index.loadData("Chess", wire(chessFile({{30, 100}, {10, 200}, {20, 200}})));
    // Drops whatever loading wrote, so the final check covers the lookups alone.
    log.clear();

    auto a = index.getTableItem<cfg::Chess::Chess_item>(10);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->hp(), 200u);
    EXPECT_EQ(a.get(), index.getTableItem<cfg::Chess::Chess_item>(10).get()) << "rows are shared";
    EXPECT_EQ(index.getTableItem<cfg::Chess::Chess_item>(11), nullptr);

    auto first =
        index.getTableItem<cfg::Chess::Chess_item>([](const cfg::Chess::Chess_item& row) { return row.hp() == 200; });
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->id(), 10u);
    EXPECT_EQ(index.getTableItem<cfg::Chess::Chess_item>([](const auto& row) { return row.hp() == 1; }), nullptr);

    auto all = index.getTableItems<cfg::Chess::Chess_item>();
    ASSERT_TRUE(all.has_value());
    std::vector<std::uint32_t> ids;
    for (const auto& row : *all) ids.push_back(row->id());
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{30, 10, 20}));
    EXPECT_TRUE(log.lines().empty()) << "an id or condition not found logs nothing";
}

TEST_F(TableIndexTest, RowTypeWithoutTableWritesCanNotFindTable) {
    EXPECT_EQ(index.getTableItem<cfg::Chess::Chess_item>(1), nullptr);
    EXPECT_EQ(index.getTableItem<cfg::Chess::Chess_item>([](const auto&) { return true; }), nullptr);
    EXPECT_EQ(index.GetClothes(1), nullptr);
    EXPECT_FALSE(index.getTableItems<cfg::Chess::Chess_item>().has_value());
    EXPECT_EQ(index.getTableByTableItem<cfg::Chess::Chess_item>(), nullptr);
    // Five calls but three lines: both getTableItem forms and GetClothes write one each, while
    // getTableItems and getTableByTableItem report a missing table only through their empty
    // result.
    EXPECT_EQ(log.texts(),
              (std::vector<std::string>{"can not find table:Chess.Chess_item", "can not find table:Chess.Chess_item",
                                        "can not find table:clothes.clothes_item"}));
}

TEST_F(TableIndexTest, RowsOutliveClearingTheIndex) {
    cfg::clothes::tb clothes;
    auto* row = clothes.add_clothes();
    row->set_id(4);
    row->set_position(-1);
    index.loadData("clothes", wire(clothes));
    auto kept = index.GetClothes(4);
    ASSERT_NE(kept, nullptr);
    // Clearing drops the index's own hold on the table. The next lookup misses, yet the row in
    // kept still reads -1.
    index.tableDatas.clear();
    EXPECT_EQ(index.GetClothes(4), nullptr);
    EXPECT_EQ(kept->position(), -1);
}

TEST_F(TableIndexTest, BadFilesAreSkippedWithTheirLine) {
    const auto good = wire(chessFile({{1, 1}}));
    // The whole file is 0A 05 08 01 88 01 01. Without its last byte the row still claims five
    // bytes but only four follow.
    std::vector<std::uint8_t> truncated(good.begin(), good.end() - 1);
    // Each byte has its high bit set, so the first field key does not end within the data.
    const std::vector<std::uint8_t> garbage = {0xFF, 0xFF, 0xFF};
    cfg::Board::tb noId;
    noId.add_board()->set_price(3);  // a row without its required id

    struct Case {
        std::string name;
        std::vector<std::uint8_t> bytes;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"", good, "name is null"},
        {"chess", {}, " bytes is null tablename:chess"},
        {"chess", truncated, "table file does not decode tablename:chess"},
        {"Chess", garbage, "table file does not decode tablename:Chess"},
        {"board", wire(noId), "table file does not decode tablename:board"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The index is shared by the cases and has to stay empty through all of them; only the log
        // is reset.
        log.clear();
        index.loadData(c.name, c.bytes);
        EXPECT_TRUE(index.tableDatas.empty());
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Error);
        EXPECT_EQ(log.lines()[0].text, c.line);
    }
}

TEST_F(TableIndexTest, SecondLoadOfARowTypeReplacesItsTable) {
    index.loadData("chess", wire(chessFile({{1, 10}})));
    // Both spellings reach the same container, and replacing goes by row type, not by file name.
    // The line names the second file.
    index.loadData("Chess", wire(chessFile({{1, 20}})));
    EXPECT_EQ(index.getTableItem<cfg::Chess::Chess_item>(1)->hp(), 20u);
    EXPECT_TRUE(log.contains("table replaced tablename:Chess type:Chess.Chess_item"));
}

TEST_F(TableIndexTest, BorrowedRowsStayReadableAfterTheIndexForgetsTheirTable) {
    index.loadData("chess", wire(chessFile({{1, 10}})));
    auto row = index.getTableItem<cfg::Chess::Chess_item>(1);
    auto copy = row;
    index.loadData("Chess", wire(chessFile({{1, 20}})));
    EXPECT_EQ(index.getTableItem<cfg::Chess::Chess_item>(1)->hp(), 20u) << "a reload is seen at once";
    EXPECT_EQ(row->hp(), 10u);

    index.tableDatas = {};
    EXPECT_EQ(index.getTableItem<cfg::Chess::Chess_item>(1), nullptr);
    EXPECT_TRUE(log.contains("can not find table:Chess.Chess_item"));
    EXPECT_EQ(copy->hp(), 10u);
    // The shared pointer must keep the row readable by itself once row and copy have both let go
    // below.
    std::shared_ptr<const cfg::Chess::Chess_item> kept = copy;
    row = nullptr;
    copy = nullptr;  // the last borrowed row frees the forgotten table; the shared one keeps its file
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->hp(), 10u);
}

}  // namespace
