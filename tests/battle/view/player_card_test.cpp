/*
 * Follows a piece view from its creation through model loading, property changes, jumps, skills
 * and death. Most tests act on the player's board data and let the card's events reach the view,
 * then read the recorded calls, the sounds or the view itself. The model arrives some frames after
 * the view, so what happens in between has to be remembered or cancelled. Times and speeds come
 * from the piece's configuration row, and a piece without such a row must still work.
 */
#include "battle/view/player_card.h"

#include <cmath>
#include <limits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "net/messages/battle_messages.pb.h"
#include "platform/engine/animator.h"
#include "platform/engine/transform.h"
#include "view_fixture.h"

using namespace view_test;
using GameSceneView::PlayerCard;
using ::testing::ElementsAre;

namespace {

class PlayerCardTest : public ViewFixture {
protected:
    PlayerCardTest() {
        Morvek::Space& space = session(100);
        me = player<MainPlayer>(100, 0);
        other = player(200, 5);
        space.es[100] = me;
        space.es[200] = other;
        makeRoot();
        // Makes the board views; a piece added before this frame would have no board to appear on.
        frames(1);
    }
    // A piece of the main player on a cell, its model loaded when asked.
    PlayerCard* place(std::uint32_t id, std::int32_t cell, std::uint32_t config = kKnight, bool load = true,
                      const std::shared_ptr<Player>& owner = nullptr) {
        // Without an owner the piece goes to the main player. The conditional yields a temporary
        // pointer, whose life the const reference extends to the end of the function.
        auto& p = owner ? owner : std::static_pointer_cast<Player>(me);
        p->checkboard()->AddCard(card(id, config), cell, 0);
        // Skipping these frames leaves the view without its model, which is the state the loading
        // tests need.
        if (load) frames(5);
        // The search goes by id over the boards, so it also finds the other player's pieces; it
        // gives null if no view was made.
        return dynamic_cast<PlayerCard*>(root->GetPlayerCard(id));
    }
    static RecordPtr<protoMsg::ActionJump> jump(std::int32_t dest, float angle = 90) {
        auto j = std::make_shared<protoMsg::ActionJump>();
        j->set_destgrid(dest);
        j->set_destangle(angle);
        j->set_jumpspeed(2);
        j->set_rotespeed(360);
        return j;
    }
    static RecordPtr<protoMsg::ActionChangeProp> change(std::int32_t key, std::int64_t o, std::int64_t n) {
        auto c = std::make_shared<protoMsg::ActionChangeProp>();
        c->set_propindex(key);
        c->set_oldvalue(o);
        c->set_newvalue(n);
        // Comes back unchanged as the last number of each "prop" event.
        c->set_resulttype(3);
        return c;
    }
    std::shared_ptr<MainPlayer> me;
    std::shared_ptr<Player> other;
};

// A view holds keys 0 to 17, filled from the row. Key 0 is the maximum HP and key 1 the current
// HP, so the ratio starts at 500 / 500 = 1.
TEST_F(PlayerCardTest, PropertiesStartFromThePieceRow) {
    PlayerCard* p = place(11, 40);
    ASSERT_TRUE(p);
    std::vector<std::pair<int, float>> got(p->props.begin(), p->props.end());
    std::vector<std::pair<int, float>> want = {{0, 500}, {1, 500}, {2, 0},     {3, 60},   {4, 20},   {5, 0},
                                               {6, 5},   {7, 0},   {8, 0},     {9, 0},    {10, 10},  {11, 8},
                                               {12, 3},  {13, 0},  {14, 1500}, {15, 800}, {16, 125}, {17, 0}};
    EXPECT_EQ(got, want);
    // A key outside the table reads as 0 and is not an error.
    EXPECT_EQ(p->GetProp(18), 0);
    EXPECT_EQ(p->GetHP(), 500u);
    EXPECT_EQ(p->GetMaxMP(), 100u);
    EXPECT_FLOAT_EQ(p->GetHPRatio(), 1);
    EXPECT_EQ(p->GetMPRatio(), 0);
    EXPECT_EQ(p->gameObject()->name(), "PlayerUID100_CardID11_CardConfigID1101");
    EXPECT_TRUE(p->GetModel());
}

// The general event comes first with the full value as a float, then the one for HP or MP with the
// low 32 bits as an unsigned number. So 2^32 arrives as 0 HP, and -1 MP as 4294967295.
TEST_F(PlayerCardTest, PropertyChangesReachTheEventsAsTheirLowBits) {
    PlayerCard* p = place(11, 40);
    std::vector<std::string> events;
    p->OnHPChanged += [&](std::uint32_t o, std::uint32_t n) {
        events.push_back("hp " + std::to_string(o) + ">" + std::to_string(n));
    };
    p->OnMaxHPChanged += [&](std::uint32_t o, std::uint32_t n) {
        events.push_back("max " + std::to_string(o) + ">" + std::to_string(n));
    };
    p->OnMPChanged += [&](std::uint32_t o, std::uint32_t n) {
        events.push_back("mp " + std::to_string(o) + ">" + std::to_string(n));
    };
    p->OnPropChanged += [&](std::int32_t k, float o, float n, std::int32_t r) {
        events.push_back("prop " + std::to_string(k) + " " + f(o) + ">" + f(n) + " " + std::to_string(r));
    };
    const auto c = me->checkboard()->GetCardByID(11);
    c->ChangeProp(change(1, 500, std::int64_t{1} << 32));
    // An unknown key is still announced, but it is not stored: the table stays at 18 entries.
    c->ChangeProp(change(18, 0, 7));
    c->ChangeProp(change(0, 500, 600));
    c->ChangeProp(change(2, 0, -1));
    EXPECT_THAT(events, ElementsAre("prop 1 500>4.29497e+09 3", "hp 500>0", "prop 18 0>7 3", "prop 0 500>600 3",
                                    "max 500>600", "prop 2 0>-1 3", "mp 0>4294967295"));
    EXPECT_EQ(p->GetProp(1), 4294967296.0f);  // kept whole
    EXPECT_EQ(p->GetHP(), 0u);
    EXPECT_EQ(p->GetProp(18), 0);
    EXPECT_EQ(p->props.size(), 18u);
}

// The float is first cut to a signed 64-bit integer, limited to its range and with NaN as 0, and
// then its low bits are taken. Thus 300.5 gives 300 and, in one byte, 300 - 256 = 44. The upper
// limit has its low bits all set, the lower limit has them all clear, which explains 4294967295
// and 0 for plus and minus 1e30.
TEST_F(PlayerCardTest, ServerFloatsNarrowSaturatingThenToTheirLowBits) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float v;
        std::uint32_t low32;
        std::uint8_t low8;
    };
    for (const Case& k : {Case{nan, 0, 0}, Case{3.9f, 3, 3}, Case{300.5f, 300, 44}, Case{-1, 4294967295u, 255},
                          Case{4294967296.0f, 0, 0}, Case{1e30f, 4294967295u, 255}, Case{-1e30f, 0, 0}}) {
        SCOPED_TRACE(k.v);
        EXPECT_EQ(GameSceneView::lowBits32(k.v), k.low32);
        EXPECT_EQ(GameSceneView::lowBits8(k.v), k.low8);
    }
}

