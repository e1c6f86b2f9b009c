/*
 * Checks a board that maps cells to cards: adding, moving, resetting, composing and clearing. A
 * refused action shows up as a log line and an unchanged board, except for a forced reset onto a
 * taken cell, which throws. Board events and the cards' own events are recorded apart, because
 * moves and resets are told to the card and not to the board. Recorders are often attached after
 * the cards are placed, so that they hold only the action under test.
 */
#include "battle/model/checkerboard.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model_fixtures.h"
#include "platform/runtime/errors.h"

using namespace model_test;

namespace {

// Records every board event as one short text.
struct BoardEvents {
    std::vector<std::string> seen;
    // The handlers capture this object, so it has to stay in place and outlive whatever the board
    // raises afterwards.
    explicit BoardEvents(Checkerboard& b) {
        b.OnCardAdded += [this](CardPtr c, std::uint8_t cell, float) {
            seen.push_back("add " + std::to_string(c->id()) + "@" + std::to_string(cell));
        };
        b.cardRemoved() += [this](CardPtr c, std::uint8_t cell) {
            seen.push_back("remove " + std::to_string(c->id()) + "@" + std::to_string(cell));
        };
        b.OnCardComposed += [this](std::uint32_t cfg, CardPtr c) {
            seen.push_back("compose " + std::to_string(cfg) + ">" + std::to_string(c->id()));
        };
    }
};

class CheckerboardTest : public ModelTest {
protected:
    Checkerboard board;
};

TEST_F(CheckerboardTest, AddRefusesATakenCellAndNarrowsTheCellInEvents) {
    BoardEvents ev(board);
    auto first = card(1);
    // The board keeps the full cell number 300, but the event carries it in eight bits: 300 - 256
    // = 44.
    board.AddCard(first, 300, 0);
    board.AddCard(card(2), 300, 0);
    EXPECT_TRUE(log.contains("card exist on position:300"));
    EXPECT_EQ(board.cards().at(300), first);
    EXPECT_EQ(ev.seen, (std::vector<std::string>{"add 1@44"}));
}

TEST_F(CheckerboardTest, LookupsAndRemoval) {
    board.AddCard(card(1), 3, 0);
    board.AddCard(card(2), 9, 0);
    EXPECT_EQ(board.GetCardByID(2)->id(), 2u);
    EXPECT_EQ(board.GetCardPosition(2), 9);
    EXPECT_EQ(board.GetCardPosition(77), -1);
    EXPECT_EQ(board.GetCardByID(77), nullptr);
    EXPECT_EQ(board.GetCardByPosition(200), nullptr);
    // A lookup that finds nothing, by id or by cell, is silent; only a negative cell is logged.
    EXPECT_EQ(log.texts().size(), 0u);
    EXPECT_EQ(board.GetCardByPosition(-1), nullptr);
    EXPECT_TRUE(log.contains("GetCardByPosition position < 0 :-1"));

    BoardEvents ev(board);
    EXPECT_EQ(board.RemoveCard(5), nullptr);
    EXPECT_EQ(board.RemoveCard(3)->id(), 1u);
    EXPECT_EQ(ev.seen, (std::vector<std::string>{"remove 1@3"}));
}

TEST_F(CheckerboardTest, MoveBySourceAndTarget) {
    auto a = card(1);
    auto b = card(2);
    board.AddCard(a, 3, 0);
    board.AddCard(b, 4, 0);
    std::vector<std::string> jumps;
    a->OnMove += [&](RecordPtr<protoMsg::ActionJump> j) {
        jumps.push_back(std::to_string(j->srcgrid()) + ">" + std::to_string(j->destgrid()));
        EXPECT_EQ(j->destangle(), 0);
    };

    // Moving onto its own cell is allowed and still raises a jump from 3 to 3.
    board.MoveCard(3, 3);
    // A cell held by another card refuses the move with two log lines, no jump, and both cards
    // where they were.
    board.MoveCard(3, 4);
    EXPECT_TRUE(log.contains("目标格子上不能有卡片  srcPosition : 3   destPosition : 4"));
    EXPECT_TRUE(log.contains("InnerMoveCard card is null srcPosition:3  destPosition:4"));
    EXPECT_EQ(board.cards().at(3), a);
    EXPECT_EQ(board.cards().at(4), b);
    board.MoveCard(3, 20);
    EXPECT_EQ(board.cards().count(3), 0u);
    EXPECT_EQ(board.cards().at(20), a);
    EXPECT_EQ(jumps, (std::vector<std::string>{"3>3", "3>20"}));

    log.clear();
    // An empty source also logs two lines, the first of them naming the missing cell 7.
    board.MoveCard(7, 9);
    auto lines = log.texts();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("InnerMoveCard srcPosition not exists : 7"), std::string::npos);
}

TEST_F(CheckerboardTest, ReplayMoveTakesTheCardOnTheSourceCell) {
    auto a = card(5);
    board.AddCard(a, 3, 0);
    auto jump = rec<protoMsg::ActionJump>();
    jump->set_srcgrid(3);
    jump->set_destgrid(11);
    jump->set_jumpspeed(2.5f);
    RecordPtr<protoMsg::ActionJump> seen;
    a->OnMove += [&](RecordPtr<protoMsg::ActionJump> j) { seen = j; };
    // The source cell in the record picks the card, and the card's handler gets that very record.
    board.MoveCard(12, jump);  // id 12 is not compared with the card's
    EXPECT_EQ(board.cards().at(11), a);
    EXPECT_EQ(seen.get(), jump.get());

    // Id 0 and a null record are refused first. The third call passes both checks and fails
    // because the card has moved on to 11.
    board.MoveCard(0, jump);
    board.MoveCard(12, nullptr);
    board.MoveCard(12, jump);  // source 3 is empty now
    EXPECT_TRUE(log.contains("MoveCard cardID == 0"));
    EXPECT_TRUE(log.contains("MoveCard data is null cardID:12"));
    EXPECT_TRUE(log.contains("InnerMoveCard card is null cardID:12"));
}

