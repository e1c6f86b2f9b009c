/*
 * Sends acknowledgements by name to a MainPlayer and compares the events it raises for refused
 * placements, moves, removals and picks with the expected text. SetUp swaps in a board that counts
 * its look-ups and subscribes handlers to the failure events. Each handler appends one line to
 * seen, so a test checks order and content together. Card 21 at cell 37 is the starting position
 * that the tests build on.
 */
#include "battle/model/main_player.h"

#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model_fixtures.h"

using namespace model_test;
using engine::ValueList;

namespace {

// Counts the look-ups that the failure events make.
class CountingBoard : public Checkerboard {
public:
    int lookups = 0;
    // Counts first and then delegates, so the player still gets the real answer.
    CardPtr GetCardByID(std::uint32_t id) override {
        ++lookups;
        return Checkerboard::GetCardByID(id);
    }
    std::int32_t GetCardPosition(std::uint32_t id) override {
        ++lookups;
        return Checkerboard::GetCardPosition(id);
    }
};

class MainPlayerTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        main = makePlayer<MainPlayer>(1, 0);
        main->isMainRole = true;
        board = std::make_shared<CountingBoard>();
        // makePlayer has already run onEnterAOI, so the counting board takes over only from here
        // on.
        main->setCheckboard(board);
        board->AddCard(card(21), 37, 0);
        main->OnPlaceChessFromSlotToGridFailed +=
            [this](std::uint32_t id) { seen.push_back("slot>grid " + std::to_string(id)); };
        main->OnPlaceChessFromGridToSlotFailed += [this](CardPtr c, std::uint8_t cell) {
            seen.push_back("grid>slot " + name(c) + "@" + std::to_string(cell));
        };
        main->OnMoveChessInGridFailed += [this](std::uint32_t id, std::uint8_t cell) {
            seen.push_back("move " + std::to_string(id) + "@" + std::to_string(cell));
        };
        main->OnRemoveChessFromGridFailed +=
            [this](CardPtr c, std::uint8_t cell) { seen.push_back("remove " + name(c) + "@" + std::to_string(cell)); };
        main->OnPickItemFailed += [this](std::uint32_t item, std::uint8_t cell) {
            seen.push_back("pick " + std::to_string(item) + "@" + std::to_string(cell));
        };
    }
    // An absent card becomes "none", which lets the handlers record a null CardPtr without
    // dereferencing it.
    static std::string name(const CardPtr& c) { return c ? std::to_string(c->id()) : "none"; }
    std::shared_ptr<MainPlayer> main;
    std::shared_ptr<CountingBoard> board;
    std::vector<std::string> seen;
};

TEST_F(MainPlayerTest, FailureAcknowledgementsRaiseTheirEvents) {
    board->AddCard(card(0x80000000u), 38, 0);
    // Ids arrive as signed ints and are reported as unsigned, so -1 becomes 4294967295. Id 99 is
    // on no cell, so its events carry a null card and cell 255. A picked item's cell keeps only
    // its low byte: 300 - 256 = 44. The first argument of the slot-to-grid failure, here -9, does
    // not show in the event.
    const std::vector<std::pair<const char*, ValueList>> calls = {
        {"PlaceChessFromSlotToGridFailAck", {-9, 21}},
        {"PlaceChessFromGridToSlotFailAck", {21}},
        {"PlaceChessFromGridToSlotFailAck", {99}},
        {"MoveChessInGridFailAck", {21}},
        {"RemoveChessFromGridFailAck", {21}},
        {"RemoveChessFromGridFailAck", {99}},
        {"PickItemFailAck", {5u, 300u}},
        // card ids of 2^31 and up arrive as negative ints
        {"RemoveChessFromGridFailAck", {std::numeric_limits<std::int32_t>::min()}},
        {"PlaceChessFromSlotToGridFailAck", {0, -1}},
        // malformed: nothing raised
        {"PlaceChessFromSlotToGridFailAck", {21}},
        {"PlaceChessFromGridToSlotFailAck", {21u}},
        {"PickItemFailAck", {5, 300u}},
    };
    for (const auto& [name, args] : calls) main->callRpc(name, args);
    EXPECT_EQ(seen, (std::vector<std::string>{"slot>grid 21", "grid>slot 21@37", "grid>slot none@255", "move 21@37",
                                              "remove 21@37", "remove none@255", "pick 5@44", "remove 2147483648@38",
                                              "slot>grid 4294967295"}));
    // One call is an argument short, one passes an unsigned id where a signed one is expected, and
    // one passes a signed item where an unsigned one is expected. Each is logged once.
    EXPECT_EQ(log.count("malformed acknowledgement"), 3u);
}

TEST_F(MainPlayerTest, WithoutSubscribersNothingIsLookedUp) {
    // Leaving drops the subscriptions made in SetUp and empties the board, so card 21 is added
    // again to give a look-up something to find.
    main->onLeaveAOI();
    EXPECT_TRUE(board->cards().empty());
    board->AddCard(card(21), 37, 0);
    // The count starts here, so only the calls below can raise it.
    board->lookups = 0;
    for (const char* name : {"PlaceChessFromGridToSlotFailAck", "MoveChessInGridFailAck", "RemoveChessFromGridFailAck"})
        main->callRpc(name, {21});
    main->callRpc("PickItemFailAck", {5u, 1u});
    EXPECT_EQ(board->lookups, 0);
    EXPECT_TRUE(seen.empty());
}

// The view moved its piece before the request went out: a success acknowledgement that the board
// refuses must put it back as a failure would.
TEST_F(MainPlayerTest, RefusedSuccessAcknowledgementsRaiseTheFailureEvents) {
    board->AddCard(card(22), 38, 0);
    main->cardBag()->AddCard(card(5), 2);
    // Card 5 in slot 2 tries for cell 37, which 21 holds. Card 21 then tries for slot 2, which 5
    // holds, and for cell 38, which 22 holds. Each event names the card that had to stay where it
    // was.
    main->callRpc("PlaceChessFromSlotToGridAck", {2, 37});
    main->callRpc("PlaceChessFromGridToSlotAck", {37, 2});
    main->callRpc("MoveChessInGridAck", {37, 38});
    main->callRpc("MoveChessInGridAck", {37, 37});  // no move: nothing refused
    EXPECT_EQ(seen, (std::vector<std::string>{"slot>grid 5", "grid>slot 21@37", "move 21@37"}));
    EXPECT_EQ(layout(board->cards()), "37:21 38:22");
    EXPECT_EQ(layout(main->cardBag()->GetCards()), "2:5");
}

TEST_F(MainPlayerTest, SuccessAcknowledgementsApplyAsForAnyPlayer) {
    // Cell 38 is free in this test, so the move goes through and no failure event follows.
    main->callRpc("MoveChessInGridAck", {37, 38});
    main->callRpc("AddChessToSlotAck", {raw([] {
                                            protoMsg::ChessData c;
                                            c.set_uid(5);
                                            c.set_configid(100);
                                            return c;
                                        }()),
                                        2});
    EXPECT_EQ(layout(board->cards()), "38:21");
    EXPECT_EQ(layout(main->cardBag()->GetCards()), "2:5");
    EXPECT_TRUE(seen.empty());
}

}  // namespace