TEST_F(PlayerCardTest, RatiosWithAMaximumOfZeroAndAPieceWithoutItsRow) {
    PlayerCard* bare = place(12, 41, kBare);
    // A maximum of 0 must give 0 here, not the NaN of a division by zero.
    EXPECT_EQ(bare->GetHPRatio(), 0);
    EXPECT_EQ(bare->GetMPRatio(), 0);

    log.clear();
    PlayerCard* none = place(13, 42, kNoRow);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->GetModel());
    EXPECT_EQ(none->props.size(), 18u);
    EXPECT_EQ(none->GetProp(0) + none->GetProp(14) + none->GetProp(16), 0);
    EXPECT_EQ(none->GetMaxMP(), 0u);
    audio.sounds.clear();
    none->Drop();
    EXPECT_FALSE(log.contains("PlayEffect effectID == 0"));  // no spawn effect asked for
    EXPECT_THAT(audio.sounds, ElementsAre("Play_UI_landing@PlayerUID100_CardID13_CardConfigID1999"));
    me->checkboard()->GetCardByID(13)->Dead();
    // Without a row there is no delay before hiding, so a single frame is enough.
    frames(1);
    EXPECT_FALSE(none->gameObject()->activeSelf());  // hidden at once
}

// Orders given before the model exists cannot be carried out, so the view keeps the newest of each
// kind and runs them once after loading. The jump to 41 is replaced by the one to 50 and leaves no
// trace in the calls.
TEST_F(PlayerCardTest, BeforeTheModelOnlyTheLatestJumpAndComposeAreReplayed) {
    PlayerCard* p = place(11, 40, kKnight, false);
    ASSERT_TRUE(p);
    const auto c = me->checkboard()->GetCardByID(11);
    c->Move(jump(41));
    c->Move(jump(50, 180));
    p->PlayComposeEffect(kCompose);
    p->PlayComposeEffect(kCompose);
    int loaded = 0;
    p->OnModelLoaded += [&](GameSceneView::IPlayerCard*) { ++loaded; };
    EXPECT_TRUE(calls.empty());
    frames(5);
    ASSERT_TRUE(p->GetModel());
    // Board 0's origin is its anchor (no board model): cell 50 = column 2, row 6.
    EXPECT_THAT(calls, ElementsAre("SetActorConfigID 1101", "InitPlayerUID 100", "InitPlayerUID 100", "Effect 9100",
                                   "Move 2.5,-6.5 2", "Rotate 180 360"));
    // The cell itself does not wait for the model; it changes with the order.
    EXPECT_EQ(p->GetGridIdx(), 50);
    EXPECT_EQ(loaded, 1);
    EXPECT_THAT(audio.sounds, ElementsAre("Play_UI_compose_ST"));
}

