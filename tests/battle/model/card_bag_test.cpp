/*
 * Checks a card container keyed by slot: adding, removing, lookups and the events raised with each
 * change. Handlers record what they see, which also fixes whether an event comes before or after
 * the change.
 */
#include "battle/model/card_bag.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model_fixtures.h"

using namespace model_test;

namespace {

class CardBagTest : public ModelTest {
protected:
    CardBag bag;
};

TEST_F(CardBagTest, AddRemoveAndLookups) {
    std::vector<std::string> seen;
    bag.OnCardAdded += [&](std::int32_t slot, CardPtr c) {
        seen.push_back("add " + std::to_string(slot) + ":" + std::to_string(c->id()));
    };
    bag.OnCardRemoved += [&](std::int32_t slot, CardPtr c) {
        seen.push_back("remove " + std::to_string(slot) + ":" + std::to_string(c->id()));
    };
    auto first = card(1);
    bag.AddCard(first, 2);
    // Slot 2 is taken, so the second card is refused with one logged error and no event, and the
    // first card stays.
    bag.AddCard(card(2), 2);
    auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "AddCard twice");
    EXPECT_EQ(lines[0].level, engine::LogLevel::Error);
    EXPECT_EQ(bag.GetCard(2), first);
    EXPECT_EQ(bag.GetCardPosition(1), 2);
    EXPECT_EQ(bag.GetCardPosition(99), -1);
    EXPECT_EQ(bag.RemoveCard(5), nullptr);
    EXPECT_EQ(bag.RemoveCard(2), first);
    EXPECT_TRUE(bag.GetCards().empty());
    EXPECT_EQ(seen, (std::vector<std::string>{"add 2:1", "remove 2:1"}));
}

TEST_F(CardBagTest, DestroyAllTellsEachCardWhileAllAreThere) {
    bag.AddCard(card(1), -4);
    bag.AddCard(card(2), 7);
    std::vector<std::size_t> sizes;
    // Both calls see two cards, so the bag is emptied only after the last event. Negative slots
    // such as -4 are accepted.
    bag.OnCardRemoved += [&](std::int32_t, CardPtr) { sizes.push_back(bag.GetCards().size()); };
    bag.DestroyAllCards();
    EXPECT_EQ(sizes, (std::vector<std::size_t>{2, 2}));
    EXPECT_TRUE(bag.GetCards().empty());
}

}  // namespace