TEST_F(CheckerboardTest, ResetAndForceResetRaiseNoBoardEvent) {
    auto a = card(1);
    board.AddCard(a, 3, 0);
    BoardEvents ev(board);
    std::vector<std::string> resets;
    a->OnReset +=
        [&](std::uint8_t cell, float angle) { resets.push_back(std::to_string(cell) + (a->dead() ? "d" : "a")); };
    a->Dead();
    // The card moves from 3 to 6 and stays dead, which its handler records as 6d.
    board.ResetCard(3, 6, 45, false);
    EXPECT_EQ(board.cards().at(6), a);
    // Cell 1 holds no card, so this only logs.
    board.ResetCard(1, 2, 0, true);
    EXPECT_TRUE(log.contains("ResetCard card == null"));

    auto dead = card(2);
    dead->Dead();
    dead->OnReset +=
        [&](std::uint8_t cell, float) { resets.push_back(std::to_string(cell) + (dead->dead() ? "d" : "a")); };
    // This card was never on the board. A forced reset places it and revives it before its event,
    // hence 10a.
    board.ForceResetCard(dead, 10);
    EXPECT_THROW(board.ForceResetCard(card(3), 10), engine::InvalidOperationError);
    // The failed call must not have replaced the card already on the cell.
    EXPECT_EQ(board.cards().at(10), dead);
    EXPECT_TRUE(ev.seen.empty());
    EXPECT_EQ(resets, (std::vector<std::string>{"6d", "10a"}));
}

TEST_F(CheckerboardTest, DestroyAllTellsEachCardWhileAllAreThere) {
    board.AddCard(card(1), 1, 0);
    board.AddCard(card(2), 2, 0);
    board.AddCard(card(3), 3, 0);
    std::vector<std::size_t> sizes;
    // Three calls that each see three cards mean the board is emptied after the last event, so
    // handlers may still look up the others.
    board.cardRemoved() += [&](CardPtr, std::uint8_t) { sizes.push_back(board.cards().size()); };
    board.DestroyAllCards();
    EXPECT_EQ(sizes, (std::vector<std::size_t>{3, 3, 3}));
    EXPECT_TRUE(board.cards().empty());

    board.AddCard(card(1), 1, 0);
    // Unlike destroying, clearing drops the cards without telling anyone, so the count of calls
    // stays at 3.
    board.ClearAllCards();
    EXPECT_EQ(sizes.size(), 3u);
    EXPECT_TRUE(board.cards().empty());
}

TEST_F(CheckerboardTest, ComposeRemovesWhatIsThereAndReportsTheSourceConfiguration) {
    board.AddCard(card(1, 101), 10, 0);
    board.AddCard(card(2, 101), 11, 0);
    BoardEvents ev(board);
    // Cells 10, 11 and 12 are emptied and the new card goes to 10. Removal has to come first, or
    // the target would still be taken by the source. Cell 12 holds nothing and is passed over. The
    // final event pairs the source's configuration 101 with the new card 9.
    board.Compose(10, 11, 12, 10, chess(9, 102, {5}));
    EXPECT_EQ(ev.seen, (std::vector<std::string>{"remove 1@10", "remove 2@11", "add 9@10", "compose 101>9"}));
    auto made = board.cards().at(10);
    EXPECT_EQ(made->camp(), 1);
    EXPECT_EQ(made->equipments(), (std::vector<std::uint32_t>{5}));
}

TEST_F(CheckerboardTest, ComposeOntoATakenCellStillReports) {
    board.AddCard(card(1, 101), 10, 0);
    board.AddCard(card(4), 20, 0);
    BoardEvents ev(board);
    // The source is removed before the target proves taken, so card 1 is gone and card 9 never
    // gets onto the board, yet the compose event is raised with it.
    board.Compose(10, 11, 12, 20, chess(9, 102));
    EXPECT_TRUE(log.contains("card exist on position:20"));
    EXPECT_EQ(ev.seen, (std::vector<std::string>{"remove 1@10", "compose 101>9"}));
    EXPECT_EQ(board.cards().at(20)->id(), 4u);
}

TEST_F(CheckerboardTest, ComposeRefusals) {
    board.AddCard(card(2), 11, 0);
    BoardEvents ev(board);
    // The first cell must hold a card; the one on 11 does not make up for it.
    board.Compose(10, 11, 12, 10, chess(9, 102));
    // The null record is noticed before anything is removed, so the card on 11 stays.
    board.Compose(11, 10, 12, 10, nullptr);
    EXPECT_TRUE(log.contains("Compose sourceCard is null"));
    EXPECT_TRUE(log.contains("Compose data is null desIdx:10"));
    EXPECT_TRUE(ev.seen.empty());
    EXPECT_EQ(board.cards().size(), 1u);
}

TEST_F(CheckerboardTest, SetBoardIndex) {
    board.SetBoardIndex(2, 7);
    ASSERT_NE(board.baseData(), nullptr);
    // An id of 0 still changes the index and leaves base data in place, whereas the unknown id 999
    // sets it to null and logs.
    board.SetBoardIndex(3, 0);
    EXPECT_EQ(board.boardIndex(), 3);
    EXPECT_NE(board.baseData(), nullptr);
    board.SetBoardIndex(3, 999);
    EXPECT_EQ(board.baseData(), nullptr);
    EXPECT_TRUE(log.contains("Checkerboard baseData is null:999"));
}

}  // namespace