// The load is still running when the view goes. Its result must be destroyed on arrival, or a
// "knight(Clone)" without an owner would stay in the scene.
TEST_F(PlayerCardTest, AViewDestroyedBeforeItsModelDestroysTheModel) {
    PlayerCard* p = place(11, 40, kKnight, false);
    int loaded = 0, destroyed = 0;
    p->OnModelLoaded += [&](GameSceneView::IPlayerCard*) { ++loaded; };
    p->OnDestroyed += [&](GameSceneView::IPlayerCard*) { ++destroyed; };
    p->Destroy();
    frames(5);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(loaded, 0);
    for (engine::GameObject* o : world.objects()) EXPECT_NE(o->name(), "knight(Clone)");
    EXPECT_EQ(scene(0)->playerCards.size(), 0u);
}

// This model brings its own animation part. The view has to use it and add no default one beside
// it, or Win would reach the wrong part.
TEST_F(PlayerCardTest, AModelsOwnPartsWin) {
    PlayerCard* p = place(12, 41, kBare);
    p->Win();
    EXPECT_EQ(count("own win"), 1u);
    EXPECT_EQ(p->GetModel()->getComponent<GameSceneView::AnimationComponent>(), nullptr);
}

TEST_F(PlayerCardTest, JumpsMoveFromTheCellAndTurn) {
    PlayerCard* p = place(11, 40);
    const auto c = me->checkboard()->GetCardByID(11);
    calls.clear();
    c->Move(jump(40, 45));  // same cell: turns only
    EXPECT_THAT(calls, ElementsAre("Rotate 45 360"));
    c->Move(jump(33, 10));
    EXPECT_EQ(p->GetGridIdx(), 33);  // at once, while in the air
    // The list was not cleared after the turn, so the jump's move is the second entry. Cell 33 is
    // column 1, row 4, with its centre at 1.5, -4.5.
    EXPECT_EQ(calls[1], "Move 1.5,-4.5 2");
}

