/*
 * Exercises a single Roundboard, the board on which a fight plays with copies of the defender's
 * cards. The fixture records added, removed and destroyed events as text in one list, so that the
 * tests can check their order as well as their content. Cards are then created, moved, killed and
 * removed directly on the board. Much of the checking concerns lookup by id, which must agree with
 * the cell map after any change and must still find dead cards that were pushed off their cell.
 */
#include "battle/model/roundboard.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model_fixtures.h"

using namespace model_test;

namespace {

// The defender sits on board 4 with card 1 on cell 40 and card 2 on cell 41, and the attacker on
// board 5 has no cards. Attacking cards are added by the tests with camp 0.
class RoundboardTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        defender = makePlayer(10, 4);
        attacker = makePlayer(20, 5);
        defender->AddBoardCard(40, chess(1, 100));
        defender->AddBoardCard(41, chess(2, 100));
        // Built after the defender has its cards, because they are copied at this point. The
        // subscriptions follow, so the two copies do not appear in seen.
        rb = std::make_shared<Roundboard>(defender, attacker, 3);
        rb->OnCardAdded += [this](CardPtr c, std::uint8_t cell, float) {
            seen.push_back("add " + std::to_string(c->id()) + "@" + std::to_string(cell));
        };
        rb->cardRemoved() += [this](CardPtr c, std::uint8_t cell) {
            seen.push_back("remove " + std::to_string(c->id()) + "@" + std::to_string(cell));
        };
        rb->OnDestroyed += [this] { seen.push_back("destroyed"); };
        log.clear();
    }
    RecordPtr<protoMsg::ActionJump> jump(int src, int dst) {
        auto j = rec<protoMsg::ActionJump>();
        j->set_srcgrid(src);
        j->set_destgrid(dst);
        return j;
    }
    // A card of the fight, dead on cell 20, then displaced to deadCards by card 31.
    void displacedDeadCard() {
        rb->AddCard(30, chess(30, 100), 0, 20, 0);
        rb->AddCard(31, chess(31, 100), 0, 21, 0);
        // The death has to come before the move: a live card on the target cell would make the
        // board refuse it.
        rb->Dead(30);
        rb->MoveCard(31, jump(21, 20));
    }
    std::shared_ptr<Player> defender, attacker;
    std::shared_ptr<Roundboard> rb;
    std::vector<std::string> seen;
};

// Naming an inaccessible member makes the requirement false rather than an error, so the assertion
// below fails the build as soon as OnCardRemoved becomes public on either class.
template <class B>
concept OpenRemovalEvent = requires(B& b) {
    b.OnCardRemoved;
};
static_assert(!OpenRemovalEvent<Checkerboard> && !OpenRemovalEvent<Roundboard>,
              "removals are reached through cardRemoved()");

// Through a plain board reference, every removal of a round board is heard, by cell or by id.
TEST_F(RoundboardTest, RemovalsReachSubscribersOfAnyBoardReference) {
    Checkerboard& plain = *rb;
    std::vector<std::uint32_t> removed;
    plain.cardRemoved() += [&](CardPtr c, std::uint8_t) { removed.push_back(c->id()); };
    // The argument type picks the overload: a signed number is a cell and an unsigned one is a
    // card id. Cell 40 holds card 1, so the ids heard are 1 and 2.
    plain.RemoveCard(std::int32_t{40});
    rb->RemoveCard(std::uint32_t{2});
    EXPECT_EQ(removed, (std::vector<std::uint32_t>{1, 2}));
}

TEST_F(RoundboardTest, HoldsCopiesOfTheDefendersCards) {
    EXPECT_EQ(rb->boardIndex(), 4);
    EXPECT_EQ(rb->baseData(), nullptr);
    EXPECT_EQ(layout(rb->cards()), "40:1 41:2");
    CardPtr copy = rb->cards().at(40);
    // Same cell and id but another object, which is why the buff added below does not reach the
    // defender's own card.
    EXPECT_NE(copy, defender->checkboard()->cards().at(40));
    auto buff = rec<protoMsg::ActionAddBuff>();
    buff->set_buffid(5);
    rb->AddBuff(1, buff);
    EXPECT_EQ(copy->buffs().size(), 1u);
    EXPECT_TRUE(defender->checkboard()->cards().at(40)->buffs().empty());

    // A defender with no HP left brings no cards into the fight, and a missing HP property counts
    // the same as zero.
    defender->props["HP"] = 0u;
    EXPECT_TRUE(Roundboard(defender, nullptr, 3).cards().empty());
    defender->props.erase("HP");
    EXPECT_TRUE(Roundboard(defender, nullptr, 3).cards().empty());
}

