/*
 * Drives a RoundboardManager by firing the events that server calls raise and by calling RPCs on
 * its players, then checks the boards, events and log lines that follow. Pairings build round
 * boards, state 2 takes them down, and a reconnection record either keeps them or rebuilds the
 * players' pieces. Results and picks arrive through players that have entered the area, so a test
 * must announce a player before its calls can reach a board. The later tests cover lifetime: who
 * still listens once a manager or its space is gone, and which manager a space answers for.
 */
#include "battle/model/roundboard_manager.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/model/ai_player.h"
#include "battle/model/main_player.h"
#include "model_fixtures.h"
#include "net/space/space.h"
#include "net/stream/events.h"
#include "support/space_test_util.h"

using namespace model_test;

namespace {

// The position is a bench slot or a board cell, depending on which list of the record the piece is
// added to.
protoMsg::PlacedChess placed(std::uint32_t pos, std::uint32_t uid) {
    protoMsg::PlacedChess p;
    p.set_pos(pos);
    p.mutable_chess()->set_uid(uid);
    p.mutable_chess()->set_configid(100);
    return p;
}

// Four players with ids 100 to 103 sit on boards 0 to 3, and player i has card 10 + i on cell 40 +
// i. The first is a MainPlayer. They are in the space but not announced, so the manager does not
// listen to them until a test lets them enter.
class RoundboardManagerTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        Morvek::EventCenter::recordMainThread();
        for (std::uint8_t i = 0; i < 4; ++i) {
            auto p = i == 0 ? makePlayer<MainPlayer>(100 + i, i) : makePlayer(100 + i, i);
            p->AddBoardCard(40 + i, chess(10 + i, 100));
            players.push_back(p);
            // The manager resolves the ids in pairings, deaths and records through this table.
            space.es[p->id] = p;
        }
        manager.Init();
        manager.OnSetupRound += [this](std::shared_ptr<Roundboard> b) { setups.push_back(b); };
        manager.OnReInitCheckboard += [this](std::shared_ptr<Player> p) { reinits.push_back(p->id); };
        // Cleared last, so that the line counts in the tests start from zero after the setup.
        log.clear();
    }
    void TearDown() override {
        // One test has already called Destroy by the time this runs, so a second call must be
        // harmless.
        manager.Destroy();
        ModelTest::TearDown();
    }
    // The argument types are part of the call: the state travels as a byte and the round as a
    // signed 32-bit number, as in the server's argument list.
    void state(std::uint8_t s, std::int32_t round = 0) { Morvek::Events::fire("RPC_UpdateSceneState", s, round); }
    void pairings(std::uint32_t round, const std::string& text) {
        Morvek::Events::fire("RPC_RoundMatchList", round, text);
    }
    void reconnect(const protoMsg::CheckerBoardInfo& info) { Morvek::Events::fire("RPC_CheckerBoardInfo", raw(info)); }

    Morvek::Space space;
    std::vector<std::shared_ptr<Player>> players;
    // Keeps a plain pointer to the space, so it is declared after it and is destroyed before it.
    RoundboardManager manager{&space};
    std::vector<std::shared_ptr<Roundboard>> setups;
    // Ids of the players whose pieces a reconnection has reset, one entry per player and reset.
    std::vector<std::uint64_t> reinits;
};

TEST_F(RoundboardManagerTest, PairingsBuildOneBoardPerDefender) {
    // Six entries give two boards. 101:100 builds board 0, 103:100 finds its defender already
    // fighting, and 999:102 builds board 2 without an attacker. The bad id, the empty entry and
    // the lone 102 are malformed.
    pairings(3, "101:100,103:100,999:102,1:bad,,102");
    ASSERT_EQ(setups.size(), 2u);
    EXPECT_EQ(manager.currentRound(), 3u);
    EXPECT_EQ(manager.GetRoundBoard(0), setups[0]);
    EXPECT_EQ(setups[0]->selfPlayer(), players[0]);
    EXPECT_EQ(setups[0]->targetPlayer(), players[1]);
    EXPECT_EQ(setups[1]->boardIndex(), 2);
    EXPECT_EQ(setups[1]->targetPlayer(), nullptr);  // unknown attacker
    EXPECT_EQ(layout(setups[1]->cards()), "42:12");
    EXPECT_TRUE(log.contains("roundboard id exist:0"));
    // The logged number of fights is the count of entries, malformed ones included, and not the
    // count of boards built.
    EXPECT_TRUE(log.contains("本轮回合开始 SetupGameRound CurrentRound:3对战数：6"));
    EXPECT_EQ(log.count("SetupGameRound malformed pairing:"), 3u);

    // An unknown defender means that there is no board to build, whereas an unknown attacker
    // merely leaves the target empty.
    pairings(4, "5:77");
    EXPECT_TRUE(log.contains("本轮回合开始找不到防守方 id:77"));
}

