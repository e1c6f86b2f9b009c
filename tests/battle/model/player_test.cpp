/*
 * Feeds acknowledgements to a Player through callRpc and compares its bench and board, written out
 * as one string, with the expected layout. The table-driven tests rebuild the player before each
 * row, so a row never sees the changes of the one before. Other tests follow the events, the log
 * lines, and the steps of a player's life from init through onEnterAOI to uninit. Refused or
 * malformed input has to leave the starting layout as it was.
 */
#include "battle/model/player.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/model/ai_player.h"
#include "battle/model/main_player.h"
#include "model_fixtures.h"

using namespace model_test;
using engine::Value;
using engine::ValueList;

namespace {

class PlayerTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        fresh();
    }
    // A new player: bench 1, 2 and board 5, 6, 7 taken.
    void fresh() {
        player = makePlayer(42, 3);
        player->AddSlotCard(1, chess(11, 100));
        player->AddSlotCard(2, chess(12, 100));
        player->AddBoardCard(5, chess(21, 101));
        player->AddBoardCard(6, chess(22, 101));
        player->AddBoardCard(7, chess(23, 101));
        // Drops the lines logged while the player is built; otherwise the check that a malformed
        // call was reported could pass on those alone.
        log.clear();
    }
    // Bench and board go into one string, so a card that is lost, doubled or left behind on either
    // side fails the same comparison.
    std::string state() const {
        return "bench[" + layout(player->cardBag()->GetCards()) + "] board[" + layout(player->checkboard()->cards()) +
               "]";
    }
    void ack(const std::string& name, ValueList args) { player->callRpc(name, args); }
    std::shared_ptr<Player> player;
};

// The layout that fresh() leaves, and so the expected result wherever nothing may change.
const std::string kStart = "bench[1:11 2:12] board[5:21 6:22 7:23]";

protoMsg::ChessData piece(std::uint32_t uid) {
    protoMsg::ChessData c;
    c.set_uid(uid);
    c.set_configid(100);
    return c;
}

// One bench piece, 31 at slot 8, and one board piece, 32 at cell 50; both places are free after
// fresh().
protoMsg::MyBoard myBoard() {
    protoMsg::MyBoard b;
    auto* s = b.add_prepareslots();
    s->set_pos(8);
    *s->mutable_chess() = piece(31);
    auto* g = b.add_boards();
    g->set_pos(50);
    *g->mutable_chess() = piece(32);
    return b;
}

// args is a function, so the values of a row are built only when that row runs.
struct AckRow {
    const char* name;
    std::function<ValueList()> args;
    std::string after;
};

TEST_F(PlayerTest, AcknowledgementsApplyToBenchAndBoard) {
    // Cells keep their low byte: the combine passes 5 + 256 = 261, which means cell 5, so 21, 22
    // and 23 go and piece 40 appears at cell 6. A record is accepted under its short name and
    // under its full name. In the refused rows slot 3 and cell 9 are empty, cell 5 is held by 21
    // and slot 1 by 11.
    const std::vector<AckRow> rows = {
        {"PlaceChessFromSlotToGridAck",
         [] {
             return ValueList{1, 40};
         },
         "bench[2:12] board[5:21 6:22 7:23 40:11]"},
        {"PlaceChessFromGridToSlotAck",
         [] {
             return ValueList{5, 3};
         },
         "bench[1:11 2:12 3:21] board[6:22 7:23]"},
        {"MoveChessInGridAck",
         [] {
             return ValueList{5, 9};
         },
         "bench[1:11 2:12] board[6:22 7:23 9:21]"},
        {"AddChessToSlotAck",
         [] {
             return ValueList{raw(piece(30)), 4};
         },
         "bench[1:11 2:12 4:30] board[5:21 6:22 7:23]"},
        {"AddChessToSlotAck",
         [] {
             return ValueList{raw(piece(30), "protoMsg.ChessData"), 4};
         },
         "bench[1:11 2:12 4:30] board[5:21 6:22 7:23]"},
        {"RemoveChessFromSlotAck", [] { return ValueList{1}; }, "bench[2:12] board[5:21 6:22 7:23]"},
        {"RemoveChessFromGridAck", [] { return ValueList{7}; }, "bench[1:11 2:12] board[5:21 6:22]"},
        {"CombineChessInGridAck",
         [] {
             return ValueList{5 + 256, 6, 7, raw(piece(40)), 6};
         },
         "bench[1:11 2:12] board[6:40]"},
        {"UpdateMyBoard", [] { return ValueList{raw(myBoard())}; },
         "bench[1:11 2:12 8:31] board[5:21 6:22 7:23 50:32]"},
        // An empty source changes nothing; a refused target keeps the card at its source.
        {"PlaceChessFromSlotToGridAck",
         [] {
             return ValueList{3, 40};
         },
         kStart},
        {"PlaceChessFromSlotToGridAck",
         [] {
             return ValueList{1, 5};
         },
         kStart},
        {"PlaceChessFromGridToSlotAck",
         [] {
             return ValueList{9, 3};
         },
         kStart},
        {"PlaceChessFromGridToSlotAck",
         [] {
             return ValueList{5, 1};
         },
         kStart},
        {"SomethingElse",
         [] {
             return ValueList{1, 2};
         },
         kStart},
    };
    for (const auto& row : rows) {
        fresh();
        ack(row.name, row.args());
        EXPECT_EQ(state(), row.after) << row.name;
    }
}