// Cells 0 to 31 face 180 and cells 32 to 63 face 0, so the cases sit on both sides of the border.
TEST_F(PlayerCardTest, FirstPlacementFacesByBoardHalf) {
    struct Case {
        std::int32_t cell;
        float angle;
    };
    std::uint32_t id = 20;
    for (const Case& k : {Case{5, 180}, Case{31, 180}, Case{32, 0}, Case{63, 0}}) {
        SCOPED_TRACE(k.cell);
        PlayerCard* p = place(++id, k.cell, kKnight, false);
        EXPECT_NEAR(p->GetEulerAngles().y, k.angle, 1e-3);
    }
    PlayerCard* p = place(40, 60, kKnight, false);
    // The heading follows the new cell's half; the 90 passed here does not show in it.
    p->SetGrid(scene(0), 5, 90);
    EXPECT_NEAR(p->GetEulerAngles().y, 180, 1e-3);
}

// The row's 1500 ms are 45 frames. Frame 45 itself is left unchecked, since summed steps of 1/30 s
// may fall on either side of the limit. A reset at frame 30 must cancel the pending hide, one at
// frame 60 must show the piece again, and 0 means no reset because frames count from 1.
TEST_F(PlayerCardTest, DeathHidesAfterTheRowsDelayUnlessResetFirst) {
    // clientdisappeartime 1500; frames of 1/30 s after the death.
    struct Case {
        int resetFrame;
        bool everHidden;
        bool shownAtEnd;
    };
    for (const Case& k : {Case{0, true, false}, Case{30, false, true}, Case{60, true, true}}) {
        SCOPED_TRACE(k.resetFrame);
        PlayerCard* p = place(11, 40);
        const auto c = me->checkboard()->GetCardByID(11);
        calls.clear();
        c->Dead();
        EXPECT_EQ(count("Reset"), 3u);  // skill, mover and turner
        bool everHidden = false, hiddenAt46 = false;
        for (int frame = 1; frame <= 75; ++frame) {
            world.step(1.0 / 30);
            if (frame == k.resetFrame) c->Reset(44, 90, true);
            everHidden |= !p->gameObject()->activeSelf();
            if (frame == 44) {
                EXPECT_TRUE(p->gameObject()->activeSelf());
            }
            if (frame == 46) hiddenAt46 = !p->gameObject()->activeSelf();
        }
        EXPECT_EQ(everHidden, k.everHidden);
        // The reset at frame 60 has not happened yet, so only the one at 30 keeps the piece
        // visible here.
        EXPECT_EQ(hiddenAt46, k.resetFrame != 30);
        EXPECT_EQ(p->gameObject()->activeSelf(), k.shownAtEnd);
        if (k.shownAtEnd) {
            EXPECT_EQ(p->GetGridIdx(), 44);
        }
        // The same id is used again in the next case, so the piece is removed from wherever it now
        // stands: cell 40, or 44 after a reset.
        me->checkboard()->RemoveCard(me->checkboard()->GetCardPosition(11));
        frames(1);
    }
}

// The landing sound here does not depend on the focus, but the combine sound is for the main role
// alone. The combine effect itself plays for both pieces.
TEST_F(PlayerCardTest, SoundsOfPlacementAndCombine) {
    PlayerCard* mine = place(11, 40);
    auto theirs = place(12, 40, kKnight, true, other);
    ASSERT_TRUE(theirs);
    audio.sounds.clear();
    theirs->ChangeGrid(41);               // board 5 has no focus: the landing still sounds
    theirs->PlayComposeEffect(kCompose);  // not the main role: no combine sound
    mine->PlayComposeEffect(kCompose);
    EXPECT_THAT(audio.sounds,
                ElementsAre("Play_UI_landing@PlayerUID200_CardID12_CardConfigID1101", "Play_UI_compose_ST"));
    EXPECT_EQ(count("Effect 9100"), 2u);
}