TEST_F(RoundboardManagerTest, PrepareStateResetsTheBoardsAndTheReplay) {
    // The reset also runs, and logs, when there is nothing to take down.
    state(2);
    EXPECT_TRUE(log.contains("-----------------------RoundboardManager 重置 当前轮数:0"));
    EXPECT_TRUE(log.contains("-----------------------RoundboardManager 重置 完毕"));
    pairings(1, "101:100");
    // This reference keeps the board alive through the reset, and OnDestroyed fires although the
    // manager is not the last owner.
    auto board = manager.GetRoundBoard(0);
    int destroyed = 0;
    board->OnDestroyed += [&] { ++destroyed; };
    // A change to state 3 leaves the boards standing; the next change to state 2 removes them.
    state(3);
    EXPECT_EQ(manager.currentRoundState(), 3);
    EXPECT_NE(manager.GetRoundBoard(0), nullptr);
    state(2);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(manager.GetRoundBoard(0), nullptr);
    EXPECT_TRUE(log.contains("删除棋盘 index：0"));
    // The round number survives the reset and changes with the next pairing list.
    EXPECT_EQ(manager.currentRound(), 1u);
}

TEST_F(RoundboardManagerTest, ResultsPicksAndDeadPlayersReachTheirBoards) {
    // Entering is what subscribes the manager to a player's results and picks.
    for (auto& p : players) manager.OnEntityEnterAOI(p);
    pairings(1, "101:100");
    auto board = manager.GetRoundBoard(0);
    std::vector<std::string> got;
    board->OnBattleResult += [&](std::uint8_t r) { got.push_back("result " + std::to_string(r)); };
    board->OnPickItemSuccessed += [&](std::uint32_t id, std::uint8_t cell) {
        got.push_back("pick " + std::to_string(id) + "@" + std::to_string(cell));
    };
    // The first argument selects the board and the second is the result. Index 0 reaches the
    // board, while index 6 has none and is just logged.
    players[0]->callRpc("BattleResult", {std::uint8_t{0}, std::uint8_t{1}});
    players[0]->callRpc("BattleResult", {std::uint8_t{6}, std::uint8_t{1}});
    // A pick names no board, so the manager uses the index of the player that was called. Player 2
    // has no round board, hence the logged roundIdx:2.
    players[0]->callRpc("PickItemSuccAck", {9u, 33u});
    players[2]->callRpc("PickItemSuccAck", {9u, 33u});
    EXPECT_EQ(got, (std::vector<std::string>{"result 1", "pick 9@33"}));
    EXPECT_TRUE(log.contains("OnBattleResult roundBoard is null:6"));
    EXPECT_TRUE(log.contains("OnPickItemSuccessed roundBoard is null  roundIdx:2   id:9   gridIdx:33"));

    // The board held only copies of the dead player's own cards, so clearing these leaves it
    // empty.
    Morvek::Events::fire("RPC_PlayerDead", std::uint64_t{100});
    EXPECT_TRUE(board->cards().empty());
    // Two different misses: 102 is a known player without a round board, and 555 is no entity at
    // all.
    Morvek::Events::fire("RPC_PlayerDead", std::uint64_t{102});
    Morvek::Events::fire("RPC_PlayerDead", std::uint64_t{555});
    EXPECT_TRUE(log.contains("OnPlayerDead not find Roundboard:2"));
    EXPECT_TRUE(log.contains("OnPlayerDead not find entity:555"));

    // Leaving drops the subscription, so the same call that gave "result 1" above now raises
    // nothing.
    manager.OnEntityLeaveAOI(players[0]);
    got.clear();
    players[0]->callRpc("BattleResult", {std::uint8_t{0}, std::uint8_t{1}});
    EXPECT_TRUE(got.empty());
}