TEST_F(PlayerTest, MalformedAcknowledgementsChangeNothing) {
    protoMsg::ChessData chessRec = piece(30);
    // The record name is the right one, so it is the bytes that get this argument refused.
    engine::Value garbage = [] {
        auto r = std::make_shared<Morvek::RawProto>();
        r->name = "ChessData";
        r->rawData = {0x0A, 0xFF};  // a length that runs past the end
        return engine::Value(r);
    }();
    // Integer arguments must have the exact type: 1u, a byte 3 and a 64-bit 5 are refused although
    // their values would fit. Records are refused for a wrong type, for undecodable bytes, or when
    // a plain string stands in their place. Missing arguments count as malformed too.
    const std::vector<std::pair<const char*, ValueList>> rows = {
        {"PlaceChessFromSlotToGridAck", {1}},
        {"PlaceChessFromSlotToGridAck", {1u, 40}},
        {"PlaceChessFromGridToSlotAck", {5, std::uint8_t{3}}},
        {"MoveChessInGridAck", {5}},
        {"MoveChessInGridAck", {std::int64_t{5}, 9}},
        {"AddChessToSlotAck", {raw(chessRec)}},
        {"AddChessToSlotAck", {garbage, 4}},
        {"AddChessToSlotAck", {raw(myBoard()), 4}},
        {"AddChessToSlotAck", {Value("ChessData"), 4}},
        {"RemoveChessFromSlotAck", {}},
        {"RemoveChessFromGridAck", {Value(nullptr)}},
        {"CombineChessInGridAck", {5, 6, 7, raw(chessRec)}},
        {"CombineChessInGridAck", {5, 6, 7u, raw(chessRec), 5}},
        {"UpdateMyBoard", {raw(chessRec, "MyBoard")}},
        {"UpdateMyBoard", {}},
    };
    for (const auto& [name, args] : rows) {
        fresh();
        ack(name, args);
        EXPECT_EQ(state(), kStart) << name;
        // Besides leaving the layout alone, each refusal has to write at least one log line.
        EXPECT_FALSE(log.texts().empty()) << name << ": not reported";
    }
}

TEST_F(PlayerTest, UpdateMyBoardAddsTheBenchFirstAndSkipsPiecesWithoutChess) {
    std::vector<std::string> order;
    // Both handlers write to the same list, which makes the order between bench and board visible.
    player->cardBag()->OnCardAdded +=
        [&](std::int32_t, CardPtr c) { order.push_back("bench " + std::to_string(c->id())); };
    player->checkboard()->OnCardAdded +=
        [&](CardPtr c, std::uint8_t, float) { order.push_back("board " + std::to_string(c->id())); };
    protoMsg::MyBoard b;
    // The board pieces are put into the message before the bench pieces, yet the bench has to be
    // filled first.
    auto* g = b.add_boards();
    g->set_pos(50);
    *g->mutable_chess() = piece(32);
    b.add_boards()->set_pos(51);  // no chess
    auto* s = b.add_prepareslots();
    s->set_pos(8);
    *s->mutable_chess() = piece(31);
    auto* far = b.add_prepareslots();
    // 2147483648 is one more than a signed 32-bit slot number can hold, so piece 33 is skipped and
    // logged.
    far->set_pos(0x80000000u);
    *far->mutable_chess() = piece(33);
    ack("UpdateMyBoard", {raw(b)});
    EXPECT_EQ(order, (std::vector<std::string>{"bench 31", "board 32"}));
    EXPECT_TRUE(log.contains("placed piece without chess pos:51"));
    EXPECT_TRUE(log.contains("placed piece position out of range:2147483648"));

    log.clear();
    // An empty message still logs its opening and closing lines, and nothing between them.
    ack("UpdateMyBoard", {raw(protoMsg::MyBoard())});
    auto lines = log.texts();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("AI批量添加卡牌...."), std::string::npos);
    EXPECT_NE(lines[1].find("AI批量添加卡牌完毕"), std::string::npos);
}