// The target id is resolved to a piece view, which is why piece 12 is placed first. Cell 9 gives
// the point 1.5, -1.5. The speed factor is read anew for each cast: 125 / 100 = 1.25, then 1.5,
// then (150 + 30) / 100 = 1.8.
TEST_F(PlayerCardTest, CastsBuffsDropsAndTheDeadCastNothing) {
    PlayerCard* p = place(11, 40);
    place(12, 20);
    const auto c = me->checkboard()->GetCardByID(11);
    calls.clear();
    auto cast = std::make_shared<protoMsg::ActionCastSkill>();
    cast->set_skillid(77);
    cast->set_targetid(12);
    cast->set_grid(9);
    c->CastSkill(cast);
    auto buff = std::make_shared<protoMsg::ActionAddBuff>();
    buff->set_buffid(5);
    c->AddBuff(buff);
    auto drop = std::make_shared<protoMsg::ActionDropItem>();
    drop->set_itemid(kSword);
    // The fraction is cut off, giving column 3; with row 5 the item lies on cell 5 * 8 + 3 = 43.
    drop->set_x(3.7f);
    drop->set_y(261);  // the low byte: row 5
    c->DropItem(drop);
    // (AttackSpeed 125 + ExtAttackSpeed 0) / 100, then as the server changes them (whole percents)
    c->ChangeProp(change(16, 125, 150));
    c->CastSkill(cast);
    c->ChangeProp(change(17, 0, 30));
    c->CastSkill(cast);
    EXPECT_THAT(calls, ElementsAre("CastSkill 77 PlayerUID100_CardID12_CardConfigID1101 1.5,-1.5 1.25", "AddBuff 5",
                                   "CastSkill 77 PlayerUID100_CardID12_CardConfigID1101 1.5,-1.5 1.5",
                                   "CastSkill 77 PlayerUID100_CardID12_CardConfigID1101 1.5,-1.5 1.8"));
    ASSERT_EQ(scene(0)->equipments.size(), 1u);
    EXPECT_EQ(scene(0)->equipments[0]->GetGridIdx(), 43);
    c->Dead();
    // Death itself records reset calls, so the list is cleared after it to show that the cast adds
    // nothing.
    calls.clear();
    c->CastSkill(cast);
    EXPECT_TRUE(log.contains("他妈的都死了还在放技能  id:11  skillID:77"));
    EXPECT_TRUE(calls.empty());
    (void)p;
}

// The view is already bound when placed, so the jump would be recorded three times if binding
// added a handler without dropping the earlier one.
TEST_F(PlayerCardTest, BindEventTwiceStillDeliversOnce) {
    PlayerCard* p = place(11, 40);
    p->BindEvent();
    p->BindEvent();
    calls.clear();
    me->checkboard()->GetCardByID(11)->Move(jump(40, 10));
    EXPECT_THAT(calls, ElementsAre("Rotate 10 360"));
}

}  // namespace

// Each scale call multiplies the present scale instead of replacing it: 2 * 0.5 * 3 = 3, applied
// to (1, 2, 3).
TEST_F(PlayerCardTest, ModelScalesCompoundAndEffectsFindTheirTargetOnTheBoard) {
    PlayerCard* p = place(11, 40);
    place(12, 20);
    p->SetModelScaleByVector3({1, 2, 3});
    p->SetModelScaleByFloat(2);
    p->SetModelScaleByFloat(0.5f);
    p->SetModelScaleByFloat(3);
    EXPECT_EQ(p->GetModel()->transform()->localScale(), glm::vec3(3, 6, 9));

    calls.clear();
    log.clear();
    p->PlayEffect2TargetID(5, 12);
    p->PlayEffect2TargetID(5, 99);  // not on this board: without a target
    // An id of 0 is refused and plays nothing, unlike 99, which still plays its effect without a
    // target.
    p->PlayEffect2TargetID(5, 0);
    EXPECT_THAT(calls, ElementsAre("Effect 5 at PlayerUID100_CardID12_CardConfigID1101", "Effect 5"));
    EXPECT_TRUE(log.contains("PlayEffectToTarget targetID == 0"));
}
