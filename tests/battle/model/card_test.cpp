/*
 * Checks a single card: what it takes from its chess record, how each action changes its state,
 * and which event follows. Actions arrive as shared records that handlers receive as they are, so
 * tests compare pointers as well as values. The log stands in for errors, since bad input is
 * reported there and not thrown.
 */
#include "battle/model/card.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model_fixtures.h"

using namespace model_test;

namespace {

class CardTest : public ModelTest {};

TEST_F(CardTest, ConstructionTakesItemsOnlyWithAConfigurationRow) {
    Card withItems(chess(5, 100, {11, 12}), 1);
    EXPECT_EQ(withItems.id(), 5u);
    EXPECT_EQ(withItems.configID(), 100u);
    EXPECT_NE(withItems.baseData(), nullptr);
    EXPECT_EQ(withItems.equipments(), (std::vector<std::uint32_t>{11, 12}));

    // Whether the item list is absent or present but empty, the card ends up with no equipment.
    EXPECT_TRUE(Card(chess(6, 100, {}, false), 1).equipments().empty());
    EXPECT_TRUE(Card(chess(6, 100, {}), 1).equipments().empty());

    // Without a configuration row the card keeps its id but ignores item 11, and the missing row
    // is logged.
    Card noRow(chess(7, 999, {11}), 0);
    EXPECT_TRUE(log.contains("Card  baseData is null : 999"));
    EXPECT_EQ(noRow.id(), 7u);
    EXPECT_EQ(noRow.baseData(), nullptr);
    EXPECT_TRUE(noRow.equipments().empty());

    // A null record still gives a usable card, with both ids 0.
    Card none(nullptr, 1);
    EXPECT_TRUE(log.contains("Card data is null"));
    EXPECT_EQ(none.id(), 0u);
    EXPECT_EQ(none.configID(), 0u);
}

TEST_F(CardTest, EventsFollowTheChangeInSubscriptionOrderWithTheSameRecord) {
    Card c(chess(5, 100), 1);
    std::vector<std::string> calls;
    auto buff = rec<protoMsg::ActionAddBuff>();
    buff->set_buffid(9);
    c.OnAddBuff += [&](RecordPtr<protoMsg::ActionAddBuff> r) {
        EXPECT_EQ(r.get(), buff.get());
        // The size read inside the handler shows that the buff is stored before the event is
        // raised: 1 at the first add, 2 at the second.
        calls.push_back("a" + std::to_string(c.buffs().size()));
    };
    c.OnAddBuff += [&](RecordPtr<protoMsg::ActionAddBuff>) { calls.push_back("b"); };
    c.AddBuff(buff);
    // The same buff id may be carried twice; it is not merged.
    c.AddBuff(buff);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b", "a2", "b"}));

    auto remove = rec<protoMsg::ActionRemoveBuff>();
    remove->set_buffid(9);
    int removed = 0;
    c.OnRemoveBuff += [&](RecordPtr<protoMsg::ActionRemoveBuff>) { ++removed; };
    c.RemoveBuff(remove);
    // One removal takes away one of the two entries, not all with that id.
    EXPECT_EQ(c.buffs(), (std::vector<std::uint32_t>{9}));
    remove->set_buffid(77);  // not carried: still raised
    c.RemoveBuff(remove);
    EXPECT_EQ(removed, 2);
    EXPECT_EQ(c.buffs().size(), 1u);
}

TEST_F(CardTest, ChangePropStoresAnyIndexAndOverwrites) {
    Card c(chess(5, 100), 1);
    auto p = rec<protoMsg::ActionChangeProp>();
    // Indexes need not be contiguous or start at 0; 40 is stored on its own. Only the new value is
    // kept, and the old one is just passed to handlers.
    p->set_propindex(40);
    p->set_oldvalue(3);
    p->set_newvalue(10);
    std::int64_t seenOld = 0;
    c.OnChangeProp += [&](RecordPtr<protoMsg::ActionChangeProp> r) { seenOld = r->oldvalue(); };
    c.ChangeProp(p);
    EXPECT_EQ(c.props().at(40), 10);
    EXPECT_EQ(seenOld, 3);
    auto q = rec<protoMsg::ActionChangeProp>();
    q->set_propindex(40);
    q->set_newvalue(-4);
    c.ChangeProp(q);
    EXPECT_EQ(c.props().size(), 1u);
    EXPECT_EQ(c.props().at(40), -4);
}

TEST_F(CardTest, DeadAndReset) {
    Card c(chess(5, 100), 1);
    int deaths = 0;
    std::vector<std::string> resets;
    c.OnDead += [&] { ++deaths; };
    // Records the dead flag as handlers see it, which shows that a revive is applied before the
    // event is raised.
    c.OnReset += [&](std::uint8_t cell, float angle) {
        resets.push_back(std::to_string(cell) + "/" + std::to_string(int(angle)) + (c.dead() ? "d" : "a"));
    };
    c.Dead();
    // Dying twice raises the event twice; there is no check for a card that is already dead.
    c.Dead();
    EXPECT_EQ(deaths, 2);
    // The last argument decides on reviving: false leaves the card dead, true brings it back.
    c.Reset(5, 90, false);
    EXPECT_TRUE(c.dead());
    c.Reset(5, 90, true);
    EXPECT_FALSE(c.dead());
    EXPECT_EQ(resets, (std::vector<std::string>{"5/90d", "5/90a"}));
}

TEST_F(CardTest, NullRecordsLogChangeNothingAndRaiseNothing) {
    Card c(chess(5, 100), 1);
    int events = 0;
    c.OnMove += [&](auto) { ++events; };
    c.OnCastSkill += [&](auto) { ++events; };
    c.OnAddBuff += [&](auto) { ++events; };
    c.OnRemoveBuff += [&](auto) { ++events; };
    c.OnChangeProp += [&](auto) { ++events; };
    c.OnDropItem += [&](auto) { ++events; };
    c.OnBeHit += [&](auto) { ++events; };
    // Each action tests its record before touching state or raising its event, so the one counter
    // stays at 0 for all seven.
    c.Move(nullptr);
    c.CastSkill(nullptr);
    c.AddBuff(nullptr);
    c.RemoveBuff(nullptr);
    c.ChangeProp(nullptr);
    c.DropItem(nullptr);
    c.BeHit(nullptr);
    EXPECT_EQ(events, 0);
    EXPECT_TRUE(c.buffs().empty());
    EXPECT_TRUE(c.props().empty());
    for (const char* line :
         {"Move data is null", "CastSkill data is null", "AddBuff data is null", "RemoveBuff data is null",
          "ChangeProp data is null", "DropItem data is null", "BeHit data is null"})
        EXPECT_TRUE(log.contains(line)) << line;
}

TEST_F(CardTest, CloneIsAliveWithoutPropsAndKeepsBuffsAndEquipment) {
    Card c(chess(5, 100, {11}), 3);
    auto buff = rec<protoMsg::ActionAddBuff>();
    buff->set_buffid(4);
    c.AddBuff(buff);
    auto p = rec<protoMsg::ActionChangeProp>();
    p->set_propindex(1);
    p->set_newvalue(50);
    c.ChangeProp(p);
    c.AddEquipment(12);
    c.Dead();
    int moves = 0;
    c.OnMove += [&](auto) { ++moves; };

    // The copy shares the chess record but has its own state: alive, no properties, with the buffs
    // and equipment gathered so far, including item 12 added later.
    CardPtr copy = c.Clone();
    EXPECT_EQ(copy->chessData().get(), c.chessData().get());
    EXPECT_EQ(copy->camp(), 3);
    EXPECT_FALSE(copy->dead());
    EXPECT_TRUE(copy->props().empty());
    EXPECT_EQ(copy->buffs(), (std::vector<std::uint32_t>{4}));
    EXPECT_EQ(copy->equipments(), (std::vector<std::uint32_t>{11, 12}));
    EXPECT_EQ(copy->GetEquipmentCount(), 2);
    // Handlers are not carried over, so moving the copy leaves the original's counter at 0.
    copy->Move(rec<protoMsg::ActionJump>());
    EXPECT_EQ(moves, 0);
}

}  // namespace
