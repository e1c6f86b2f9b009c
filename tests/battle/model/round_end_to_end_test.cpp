// One whole round played through the client against the test gateway peer: the room server's
// entity calls on the main role build the round boards, the battle frames of four boards are
// played by the frame loop, and every round board ends as its frames say.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "battle/model/main_player.h"
#include "battle/model/roundboard_manager.h"
#include "foundation/tdebug.h"
#include "model_fixtures.h"
#include "net/messages/msg_const.h"
#include "net/space/entity_creator.h"
#include "net/space/space.h"
#include "platform/engine/time.h"
#include "support/session_test_util.h"
#include "support/space_test_util.h"

namespace {

using namespace Morvek;
using namespace servermsg;

// Entity-call argument lists as the server packs them.
Bytes stateArgs(std::uint8_t state, std::int32_t round) { return Args().u8(state).i32(round); }
Bytes matchListArgs(std::uint32_t round, const std::string& text) { return Args().u32(round).str(text); }
Bytes recordArgs(int msgID, const google::protobuf::Message& m) { return Args().record(msgID, m); }
Bytes resultArgs(std::uint8_t idx, std::uint8_t result) { return Args().u8(idx).u8(result); }

protoMsg::ActionData create(std::uint32_t hero, std::uint32_t grid) { return createAction(hero, 100, grid, 2); }
protoMsg::ActionData hp(std::uint32_t hero, std::int64_t value) {
    return changePropAction(hero, static_cast<std::int32_t>(PropType::HP), 100, value);
}

// The fight on defender board b against the attacker from board b + 1.
struct Fight {
    // Even index, with the attacker on the odd index after it, so no player is in two fights.
    int board;
    // Number of the frame that carries the deaths. It must stay above 7, the last frame shared by
    // the fights, or the deaths would play before the buff.
    std::uint32_t lastFrame;
    bool attackerFalls;  // else the defender's back piece falls
    // Byte sent back later as the board's result. The test expects exactly one per board, so
    // playing the frames must not raise a result by itself.
    std::uint8_t result;
};
// The last row must hold the highest lastFrame, because the test takes fights.back() as the end of
// the whole playback.
const std::vector<Fight> fights = {{0, 12, true, 1}, {2, 20, false, 2}, {4, 31, true, 1}, {6, 45, false, 2}};

// The defender's pieces need no create action, as a round board starts with copies of them on
// cells 30 and 31. The HP and buff values carry the board number, 58 and 902 for board 2, so a
// frame played on the wrong board shows up in the checks.
protoMsg::ReplayData framesOf(const Fight& f) {
    const int a = f.board + 1;
    servermsg::FrameList frames = {
        {0, {create(front(a), 50), create(back(a), 51)}},
        {3, {jumpAction(front(f.board), 30, 40), jumpAction(front(a), 50, 41)}},
        {7, {hp(back(f.board), 60 - f.board), addBuffAction(front(a), 900u + static_cast<std::uint32_t>(f.board))}},
    };
    if (f.attackerFalls) frames.push_back({f.lastFrame, {dieAction(front(a)), dieAction(back(a))}});
    else frames.push_back({f.lastFrame, {dieAction(back(f.board))}});
    if (f.board == 6) std::reverse(frames.begin(), frames.end());  // the play order comes from the frame numbers
    return replayData(f.board, frames);
}

// Lists the ids of the dead cards in map order, parted by spaces. An empty string means that
// nobody has fallen.
std::string deadOf(const Checkerboard::CardMap& cards) {
    std::string out;
    for (const auto& [cell, c] : cards)
        if (c->dead()) out += (out.empty() ? "" : " ") + std::to_string(c->id());
    return out;
}

class RoundEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        // The mode is global, so it is saved here and put back in TearDown to keep the value from
        // reaching other tests.
        savedMode_ = TDebug::currentMode;
        TDebug::currentMode = 15;
        model_test::registerRoundPlayers();
        model_test::loadTables();
    }
    void TearDown() override { TDebug::currentMode = savedMode_; }

    void call(std::uint64_t id, const std::string& method, const Bytes& args) { s.entityCall(id, method, args); }
    // Steps the frame loop at 30 fps until ms after the playback started.
    void playUntil(double ms) { s.stepAt30FpsUntil(manager->replay()->startTime() + ms / 1000.0); }
    // Gives null when the entity is absent or is not a Player.
    std::shared_ptr<Player> player(int board) {
        return std::dynamic_pointer_cast<Player>(space->getEntity(playerOn(board)));
    }

    sessiontest::SessionWorld s;
    // Must be in place before the login, so that the space the client enters gets its manager from
    // RoundboardManager::create and the cast in the test succeeds.
    spacetest::RoundboardFactoryScope factory{&RoundboardManager::create};
    std::shared_ptr<Space> space;
    // Not owning: the space holds the manager, so this is valid only while the space keeps it.
    RoundboardManager* manager = nullptr;

