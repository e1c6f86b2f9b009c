/*
 * Plays recorded fights against a clock that the tests set by hand. OnReplayFrameData takes the
 * frames of one board, MatchDataFinish turns what has been collected into the playback list and
 * starts the clock, and Update applies the frames that have come due. Each board gets a card 7
 * whose buff list serves as a record of the frames applied. Further tests cover stopping, unknown
 * boards and codes, and records that do not decode.
 */
#include "battle/model/replay.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/model/roundboard.h"
#include "model_fixtures.h"

using namespace model_test;

namespace {

using servermsg::replayData;

// Wire actions and frames.

protoMsg::ActionData buff(std::uint32_t hero, std::uint32_t id) {
    protoMsg::ActionAddBuff b;
    b.set_buffid(id);
    // Code 3 marks the arguments as an added buff; the hero id selects the card that receives it.
    return action(hero, 3, &b);
}

// Grid and camp are wider than a byte here, so a test can pass values above 255.
protoMsg::ActionData create(std::uint32_t hero, std::uint32_t grid, std::int32_t camp = 0) {
    protoMsg::ActionCreate c;
    c.mutable_chess()->set_uid(hero);
    c.mutable_chess()->set_configid(100);
    c.set_grid(grid);
    c.set_camp(camp);
    return action(hero, 0, &c);
}

class ReplayTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // Ids 2 and 5 get no board, which leaves them free for tests of an unknown board.
        for (std::uint8_t idx : {0, 1, 3}) {
            auto defender = makePlayer(100 + idx, idx);
            defender->props["HP"] = 0u;
            boards[idx] = std::make_shared<Roundboard>(defender, nullptr, 1);
        }
        log.clear();
    }
    // One card per board whose buffs record the frames applied: buff id = board x 100 + frame.
    void cardsOnEveryBoard() {
        for (auto& [idx, b] : boards) b->AddCard(7, chess(7, 100), 0, 0, 0);
    }
    std::vector<std::uint32_t> applied(std::int32_t idx) { return boards[idx]->GetCardByID(7)->buffs(); }
    // The time is counted from the starting value 10.0, not from the previous call or the last
    // finish: at(40) sets the clock to 10.04 and runs one Update.
    void at(double ms) {
        now = 10.0 + ms / 1000.0;
        replay.Update();
    }

    double now = 10.0;
    std::map<std::int32_t, std::shared_ptr<Roundboard>> boards;
    // Both functions read the fixture's members at the time of the call, so changing now or boards
    // takes effect at the next Update. The members they use are declared earlier and so outlive
    // the replay.
    Replay replay{[this] { return now; },
                  [this](std::int32_t id) -> std::shared_ptr<Roundboard> {
                      auto it = boards.find(id);
                      return it == boards.end() ? nullptr : it->second;
                  }};
};

// Builds one buff action per frame for card 7, numbered by board and frame: framesOf(1, {0, 3})
// yields buffs 100 and 103.
std::vector<std::pair<std::uint32_t, std::vector<protoMsg::ActionData>>> framesOf(std::int32_t idx,
                                                                                  std::vector<std::uint32_t> seqs) {
    std::vector<std::pair<std::uint32_t, std::vector<protoMsg::ActionData>>> out;
    for (auto s : seqs) out.push_back({s, {buff(7, static_cast<std::uint32_t>(idx) * 100 + s)}});
    return out;
}