TEST_F(RoundboardManagerTest, EnteringPlayersAreAnnouncedWithTheRoundState) {
    std::vector<std::string> seen;
    manager.OnInitCheckerboard += [&](std::shared_ptr<Player> p, RoundStatus s) {
        seen.push_back(std::to_string(p->id) + "/" + std::to_string(int(s)));
    };
    // Set before the player enters, because the announcement carries the state that holds at that
    // moment.
    state(4);
    space.onEntityEnterAOI(players[1]);
    space.onEntityEnterAOI(std::make_shared<Morvek::Entity>());  // not a player: ignored
    EXPECT_EQ(seen, (std::vector<std::string>{"101/4"}));
}

// Keep-or-reset matrix of a reconnection: state and round before, state and round in the record.
TEST_F(RoundboardManagerTest, ReconnectionKeepsTheBoardsOnlyInTheSameFight) {
    struct Row {
        std::uint8_t stateBefore;
        std::uint32_t roundBefore, state, round;
        bool keep;
    };
    // The boards stay only when state and round both match and the state is 4 or 5. The rows with
    // 3, 2 and 6 match on both and are reset all the same.
    const std::vector<Row> rows = {
        {4, 3, 4, 3, true},  {5, 3, 5, 3, true},  {4, 3, 4, 2, false}, {4, 3, 5, 3, false},
        {3, 3, 3, 3, false}, {2, 3, 2, 3, false}, {6, 3, 6, 3, false},
    };
    for (const auto& row : rows) {
        pairings(row.roundBefore, "101:100");
        state(row.stateBefore);
        // State 2 has just removed the board, so it is built again; otherwise the row would find
        // no board even without a reset.
        if (row.stateBefore == 2) pairings(row.roundBefore, "101:100");
        reinits.clear();
        protoMsg::CheckerBoardInfo info;
        info.set_state(row.state);
        info.set_round(row.round);
        reconnect(info);
        const std::string what = std::to_string(row.stateBefore) + "/" + std::to_string(row.roundBefore) + " -> " +
                                 std::to_string(row.state) + "/" + std::to_string(row.round);
        EXPECT_EQ(manager.GetRoundBoard(0) != nullptr, row.keep) << what;
        // A reset covers all four players, although the record names none of them.
        EXPECT_EQ(reinits.size(), row.keep ? 0u : 4u) << what;
        EXPECT_EQ(manager.currentRoundState(), row.state) << what;
        // The round in the record is compared but not taken over: the row with round 2 in its
        // record still ends on 3.
        EXPECT_EQ(manager.currentRound(), row.roundBefore) << what;
        // Takes down a kept board, so that the next row can build its own for the same defender.
        state(2);
    }
}

TEST_F(RoundboardManagerTest, ReconnectionRestoresExactlyThePiecesOfTheRecord) {
    // A piece that the record does not know, placed to show that the restore clears the bench
    // before filling it.
    players[1]->AddSlotCard(3, chess(50, 100));
    protoMsg::CheckerBoardInfo info;
    info.set_state(3);
    // Differs from the manager's round 0, so this cannot count as the same fight.
    info.set_round(9);
    auto* bench = info.add_prepareslots();
    bench->set_uid(101);
    *bench->add_chesses() = placed(1, 60);
    *bench->add_chesses() = placed(2, 61);
    bench->add_chesses()->set_pos(3);       // no chess: skipped
    info.add_prepareslots()->set_uid(999);  // names no player: skipped
    auto* grid = info.add_boards();
    grid->set_uid(100);
    *grid->add_chesses() = placed(33, 62);
    reconnect(info);
    EXPECT_EQ(layout(players[1]->cardBag()->GetCards()), "1:60 2:61");
    // Player 1 is named for the bench alone, and player 2 not at all, yet both lose the pieces
    // that stood on their boards.
    EXPECT_EQ(layout(players[1]->checkboard()->cards()), "");
    EXPECT_EQ(layout(players[0]->checkboard()->cards()), "33:62");
    EXPECT_EQ(layout(players[2]->checkboard()->cards()), "");
    EXPECT_TRUE(log.contains("ReinitRoundInfo player not found uid:999"));
    EXPECT_TRUE(log.contains("添加卡槽卡牌 playerID:101 card id:60"));
    EXPECT_EQ(manager.currentRound(), 0u);
}