TEST_F(RoundboardTest, CreateRefreshesAKnownCardAndMakesUnknownOnes) {
    CardPtr copy = rb->cards().at(40);
    copy->Dead();
    std::vector<std::string> resets;
    copy->OnReset += [&](std::uint8_t cell, float) {
        resets.push_back(std::to_string(cell) + (copy->dead() ? "d" : "a") + std::to_string(copy->camp()));
    };
    // The id is already on the board, so the same object is moved to 45 and revived instead of
    // being replaced. It takes the new camp but not the record, hence config 100 and not 101.
    rb->AddCard(1, chess(1, 101), 0, 45, 90);
    EXPECT_EQ(rb->cards().at(45), copy);
    EXPECT_EQ(copy->camp(), 0);
    EXPECT_EQ(copy->configID(), 100u);  // keeps its record
    // The handler sees cell 45, a living card and still camp 1, so the reset event is raised
    // before the new camp 0 is set.
    EXPECT_EQ(resets, (std::vector<std::string>{"45a1"}));

    // Cell 41 holds the living card 2.
    rb->AddCard(1, chess(1, 100), 1, 41, 0);  // refused move: the camp still changes
    EXPECT_TRUE(log.contains("ResetCard card == null"));
    EXPECT_EQ(copy->camp(), 1);

    rb->AddCard(30, chess(30, 100), 0, 20, 0);
    // Refreshing card 1 raised no add event; only the unknown card 30 did.
    EXPECT_EQ(seen, (std::vector<std::string>{"add 30@20"}));
    rb->AddCard(0, chess(30, 100), 0, 20, 0);
    rb->AddCard(31, nullptr, 0, 22, 0);
    EXPECT_TRUE(log.contains("AddCard cardID == 0"));
    EXPECT_TRUE(log.contains("AddCard data is null cardID:31"));
}

TEST_F(RoundboardTest, DisplacedDeadCardsStayFindable) {
    displacedDeadCard();
    ASSERT_EQ(rb->deadCards().size(), 1u);
    EXPECT_EQ(rb->GetCardByPosition(20)->id(), 31u);
    EXPECT_EQ(rb->GetCardByID(30)->id(), 30u);
    // A displaced card keeps the cell on which it died as its position, although card 31 now
    // stands there.
    EXPECT_EQ(rb->GetCardPosition(30), 20);

    int hits = 0;
    rb->GetCardByID(30)->OnBeHit += [&](auto) { ++hits; };
    // Hits must still reach a displaced card, since later actions can name it.
    rb->BeHit(30, rec<protoMsg::ActionBeHit>());
    EXPECT_EQ(hits, 1);

    // A new card of a displaced dead id is a new card, found first afterwards.
    rb->AddCard(30, chess(30, 100), 0, 22, 0);
    EXPECT_EQ(rb->GetCardPosition(30), 22);
    EXPECT_FALSE(rb->GetCardByID(30)->dead());

    // Creating onto a cell where a dead card still stands is refused.
    rb->Dead(31);
    // MoveCard would push the dead card aside here, but AddCard leaves the cell as it is.
    rb->AddCard(32, chess(32, 100), 0, 20, 0);
    EXPECT_TRUE(log.contains("card exist on position:20"));
}

// Lookups by id follow every way the map changes, the board's own and a write through cards().
TEST_F(RoundboardTest, LookupByIdFollowsEveryChangeOfTheMap) {
    // Gives the cell of a card, or "-" when the id is not found. A "?" is added when the lookup
    // returns a card with another id, which a stale index could do.
    auto where = [&](std::uint32_t id) {
        CardPtr c = rb->GetCardByID(id);
        return c ? std::to_string(rb->GetCardPosition(id)) + (c->id() == id ? "" : "?") : "-";
    };
    rb->AddCard(30, chess(30, 100), 0, 20, 0);
    EXPECT_EQ(where(30) + " " + where(1) + " " + where(2), "20 40 41");
    struct Step {
        const char* what;
        std::function<void()> change;
        const char* want;  // cards 30, 1, 2
    } steps[] = {
        {"jump", [&] { rb->MoveCard(30, jump(20, 21)); }, "21 40 41"},
        {"jump back and on",
         [&] {
             rb->MoveCard(30, jump(21, 20));
             rb->MoveCard(1, jump(40, 42));
         },
         "20 42 41"},
        {"create refreshes a known card", [&] { rb->AddCard(2, chess(2, 100), 0, 43, 0); }, "20 42 43"},
        {"removed by id", [&] { rb->RemoveCard(std::uint32_t{1}); }, "20 - 43"},
        {"removed by cell", [&] { rb->RemoveCard(std::int32_t{43}); }, "20 - -"},
        {"written through cards()",
         [&] {
             // cards() hands out the map itself, so this change passes through no method of the
             // board. For a moment card 30 stands on two cells, until the erase leaves it on 44.
             rb->cards()[44] = rb->cards().at(20);
             rb->cards().erase(20);
         },
         "44 - -"},
        {"swapped through cards()", [&] { rb->cards()[44] = std::make_shared<Card>(chess(2, 100), 0); }, "- - 44"},
        {"cleared", [&] { rb->ClearAllCards(); }, "- - -"},
    };
    // The steps build on each other, so each expected text depends on the ones before it and their
    // order matters.
    for (auto& step : steps) {
        step.change();
        EXPECT_EQ(where(30) + " " + where(1) + " " + where(2), step.want) << step.what;
    }
}