TEST_F(ReplayTest, FramesComeDueAt33MillisecondsEach) {
    cardsOnEveryBoard();
    // The frames arrive out of order on purpose; they have to be applied as 0, 1, 2, 10.
    replay.OnReplayFrameData(replayData(0, framesOf(0, {2, 0, 1, 10})));
    replay.OnReplayFrameData(replayData(1, framesOf(1, {0, 1, 2})));
    replay.MatchDataFinish();
    // Four frames of board 0 and three of board 1 are now in the playback list, and the collected
    // data has been emptied.
    EXPECT_EQ(replay.frames().size(), 7u);
    EXPECT_TRUE(replay.roundDictData().empty());

    struct Step {
        double ms;
        std::vector<std::uint32_t> board0, board1;
    };
    // Frame n is due n x 33 ms after the finish: frame 1 at 33, frame 2 at 66 and frame 10 at 330.
    // The steps at 32, 65 and 329 fall just short of these times. Playback runs on from step to
    // step, so the expected lists grow.
    const std::vector<Step> steps = {
        {0, {0}, {100}},
        {32, {0}, {100}},
        {40, {0, 1}, {100, 101}},
        {65, {0, 1}, {100, 101}},
        {66.5, {0, 1, 2}, {100, 101, 102}},
        {329, {0, 1, 2}, {100, 101, 102}},
        {330, {0, 1, 2, 10}, {100, 101, 102}},
    };
    for (const auto& s : steps) {
        at(s.ms);
        EXPECT_EQ(applied(0), s.board0) << s.ms << " ms";
        EXPECT_EQ(applied(1), s.board1) << s.ms << " ms";
    }
    EXPECT_TRUE(replay.frames().empty());
    at(5000);  // playback stays on with nothing to do
    EXPECT_TRUE(replay.startReplay());
}

TEST_F(ReplayTest, ACatchUpAppliesEverythingDueInFrameOrder) {
    cardsOnEveryBoard();
    replay.OnReplayFrameData(replayData(0, framesOf(0, {0, 5, 30, 60, 61})));
    replay.OnReplayFrameData(replayData(1, framesOf(1, {3, 59, 70})));
    replay.MatchDataFinish();
    std::vector<std::string> order;
    // The cards of both boards write to one list, so the order across boards can be checked as
    // well.
    for (std::int32_t idx : {0, 1})
        boards[idx]->GetCardByID(7)->OnAddBuff +=
            [&order](RecordPtr<protoMsg::ActionAddBuff> b) { order.push_back(std::to_string(b->buffid())); };
    // 2000 / 33 is a little over 60, so frame 60 is due and frame 61, at 2013 ms, is not. The two
    // boards are merged by frame number: 3 and 59 of board 1 fall between the frames of board 0.
    at(2000);
    EXPECT_EQ(order, (std::vector<std::string>{"0", "103", "5", "30", "159", "60"}));
    EXPECT_EQ(replay.frames().size(), 2u);  // 61 and 70 are not due
}

TEST_F(ReplayTest, ASecondMessageForABoardReplacesItsFrames) {
    cardsOnEveryBoard();
    replay.OnReplayFrameData(replayData(3, framesOf(3, {0, 1})));
    replay.OnReplayFrameData(replayData(3, framesOf(3, {2})));
    replay.MatchDataFinish();
    // By now frames 0, 1 and 2 would all be due, so a leftover from the first message would show
    // up beside 302.
    at(1000);
    EXPECT_EQ(applied(3), (std::vector<std::uint32_t>{302}));
}

TEST_F(ReplayTest, DataDuringPlaybackWaitsForTheNextFinish) {
    cardsOnEveryBoard();
    replay.OnReplayFrameData(replayData(0, framesOf(0, {0, 3})));
    replay.MatchDataFinish();
    at(0);
    // Arrives while playback is on, so it is only collected; its frame 0 stays unapplied at 500 ms
    // although it would be due.
    replay.OnReplayFrameData(replayData(1, framesOf(1, {0})));
    at(500);
    EXPECT_EQ(applied(0), (std::vector<std::uint32_t>{0, 3}));
    EXPECT_TRUE(applied(1).empty());
    replay.MatchDataFinish();  // restarts the clock
    EXPECT_EQ(replay.frames().size(), 1u);
    now += 0.0;
    // Calls Update directly because at(0) would set the clock back to before the finish. Frame 0
    // is due with no time passed.
    replay.Update();
    EXPECT_EQ(applied(1), (std::vector<std::uint32_t>{100}));
}

// Each finish restarts the clock: frame n of the next fight is due 33 ms x n after its finish.
TEST_F(ReplayTest, EachFinishRestartsTheClock) {
    cardsOnEveryBoard();
    replay.OnReplayFrameData(replayData(0, framesOf(0, {0})));
    replay.MatchDataFinish();
    at(0);
    replay.OnReplayFrameData(replayData(1, framesOf(1, {0, 3})));
    at(5000);
    replay.MatchDataFinish();
    // Only 50 ms have passed since the second finish. Measured from the first one, frame 3 would
    // have been due long ago.
    at(5050);
    EXPECT_EQ(applied(1), (std::vector<std::uint32_t>{100}));  // frame 3 is due at 5099 ms
    at(5098);
    EXPECT_EQ(applied(1), (std::vector<std::uint32_t>{100}));
    at(5100);
    EXPECT_EQ(applied(1), (std::vector<std::uint32_t>{100, 103}));
}