// A state beyond a byte is logged; the pieces are restored all the same.
TEST_F(RoundboardManagerTest, ReconnectionWithAnUnknownStateStillRestoresThePieces) {
    state(4);
    protoMsg::CheckerBoardInfo info;
    // Cut down to a byte, 300 would become 44, so the range has to be checked before the value is
    // narrowed.
    info.set_state(300);
    auto* bench = info.add_prepareslots();
    bench->set_uid(101);
    *bench->add_chesses() = placed(1, 60);
    auto* grid = info.add_boards();
    grid->set_uid(100);
    *grid->add_chesses() = placed(33, 62);
    reconnect(info);
    EXPECT_EQ(layout(players[1]->cardBag()->GetCards()), "1:60");
    EXPECT_EQ(layout(players[0]->checkboard()->cards()), "33:62");
    EXPECT_TRUE(log.contains("RPC_CheckerBoardInfo state out of range:300"));
    // The refused state leaves the earlier one in force.
    EXPECT_EQ(manager.currentRoundState(), 4);
}

TEST_F(RoundboardManagerTest, PayloadsThatDoNotDecodeAreSkipped) {
    players[0]->AddSlotCard(1, chess(50, 100));
    auto bad = std::make_shared<Morvek::RawProto>();
    bad->name = "CheckerBoardInfo";
    bad->rawData = {0x22, 0x40};  // a list entry longer than the payload
    Morvek::Events::fire("RPC_CheckerBoardInfo", engine::Value(bad));
    // A well-formed record of another type is refused just like a broken one.
    Morvek::Events::fire("RPC_CheckerBoardInfo", raw(protoMsg::ReplayData()));
    // The piece is still on the bench, so nothing may be cleared before the payload has been
    // decoded.
    EXPECT_EQ(layout(players[0]->cardBag()->GetCards()), "1:50");
    EXPECT_EQ(manager.currentRoundState(), 0);
    EXPECT_EQ(log.count("RPC_CheckerBoardInfo skipped"), 2u);

    bad->name = "ReplayData";
    bad->rawData = {0x1A, 0x40};
    Morvek::Events::fire("RPC_MatchData", engine::Value(bad));
    // An event value that holds no record at all takes the same path as a broken one.
    Morvek::Events::fire("RPC_MatchData", engine::Value());
    EXPECT_EQ(log.count("RPC_MatchData skipped"), 2u);
    EXPECT_TRUE(manager.replay()->roundDictData().empty());
}

TEST_F(RoundboardManagerTest, MatchDataIsPlayedOnTheRoundBoards) {
    pairings(1, "101:100");
    protoMsg::ReplayData data;
    data.set_boardid(0);
    auto* frame = data.add_framelist();
    // Sequence 0 is due as soon as the playback starts, so a single Update is enough to play it.
    frame->set_sequence(0);
    auto* a = frame->add_actionlist();
    a->set_heroid(10);
    // The value 6 makes this a death action, as the check on card 10 shows.
    a->set_opt(6);
    Morvek::Events::fire("RPC_MatchData", raw(data));
    Morvek::Events::fire("RPC_MatchDataFinish");
    manager.Update();
    EXPECT_TRUE(manager.GetRoundBoard(0)->GetCardByID(10)->dead());
    // The death hits the round board's copy, and the defender's own card 10 stays alive.
    EXPECT_FALSE(players[0]->checkboard()->GetCardByID(10)->dead());
}

TEST_F(RoundboardManagerTest, DestroyRemovesTheSubscriptions) {
    // Must detach the manager from the global events and from those of the space; the two halves
    // of the test check one each.
    manager.Destroy();
    pairings(1, "101:100");
    EXPECT_TRUE(setups.empty());
    std::vector<int> seen;
    manager.OnInitCheckerboard += [&](std::shared_ptr<Player>, RoundStatus) { seen.push_back(1); };
    space.onEntityEnterAOI(players[1]);
    EXPECT_TRUE(seen.empty());

    // A null space is reported by the constructor itself, without a call to Init.
    RoundboardManager orphan(nullptr);
    EXPECT_TRUE(log.contains("RoundboardManager space is null"));
}