// Observers that look up or move cards while a card is being added, and ids that two cells
// share, where the first cell wins as on a plain board.
TEST_F(RoundboardTest, LookupByIdHoldsThroughObserversAndSharedIds) {
    auto where = [&](std::uint32_t id) { return std::to_string(rb->GetCardPosition(id)); };
    std::string seenInEvent;
    // The lookup runs in the middle of adding card 30, and the move of card 1 in the middle of
    // adding card 31. Neither may leave the lookup out of date.
    rb->OnCardAdded += [&](CardPtr c, std::uint8_t, float) {
        if (c->id() == 30) seenInEvent = where(30);
        if (c->id() == 31) rb->MoveCard(1, jump(40, 42));
    };
    rb->AddCard(30, chess(30, 100), 0, 20, 0);
    rb->AddCard(31, chess(31, 100), 0, 21, 0);
    // The card is already in the map when the event is raised, so an observer can find it by id.
    EXPECT_EQ(seenInEvent, "20");
    EXPECT_EQ(where(30) + " " + where(31) + " " + where(1), "20 21 42");

    // Cell 10 comes before 41, so id 2 now leads to the new card. The id 50 passed to AddCard is
    // not used for the lookup.
    rb->AddCard(50, chess(2, 100), 0, 10, 0);  // the record's id is 2, as on cell 41
    EXPECT_EQ(rb->GetCardByID(50), nullptr);
    EXPECT_EQ(where(2), "10");
    // The qualified call runs the plain board's own search, and both must pick the same card.
    EXPECT_EQ(rb->GetCardByID(2), rb->Checkerboard::GetCardByID(2));
    // Removes just the card found first, on cell 10, after which the one on 41 is found again.
    rb->RemoveCard(std::uint32_t{2});
    EXPECT_EQ(where(2), "41");
    rb->MoveCard(2, jump(41, 43));
    EXPECT_EQ(where(2) + " " + where(30), "43 20");
}

TEST_F(RoundboardTest, MovingOntoALiveCardIsRefused) {
    rb->MoveCard(1, jump(40, 41));
    EXPECT_TRUE(log.contains("目标格子上不能有卡片  srcPosition : 40   destPosition : 41"));
    EXPECT_EQ(layout(rb->cards()), "40:1 41:2");
    // Cell 9 is empty, so the move is logged by its cells and nothing changes, even though card 1
    // exists elsewhere.
    rb->MoveCard(1, jump(9, 10));
    EXPECT_TRUE(log.contains("InnerMoveCard srcPosition not exists : 9 destPosition:10"));
}

TEST_F(RoundboardTest, BattleOperationsCheckIdRecordAndCard) {
    // Both arguments are bad, yet there is one line: the id is checked first and ends the call.
    rb->CastSkill(0, nullptr);
    auto lines = log.texts();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("CastSkill cardID == 0"), std::string::npos);
    log.clear();
    // Card 12 is not on the board either, but the null record is found before the card is looked
    // up.
    rb->CastSkill(12, nullptr);
    lines = log.texts();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("CastSkill data is null cardID：12"), std::string::npos);
    log.clear();
    rb->AddBuff(77, rec<protoMsg::ActionAddBuff>());
    lines = log.texts();
    // The lookup logs its own miss and the operation then adds a second line.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("棋盘ID:4 GetCardByID not found :77"), std::string::npos);
    EXPECT_NE(lines[1].find("AddBuff card is null cardID: 77"), std::string::npos);
    rb->Dead(77);
    EXPECT_TRUE(log.contains("Dead card is null : 77"));
    rb->DropItem(77, rec<protoMsg::ActionDropItem>());
    EXPECT_TRUE(log.contains("DropItem card is null : 77"));
    EXPECT_EQ(rb->GetCardPosition(0), -1);
    EXPECT_EQ(rb->GetCardByPosition(-2), nullptr);
    EXPECT_TRUE(log.contains("棋盘ID:4GetCardByPosition position < 0 :-2"));
}