TEST_F(PlayerTest, ResultAndPickEventsCarryThePlayersBoard) {
    std::vector<std::string> seen;
    // With no subscriber yet, these two calls must pass without effect; seen holds only what the
    // later calls raise.
    ack("BattleResult", {std::uint8_t{1}, std::uint8_t{0}});
    ack("PickItemSuccAck", {7u, 300u});
    player->OnBattleResult += [&](std::uint8_t idx, std::uint8_t r) {
        seen.push_back("result " + std::to_string(idx) + "/" + std::to_string(r));
    };
    player->OnPickItemSuccessed += [&](std::uint8_t b, std::uint32_t item, std::uint8_t cell) {
        seen.push_back("pick " + std::to_string(b) + "/" + std::to_string(item) + "/" + std::to_string(cell));
    };
    // The result event takes its index, 6, from the message, while the pick event takes board 3
    // from the player. Cell 300 is cut to its low byte, 44.
    ack("BattleResult", {std::uint8_t{6}, std::uint8_t{1}});
    ack("PickItemSuccAck", {7u, 300u});
    EXPECT_EQ(seen, (std::vector<std::string>{"result 6/1", "pick 3/7/44"}));
}

TEST_F(PlayerTest, DebugLinesNameTheMainRole) {
    auto main = makePlayer<MainPlayer>(9, 2);
    main->isMainRole = true;
    main->AddSlotCard(1, chess(11, 100));
    // Removes what building the main player logged, so that exactly one line per acknowledgement
    // remains.
    log.clear();
    main->callRpc("PlaceChessFromSlotToGridAck", {1, 40});
    ack("PlaceChessFromSlotToGridAck", {1, 40});
    auto lines = log.texts();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("MainRolePlayer id:9 摆入棋子:11 位置：40 当前棋盘：2"), std::string::npos);
    // The leading spaces are part of the search text, so a line that begins with MainRolePlayer
    // would not match.
    EXPECT_NE(lines[1].find("   Player id:42 摆入棋子:11 位置：40 当前棋盘：3"), std::string::npos);
    EXPECT_EQ(main->checkboard()->cards().at(40)->id(), 11u);
}

TEST_F(PlayerTest, EnterAOISetsIndexAndSkin) {
    auto p = std::make_shared<AIPlayer>();
    Morvek::EntityInitData ctx;
    ctx.id = 7;
    ctx.props = engine::Bytes{};
    p->init(&ctx);
    // The text is the class name and the id, followed by the name once the "Name" property is set.
    EXPECT_EQ(p->ToString(), "AIPlayer7");
    p->props["Name"] = "Zed";
    EXPECT_EQ(p->ToString(), "AIPlayer7Zed");

    // The value 4 would fit, but the property has to hold a byte. The index therefore stays 0
    // until the same number is stored as std::uint8_t and onEnterAOI runs again.
    p->props["BoardID"] = std::int32_t{4};  // not a byte
    // Row 7 is the one that loadTables adds to the board table, so baseData can be found.
    p->props["BoardModelID"] = 7u;
    p->onEnterAOI();
    EXPECT_EQ(p->checkboard()->boardIndex(), 0);
    EXPECT_TRUE(log.contains("onEnterAOI BoardID or BoardModelID missing"));
    p->props["BoardID"] = std::uint8_t{4};
    p->onEnterAOI();
    EXPECT_EQ(p->checkboard()->boardIndex(), 4);
    EXPECT_EQ(p->GetRoundboardIndex(), 4);
    EXPECT_NE(p->checkboard()->baseData(), nullptr);
    EXPECT_TRUE(log.contains("Player id:7  restore roundboardIndex:4"));
}

TEST_F(PlayerTest, UninitDestroysTheCardsAndDropsSubscribers) {
    int removed = 0, results = 0;
    player->cardBag()->OnCardRemoved += [&](std::int32_t, CardPtr) { ++removed; };
    player->checkboard()->cardRemoved() += [&](CardPtr, std::uint8_t) { ++removed; };
    player->OnBattleResult += [&](std::uint8_t, std::uint8_t) { ++results; };
    player->uninit();
    // Two bench cards and three board cards are reported, which shows that the cards go before the
    // removal handlers are dropped.
    EXPECT_EQ(removed, 5);
    EXPECT_EQ(state(), "bench[] board[]");
    // Raises the event directly; the handler added above must be gone, so results stays 0.
    player->OnBattleResult(1, 1);
    EXPECT_EQ(results, 0);
    ack("AddChessToSlotAck", {raw(piece(30)), 4});  // no longer listening
    EXPECT_EQ(state(), "bench[] board[]");
    EXPECT_THROW(player->init(nullptr), engine::ArgumentNullError);
}

}  // namespace