TEST_F(RoundboardManagerTest, APlayerOutlivingItsManagerReachesNothing) {
    auto other = std::make_unique<RoundboardManager>(&space);
    other->Init();
    other->OnEntityEnterAOI(players[2]);
    // Destroyed without a call to Destroy, while the player and the space still have handlers that
    // were made for it.
    other.reset();
    players[2]->callRpc("BattleResult", {std::uint8_t{2}, std::uint8_t{1}});
    // Read before the player enters the space again below, since the fixture's own manager then
    // subscribes to it and the count would no longer be zero.
    EXPECT_EQ(players[2]->OnBattleResult.size(), 0u);
    space.onEntityEnterAOI(players[2]);  // its space handlers are spent, not dangling
    pairings(1, "101:100");
}

TEST_F(RoundboardManagerTest, ASpaceTornDownWithItsManagerLeavesNothingBehind) {
    auto owner = std::make_unique<Morvek::Space>();
    owner->es[players[1]->id] = players[1];
    auto owned = std::make_shared<RoundboardManager>(owner.get());
    owner->roundboardManager = owned;
    owned->Init();
    owned->OnEntityEnterAOI(players[1]);
    // Leaves the space as the sole owner, so the next reset destroys the manager in the middle of
    // the space's own teardown.
    owned.reset();
    owner.reset();  // the space's events go before the manager it owns
    Morvek::Events::fire("RPC_MatchDataFinish");
    players[1]->callRpc("BattleResult", {std::uint8_t{1}, std::uint8_t{1}});
    EXPECT_EQ(players[1]->OnBattleResult.size(), 0u);
}

TEST_F(RoundboardManagerTest, OnlyTheManagerOfTheLastEnteredSpaceListensToIt) {
    spacetest::RoundboardFactoryScope factory{&RoundboardManager::create};
    Morvek::Space entered;
    entered.init();
    // Two entries in a row give the space two managers one after the other. A count of one handler
    // per event then proves that the first has let go.
    for (std::uint32_t spaceID : {1u, 2u}) {
        auto msg = std::make_shared<Morvek::EnterSpace>();
        msg->spaceID = spaceID;
        Morvek::Events::fire("EnterSpace", engine::Value(msg));
    }
    ASSERT_NE(std::dynamic_pointer_cast<RoundboardManager>(entered.getRoundboardManager()), nullptr);
    EXPECT_EQ(entered.onEntityEnterAOI.size(), 1u);
    EXPECT_EQ(entered.onEntityLeaveAOI.size(), 1u);
    entered.destroy();
    EXPECT_EQ(entered.onEntityEnterAOI.size(), 0u);
}

TEST_F(RoundboardManagerTest, TheManagerIsFoundByItsSpace) {
    auto enter = [](Morvek::Space& s) {
        s.init();
        auto msg = std::make_shared<Morvek::EnterSpace>();
        msg->spaceID = 3;
        Morvek::Events::fire("EnterSpace", engine::Value(msg));
    };
    {
        // Scoped to this block, so that this factory is gone before the next one is installed.
        spacetest::RoundboardFactoryScope factory{&RoundboardManager::create};
        Morvek::Space entered;
        enter(entered);
        ASSERT_NE(entered.getRoundboardManager(), nullptr);
        EXPECT_EQ(RoundboardManager::of(&entered).get(), entered.getRoundboardManager().get());
        entered.destroy();
    }
    // Declared before the factory and the space, because the recording board keeps a pointer to it
    // and must not outlive it.
    std::vector<std::string> trace;
    spacetest::RoundboardFactoryScope factory{
        [&](Morvek::Space*) { return std::make_shared<spacetest::RecordingRoundboard>(&trace); }};
    Morvek::Space other;
    enter(other);
    ASSERT_NE(other.getRoundboardManager(), nullptr);
    // A space may hold another kind of round board manager. The lookup gives null for that, as it
    // does for a null space, and callers have to expect it.
    EXPECT_EQ(RoundboardManager::of(&other), nullptr);
    EXPECT_EQ(RoundboardManager::of(nullptr), nullptr);
    other.destroy();
}

}  // namespace