private:
    int savedMode_ = 0;
};

TEST_F(RoundEndToEnd, AWholeRoundEndsEveryBoardAsItsFramesSay) {
    ASSERT_TRUE(s.loginToPeer());
    // The server's identifiers of the two records, then the match start.
    spacetest::sendRoundStart(s.peer);
    space = s.ivrel->getSpace();
    // The checks below look up the players of all eight boards, so the test waits for the one on
    // board 7 before it goes on.
    ASSERT_TRUE(s.stepUntil([&] { return space->getEntity(playerOn(7)) != nullptr; }))
        << testing::PrintToString(s.log.texts());
    manager = std::dynamic_pointer_cast<RoundboardManager>(space->getRoundboardManager()).get();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(std::dynamic_pointer_cast<MainPlayer>(space->getMainRole()), nullptr);

    // A list per board rather than one value, so that a result raised twice is noticed.
    std::map<int, std::vector<int>> results;
    std::vector<std::shared_ptr<Roundboard>> built;
    // Subscribed before the pairings arrive, or the boards would be set up unheard. The index is
    // copied into the handler, because capturing the board would make it own itself through its
    // own event.
    manager->OnSetupRound += [&](std::shared_ptr<Roundboard> board) {
        built.push_back(board);
        const int idx = board->boardIndex();
        board->OnBattleResult += [&results, idx](std::uint8_t r) { results[idx].push_back(r); };
    };

    // The pieces go first, since a round board copies the defender's cards when it is built.
    call(MainID, "CheckerBoardInfo", recordArgs(CheckerBoardInfoID, piecesOfAll()));
    // State 2 takes down the round boards, so it has to come before the pairing list and not after
    // it.
    call(MainID, "UpdateSceneState", stateArgs(2, 1));
    // In each pair the attacker stands before the colon and the defender after it.
    call(MainID, "RoundMatchList", matchListArgs(1, "21:9,23:22,25:24,27:26"));
    call(MainID, "UpdateSceneState", stateArgs(3, 1));
    call(MainID, "UpdateSceneState", stateArgs(4, 1));
    for (const auto& f : fights) call(MainID, "MatchData", recordArgs(ReplayDataID, framesOf(f)));
    call(MainID, "MatchDataFinish", {});
    // The start time that playUntil adds to is meaningful only once the playback has begun.
    ASSERT_TRUE(s.stepUntil([&] { return manager->replay()->startReplay(); })) << testing::PrintToString(s.log.texts());

    EXPECT_EQ(manager->currentRound(), 1u);
    EXPECT_EQ(manager->currentRoundState(), 4);
    ASSERT_EQ(built.size(), 4u);
    ASSERT_EQ(manager->roundboards().size(), 4u);
    for (const auto& f : fights) {
        auto board = manager->GetRoundBoard(f.board);
        ASSERT_NE(board, nullptr) << f.board;
        EXPECT_EQ(board->selfPlayer(), player(f.board));
        EXPECT_EQ(board->targetPlayer(), player(f.board + 1));
    }

    // Just before the last frame of board 6, everything else has played.
    const auto& last = fights.back();
    // Frame n is due 33 * n ms after the start. Frame 45 is due at 1485 ms, so stopping at 1484
    // leaves it as the one frame still waiting.
    playUntil(33.0 * last.lastFrame - 1);
    EXPECT_EQ(deadOf(manager->GetRoundBoard(last.board)->cards()), "") << "frame " << last.lastFrame << " played early";
    EXPECT_EQ(manager->replay()->frames().size(), 1u);
    playUntil(33.0 * last.lastFrame + 1);
    EXPECT_TRUE(manager->replay()->frames().empty());

    for (const auto& f : fights) {
        const int a = f.board + 1;
        auto board = manager->GetRoundBoard(f.board);
        SCOPED_TRACE("board " + std::to_string(f.board));
        // The fronts have jumped from 30 to 40 and from 50 to 41, while the back pieces still
        // stand on 31 and 51. Dead cards keep their cells in the layout.
        EXPECT_EQ(model_test::layout(board->cards()),
                  "31:" + std::to_string(back(f.board)) + " 40:" + std::to_string(front(f.board)) +
                      " 41:" + std::to_string(front(a)) + " 51:" + std::to_string(back(a)));
        EXPECT_EQ(deadOf(board->cards()), f.attackerFalls ? std::to_string(front(a)) + " " + std::to_string(back(a))
                                                          : std::to_string(back(f.board)));
        // On board 6 this is 60 - 6 = 54.
        EXPECT_EQ(board->GetCardByID(back(f.board))->props().at(static_cast<std::int32_t>(PropType::HP)), 60 - f.board);
        EXPECT_EQ(board->GetCardByID(front(a))->buffs(),
                  std::vector<std::uint32_t>{900u + static_cast<std::uint32_t>(f.board)});
        EXPECT_EQ(board->GetCardByID(front(a))->camp(), 2);
        // The fight plays on copies: the players' own boards stay as they were.
        for (int owner : {f.board, a}) {
            EXPECT_EQ(model_test::layout(player(owner)->checkboard()->cards()),
                      "30:" + std::to_string(front(owner)) + " 31:" + std::to_string(back(owner)));
            EXPECT_EQ(deadOf(player(owner)->checkboard()->cards()), "");
        }
    }

    // The results reach the boards through their defenders; the next round takes the boards down.
    for (const auto& f : fights)
        call(playerOn(f.board), "BattleResult", resultArgs(static_cast<std::uint8_t>(f.board), f.result));
    ASSERT_TRUE(s.stepUntil([&] { return results.size() == 4u; })) << testing::PrintToString(s.log.texts());
    // Comparing whole lists also proves that no board got a second result.
    for (const auto& f : fights) EXPECT_EQ(results[f.board], std::vector<int>{f.result}) << f.board;
    int destroyed = 0;
    // The manager drops its boards on the reset, but built still holds them, so their events can
    // be counted.
    for (const auto& board : built) board->OnDestroyed += [&] { ++destroyed; };
    call(MainID, "UpdateSceneState", stateArgs(2, 2));
    ASSERT_TRUE(s.stepUntil([&] { return manager->roundboards().empty(); }));
    EXPECT_EQ(destroyed, 4);
    // The reset for the new round has to end the playback as well as the boards.
    EXPECT_FALSE(manager->replay()->startReplay());
    for (int b = 0; b < 8; ++b)
        EXPECT_EQ(model_test::layout(player(b)->checkboard()->cards()),
                  "30:" + std::to_string(front(b)) + " 31:" + std::to_string(back(b)))
            << b;
    // Payloads that cannot be decoded are logged with this word, so its absence shows that the
    // records sent above were accepted.
    EXPECT_FALSE(s.log.contains("skipped")) << testing::PrintToString(s.log.texts());
}

}  // namespace