TEST_F(RoundboardTest, RemoveByIdReachesDeadCards) {
    displacedDeadCard();
    seen.clear();
    // The event reports cell 20, where the card died, although card 31 stands there now and stays.
    rb->RemoveCard(30u);
    rb->RemoveCard(99u);
    rb->RemoveCard(0u);
    EXPECT_EQ(seen, (std::vector<std::string>{"remove 30@20"}));
    EXPECT_TRUE(rb->deadCards().empty());
    EXPECT_TRUE(log.contains("棋盘ID:4 RemoveCard not found :99"));
    EXPECT_TRUE(log.contains("棋盘ID:4RemoveCard cardID == 0"));
}

TEST_F(RoundboardTest, ClearSelfCardsLeavesTheAttackersAndDisplacedDead) {
    rb->AddCard(30, chess(30, 100), 0, 20, 0);
    rb->Dead(2);
    // Card 2 leaves the cell map for deadCards, out of reach of the clearing below, which goes
    // through the cell map alone.
    rb->MoveCard(30, jump(20, 41));  // defender's dead card 2 is displaced
    seen.clear();
    rb->ClearSelfCards();
    EXPECT_EQ(seen, (std::vector<std::string>{"remove 1@40"}));
    EXPECT_EQ(layout(rb->cards()), "41:30");
    EXPECT_EQ(rb->deadCards().size(), 1u);
}

// By the time of Destroy the fight holds 2 on 41, 1 on 42, 31 on 20 and the displaced 30, which
// lets the test tell the defender's copies from the cards created in the fight.
TEST_F(RoundboardTest, DestroyRemovesTheFightAndRestoresTheDefender) {
    CardPtr own1 = defender->checkboard()->cards().at(40);
    own1->Dead();  // the defender's own card: revived on the way back
    displacedDeadCard();
    rb->MoveCard(1, jump(40, 42));
    std::vector<std::string> resets;
    for (const auto& [cell, c] : defender->checkboard()->cards()) {
        Card* keep = c.get();  // a raw pointer: the card owns this handler
        c->OnReset += [&resets, keep](std::uint8_t at, float angle) {
            resets.push_back(std::to_string(keep->id()) + "@" + std::to_string(at) + (keep->dead() ? "d" : "a"));
        };
    }
    // Would put an extra entry in resets if the way back added cards to the board anew instead of
    // resetting those already there.
    defender->checkboard()->OnCardAdded += [&](CardPtr, std::uint8_t, float) { resets.push_back("board event"); };
    seen.clear();
    rb->Destroy();
    // Removals are raised for the cards created in the fight, the standing one before the
    // displaced one, and not for the copies of the defender's cards. OnDestroyed comes last.
    EXPECT_EQ(seen, (std::vector<std::string>{"remove 31@20", "remove 30@20", "destroyed"}));
    // The defender's own cards are reset on their own cells, so the copy's move to 42 leaves no
    // trace and the dead card 1 is alive again.
    EXPECT_EQ(resets, (std::vector<std::string>{"1@40a", "2@41a"}));
    EXPECT_EQ(layout(defender->checkboard()->cards()), "40:1 41:2");
    EXPECT_EQ(defender->checkboard()->cards().at(40), own1);
}

TEST_F(RoundboardTest, ResultAndPickOnlyRaise) {
    std::vector<std::string> got;
    rb->OnBattleResult += [&](std::uint8_t r) { got.push_back("r" + std::to_string(r)); };
    rb->OnPickItemSuccessed += [&](std::uint32_t id, std::uint8_t cell) {
        got.push_back("p" + std::to_string(id) + "@" + std::to_string(cell));
    };
    rb->BattleResult(1);
    rb->PickItemSuccessed(8, 33);
    EXPECT_EQ(got, (std::vector<std::string>{"r1", "p8@33"}));
    // A result removes no cards and ends no fight; the board stays until it is destroyed.
    EXPECT_EQ(rb->cards().size(), 2u);
}

}  // namespace