// Codes 2 and 8: a skill cast and a hit reach the card with their records.
TEST_F(ReplayTest, CastSkillAndBeHitReachTheCard) {
    boards[0]->AddCard(7, chess(7, 100), 0, 0, 0);
    std::vector<std::string> seen;
    auto card = boards[0]->GetCardByID(7);
    card->OnCastSkill +=
        [&](RecordPtr<protoMsg::ActionCastSkill> s) { seen.push_back("cast " + std::to_string(s->skillid())); };
    card->OnBeHit +=
        [&](RecordPtr<protoMsg::ActionBeHit> h) { seen.push_back("hit " + std::to_string(h->attackid())); };
    protoMsg::ActionCastSkill cast;
    cast.set_skillid(41);
    cast.set_targetid(8);
    protoMsg::ActionBeHit hit;
    hit.set_attackid(9);
    hit.set_skillid(41);
    // The cast is in frame 0 and the hit in frame 1; both are due by 100 ms, so one Update
    // delivers them in that order.
    replay.OnReplayFrameData(replayData(0, {{0, {action(7, 2, &cast)}}, {1, {action(7, 8, &hit)}}}));
    replay.MatchDataFinish();
    at(100);
    EXPECT_EQ(seen, (std::vector<std::string>{"cast 41", "hit 9"}));
}

TEST_F(ReplayTest, UnknownBoardsAndCodes) {
    boards[0]->AddCard(7, chess(7, 100), 0, 0, 0);
    protoMsg::ActionBeHit hit;
    // Codes 9 and -1 are passed over without ending the frame. Code 6 marks the card dead, and the
    // buff that follows it is still added.
    replay.OnReplayFrameData(replayData(0, {{0, {action(7, 9), action(7, -1), action(7, 6, &hit), buff(7, 1)}}}));
    replay.OnReplayFrameData(replayData(5, framesOf(5, {0, 1})));
    replay.MatchDataFinish();
    at(0);
    EXPECT_TRUE(boards[0]->GetCardByID(7)->dead());
    EXPECT_EQ(applied(0), (std::vector<std::uint32_t>{1}));
    // The missing board is logged once per frame, not once per replay: frame 0 now and frame 1 at
    // 40 ms. Such frames are still taken off the list.
    EXPECT_EQ(log.count("board id5 not find"), 1u);
    at(40);
    EXPECT_EQ(log.count("board id5 not find"), 2u);
    EXPECT_TRUE(replay.frames().empty());
}

TEST_F(ReplayTest, CreateAndMoveReachTheRoundBoard) {
    protoMsg::ActionJump j;
    j.set_srcgrid(300);  // low byte of the create's grid is 44
    j.set_destgrid(45);
    protoMsg::ActionJump j2;
    j2.set_srcgrid(44);
    j2.set_destgrid(45);
    // The piece is created at 300 - 256 = 44 with camp 257 - 256 = 1, and has to end at cell 45
    // once frame 1 has been played.
    replay.OnReplayFrameData(replayData(0, {{0, {create(9, 300, 257)}}, {1, {action(9, 1, &j), action(9, 1, &j2)}}}));
    replay.MatchDataFinish();
    at(100);
    EXPECT_EQ(layout(boards[0]->cards()), "45:9");
    EXPECT_EQ(boards[0]->GetCardByID(9)->camp(), 1);
}

TEST_F(ReplayTest, RecordsThatDoNotDecodeAreSkipped) {
    boards[0]->AddCard(7, chess(7, 100), 0, 0, 0);
    protoMsg::ActionData bad = action(7, 3);
    bad.set_args(std::string("\x0a\x05\x01", 3));  // a length past the end
    // Without arguments the create record decodes as empty, so the refusal comes later, when the
    // board finds no chess data to add.
    protoMsg::ActionData noChess = action(8, 0);
    replay.OnReplayFrameData(replayData(0, {{0, {bad, noChess, buff(7, 2)}}}));
    replay.MatchDataFinish();
    at(0);
    // Both bad actions come before the buff in the same frame, so its arrival shows that they were
    // skipped singly.
    EXPECT_EQ(applied(0), (std::vector<std::uint32_t>{2}));
    EXPECT_TRUE(log.contains("ActionData args do not decode opt:3 heroID:7"));
    EXPECT_TRUE(log.contains("AddCard data is null cardID:8"));
}

TEST_F(ReplayTest, StopAndAnEmptyFinish) {
    cardsOnEveryBoard();
    replay.OnReplayFrameData(replayData(0, framesOf(0, {0, 1})));
    replay.MatchDataFinish();
    // Collected during playback, so Stop has to discard it along with the frames already in the
    // list.
    replay.OnReplayFrameData(replayData(1, framesOf(1, {0})));
    replay.Stop();
    at(1000);
    EXPECT_TRUE(applied(0).empty());
    EXPECT_FALSE(replay.startReplay());
    // With nothing collected, a finish yields an empty list, and later updates leave board 1
    // untouched.
    replay.MatchDataFinish();
    EXPECT_TRUE(replay.frames().empty());
    at(2000);
    EXPECT_TRUE(applied(1).empty());
}

TEST_F(ReplayTest, AnActionThatStopsThePlaybackEndsTheStep) {
    cardsOnEveryBoard();
    replay.OnReplayFrameData(replayData(0, framesOf(0, {0, 1, 2})));
    replay.MatchDataFinish();
    // Stops the replay from inside the handler while Update is still working through the due
    // frames. All three are due at 1000 ms, but after frame 0 the step must not touch the rest.
    boards[0]->GetCardByID(7)->OnAddBuff += [this](auto) { replay.Stop(); };
    at(1000);
    EXPECT_EQ(applied(0).size(), 1u);
}

}  // namespace

namespace {

// Every action code's args decode through a payload of the record the code names; bytes that do
// not decode as that record are refused and logged, not applied half-read.
TEST_F(ReplayTest, ActionArgsDecodeAsTheRecordTheirCodeNames) {
    protoMsg::ActionJump jump;
    jump.set_destgrid(12);
    const std::string good = jump.SerializeAsString();
    const std::string broken = "\x0a\x05\x01";  // a length past the end
    // Pairs an action code with a check that decoding filled the member belonging to that code.
    struct Case {
        std::int32_t opt;
        std::function<bool(const CardAction&)> holds;
    };
    const std::vector<Case> cases = {
        {0, [](const CardAction& a) { return a.cardAdd != nullptr; }},
        {1, [](const CardAction& a) { return a.jump && a.jump->destgrid() == 12; }},
        {2, [](const CardAction& a) { return a.castSkill != nullptr; }},
        {3, [](const CardAction& a) { return a.addBuff != nullptr; }},
        {4, [](const CardAction& a) { return a.removeBuff != nullptr; }},
        {5, [](const CardAction& a) { return a.changeProp != nullptr; }},
        {7, [](const CardAction& a) { return a.dropItem != nullptr; }},
        {8, [](const CardAction& a) { return a.beHitItem != nullptr; }},
    };
    auto arena = std::make_shared<google::protobuf::Arena>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opt);
        protoMsg::ActionData wire;
        wire.set_heroid(7);
        wire.set_opt(c.opt);
        // Empty bytes are a valid record with default values, so for most codes it is enough that
        // the member is set. Code 1 carries real bytes, which proves that the content arrives too.
        wire.set_args(c.opt == 1 ? good : std::string());
        CardAction out;
        ASSERT_TRUE(Replay::decodeAction(wire, out, arena));
        EXPECT_TRUE(c.holds(out));
        // Clears the log so that the message looked for below must come from the broken bytes of
        // this case.
        log.clear();
        wire.set_args(broken);
        EXPECT_FALSE(Replay::decodeAction(wire, out, arena));
        EXPECT_TRUE(log.contains("ActionData args do not decode opt:" + std::to_string(c.opt) + " heroID:7"));
    }
}

}  // namespace
