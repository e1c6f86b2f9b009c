/*
 * Drives a round scene through the events of the model objects it listens to and checks which
 * views it ends up holding. The first fixture puts two players into the session, steps a frame,
 * and then writes the scene's add and remove events as strings into one list, so their order can
 * be compared. Its tests hand the scene from a checkerboard to a round board and back, raising
 * card, item and result events. The second fixture has no main role and six boards with differing
 * models, for camera focus that may have to wait for a load.
 */
#include "battle/view/round_scene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "battle/model/roundboard.h"
#include "battle/view/bind_point_component.h"
#include "battle/view/camera_ctrl.h"
#include "battle/view/equipment.h"
#include "platform/engine/transform.h"
#include "view_fixture.h"

using namespace view_test;
using GameSceneView::IPlayerCard;
using GameSceneView::RoundScene;
using ::testing::ElementsAre;

namespace {

class RoundSceneTest : public ViewFixture {
protected:
    RoundSceneTest() {
        session(100);
        me = player<MainPlayer>(100, 0, kBoardModel);
        enemy = player(200, 1);
        enemy->checkboard()->AddCard(card(21), 41, 0);
        ivrel->entitySpace->es[100] = me;
        ivrel->entitySpace->es[200] = enemy;
        makeRoot();
        frames(1);
        rs = scene(0);
        rs->OnAddPlayerCard += [this](IPlayerCard* p) { events.push_back("add " + std::to_string(p->GetID())); };
        rs->OnRemovePlayerCard += [this](std::uint32_t id) { events.push_back("remove " + std::to_string(id)); };
        rs->OnAddEquipment += [this](std::uint32_t id) { events.push_back("item+ " + std::to_string(id)); };
        rs->OnRemoveEquipment += [this](std::uint32_t id) { events.push_back("item- " + std::to_string(id)); };
    }
    // Writes the views as id@cell in the order of playerCards, for example "11@40 13@10", so a
    // comparison also fixes the order of the list. No views give an empty string.
    std::string pieces() const {
        std::string out;
        for (IPlayerCard* p : rs->playerCards)
            out += (out.empty() ? "" : " ") + std::to_string(p->GetID()) + "@" + std::to_string(p->GetGridIdx());
        return out;
    }
    // A fight on board 0: the defender's copy of its cards.
    std::shared_ptr<Roundboard> fight() { return std::make_shared<Roundboard>(me, enemy, 1); }

    std::shared_ptr<MainPlayer> me;
    std::shared_ptr<Player> enemy;
    RoundScene* rs = nullptr;
    std::vector<std::string> events;
};

TEST_F(RoundSceneTest, CardEventsMakeMoveAndRemovePieceViews) {
    auto c = card(11);
    me->checkboard()->AddCard(c, 40, 0);
    me->checkboard()->OnCardAdded(c, 40, 0);  // same cell: nothing
    me->checkboard()->OnCardAdded(c, 45, 0);  // another cell: moved, no second view
    EXPECT_EQ(pieces(), "11@45");
    me->checkboard()->AddCard(card(12), 46, 0);
    // Cell 45 was carried by the event alone; the model still has card 11 on 40. Removing by cell
    // 40 therefore takes away the view that stands on 45, which shows that views are matched by
    // card id and not by cell.
    me->checkboard()->RemoveCard(40);
    EXPECT_THAT(events, ElementsAre("add 11", "add 12", "remove 11"));
    EXPECT_EQ(pieces(), "12@46");

    // A second view for card 12, which the list already holds. It must be refused: no fourth
    // event, and 12 stays on 46 instead of appearing on 20.
    IPlayerCard* twin = root->CreatePlayerCard(100, card(12));
    rs->AddPlayerCard(twin, 20, 0);
    EXPECT_TRUE(log.contains("AddPlayerCard playerCards exits playerCard : 12"));
    EXPECT_EQ(events.size(), 3u);
    rs->AddPlayerCard(nullptr, 20, 0);  // logged, and nothing after it runs
    EXPECT_TRUE(log.contains("AddPlayerCard playerCard is null"));
    EXPECT_EQ(pieces(), "12@46");
}

TEST_F(RoundSceneTest, TheViewFollowsOneBoardAtATime) {
    me->checkboard()->AddCard(card(11), 40, 0);
    auto rb = fight();
    root->OnSetupRound(rb);
    EXPECT_EQ(rs->TestRoundboard(), rb);
    me->checkboard()->AddCard(card(12), 41, 0);  // the checkerboard no longer reaches the view
    rb->AddCard(13, model_test::chess(13, kKnight), 0, 10, 0);
    EXPECT_EQ(pieces(), "11@40 13@10");
    // Re-targeted: the piece view follows the fight's copy of card 11.
    auto* p11 = dynamic_cast<GameSceneView::PlayerCard*>(rs->GetPlayerCard(11));
    // Compares pointers: both boards have a card 11, so an equal id would not tell which copy the
    // view reads.
    EXPECT_EQ(p11->card, rb->GetCardByID(11));

    rb->Destroy();  // the view unsubscribes while the board raises
    EXPECT_EQ(rs->TestRoundboard(), nullptr);
    EXPECT_EQ(p11->card, me->checkboard()->GetCardByID(11));
    // Both events are raised by hand on the destroyed board. Card 14 must not show up, and a
    // second OnDestroyed must leave the pieces alone.
    rb->OnCardAdded(card(14), 12, 0);
    rb->OnDestroyed();
    me->checkboard()->AddCard(card(15), 42, 0);
    // Card 12 is missing because it joined the checkerboard during the fight: the return
    // re-targets the existing views and does not build views for cards added meanwhile.
    EXPECT_EQ(pieces(), "11@40 15@42");

    auto fresh = std::make_shared<Checkerboard>();
    fresh->SetBoardIndex(0, kBoardModel);
    root->GetRoundSceneByIdx(0)->ReInit(100, fresh);
    me->checkboard()->AddCard(card(16), 43, 0);
    fresh->AddCard(card(17), 44, 0);
    EXPECT_EQ(pieces(), "17@44");
}

TEST_F(RoundSceneTest, RetargetMissesAreReported) {
    me->checkboard()->AddCard(card(11), 40, 0);
    rs->AddPlayerCard(root->CreatePlayerCard(100, card(99)), 50, 0);  // a piece the model does not hold
    auto rb = fight();
    rs->Setup(rb);
    EXPECT_TRUE(
        log.contains("Setup card is null   checkerboardIdx:0   checkerboard CardCount:1  roundboardIdx:0"
                     "roundboard CardCount:1 cardID:99"));
    // View 99 stayed in the list after the first miss, so the return to the checkerboard reports
    // it again.
    rb->Destroy();
    EXPECT_TRUE(
        log.contains("OnRoundboradDestroyed card is null   roundboardIdx:0   roundboard CardCount:1"
                     "  checkerboardIdx:0   checkerboard CardCount:1 cardID:99"));
}

TEST_F(RoundSceneTest, TheResultAnimatesOneCampOnceAndEndsTheDrops) {
    auto rb = fight();
    rs->Setup(rb);
    rb->AddCard(31, model_test::chess(31, kBare), 0, 10, 0);
    rb->AddCard(32, model_test::chess(32, kBare), 1, 11, 0);
    rb->AddCard(33, model_test::chess(33, kBare), 0, 12, 0);
    rb->AddCard(34, model_test::chess(34, kBare), 0, 13, 0);
    // Killed before the result, so of 31, 33 and 34 on camp 0 two are left to animate.
    rb->Dead(33);
    frames(5);
    calls.clear();
    rb->BattleResult(1);
    rb->BattleResult(1);              // one result per battle
    EXPECT_EQ(count("own win"), 2u);  // camp 0 alive (31 and 34); 32 of camp 1 is alive too
    EXPECT_TRUE(rs->battleResult);
}

TEST_F(RoundSceneTest, DropsAreKeptUntilTheResultAndAgainAfterTheNextSetup) {
    struct Step {
        const char* what;
        std::function<void()> act;
        // Items in rs->equipments after the step and one frame. The sword on cell 10 accounts for
        // the 1 throughout; the last step adds the one on 14.
        size_t kept;
    };
    auto rb = fight();
    std::vector<Step> steps = {
        {"during the battle",
         [&] {
             rs->Setup(rb);
             rs->AddEquipment(kSword, 10);
         },
         1},
        {"after the result",
         [&] {
             rb->BattleResult(2);
             rs->AddEquipment(kSword, 11);
         },
         1},
        {"after the round board is gone",
         [&] {
             rb->Destroy();
             rs->AddEquipment(kSword, 12);
         },
         1},
        {"a failed pick in that window", [&] { rs->OnPickItemFailed(kSword, 13); }, 1},
        {"after the next setup",
         [&] {
             rs->Setup(fight());
             rs->AddEquipment(kSword, 14);
         },
         2},
    };
    for (auto& s : steps) {
        SCOPED_TRACE(s.what);
        events.clear();
        s.act();
        frames(1);
        EXPECT_EQ(rs->equipments.size(), s.kept);
        // The first and last steps raise one event, the add of a drop that stays. The three
        // between raise two, the add and then a removal. std::string makes the comparison go by
        // text, not by pointer.
        EXPECT_EQ(events.size(), s.what == std::string("during the battle") || s.kept == 2 ? 1u : 2u);
    }
    EXPECT_TRUE(log.contains("他妈的战斗都结束了还在掉装备  idx:0"));
    // Counts objects in the world, not list entries: the views of the swords refused on 11, 12 and
    // 13 must be gone too, leaving 10 and 14.
    size_t views = 0;
    for (engine::GameObject* o : world.objects()) views += o->name() == "DropItem:501";
    EXPECT_EQ(views, 2u);
}

TEST_F(RoundSceneTest, ItemsMatchByIdAndCell) {
    auto rb = fight();
    rs->Setup(rb);
    rs->AddEquipment(kSword, 10);
    rs->AddEquipment(kSword, 11);
    rs->AddEquipment(kSword + 1, 12);  // no row
    EXPECT_TRUE(log.contains("CreateEquipment item is null:502"));
    rb->PickItemSuccessed(kSword, 11);
    // A sword is still held on 10, but cell 12 has none, so nothing is taken and the message
    // reports the one item left.
    rb->PickItemSuccessed(kSword, 12);
    EXPECT_TRUE(log.contains("OnPickItemSuccessed equipment == null id:501 gridIdx:12   equipmentCount:1"));
    ASSERT_EQ(rs->equipments.size(), 1u);
    EXPECT_EQ(rs->equipments[0]->GetGridIdx(), 10);
    EXPECT_EQ(rs->equipments[0]->GetGameObject()->transform()->position(), rs->Grid2Position(10));

    // An item view the board never listed is still announced and destroyed.
    engine::GameObject* loose = engine::GameObject::create("loose");
    engine::Ref<engine::GameObject> looseRef(loose);  // the object itself may be gone after the frame
    auto* e = loose->addComponent<GameSceneView::Equipment>();
    e->Init(kSword, 20, "items/sword/sword.prefab");
    events.clear();
    rs->RemoveEquipment(e);
    frames(1);
    EXPECT_THAT(events, ElementsAre("item- 501"));
    EXPECT_TRUE(!looseRef || looseRef->destroyPending());
}

TEST_F(RoundSceneTest, ReInitClearsPiecesQuietlyAndItemsLoudly) {
    me->checkboard()->AddCard(card(11), 40, 0);
    rs->AddEquipment(kSword, 10);
    events.clear();
    // Pieces vanish without a remove event, while the item raises one. The same checkerboard is
    // passed again, and card 11, still on it, gets no new view.
    rs->ReInit(100, me->checkboard());
    frames(1);
    EXPECT_THAT(events, ElementsAre("item- 501"));
    EXPECT_EQ(pieces(), "");
    // rfind with position 0 gives 0 exactly when the name starts with the prefix, so this demands
    // that no object of the old piece view is left in the world.
    for (engine::GameObject* o : world.objects()) EXPECT_NE(o->name().rfind("PlayerUID100_CardID11", 0), 0u);
    rs->ReInit(0, me->checkboard());
    EXPECT_TRUE(log.contains("ReInit playerUID == 0"));
}

TEST_F(RoundSceneTest, CellsAreMeasuredFromTheOriginPoint) {
    frames(5);  // board 0's model is there: its Origin is at (10, 0, 0)
    // Cells are one unit wide, counted along +x and then -z, and the result is the cell's centre:
    // half a unit in from the origin on both axes.
    EXPECT_EQ(rs->Grid2Position(0), glm::vec3(10.5f, 0, -0.5f));
    // 2.2 units along x gives column 2 and 3.9 units along -z gives row 3, so 3 * 8 + 2 = 26.
    EXPECT_EQ(rs->Position2Grid({12.2f, 0, -3.9f}), 26);
    EXPECT_EQ(rs->AlignGrid({12.2f, 3, -3.9f}), glm::vec3(12.5f, 0, -3.5f));
    for (glm::vec3 off : {glm::vec3(9, 0, -1), glm::vec3(11, 0, 1), glm::vec3(30, 0, -30)})
        EXPECT_EQ(rs->AlignGrid(off), off);  // off the board: unchanged
    // Board 1 has no model, so no Origin: its anchor's own position.
    EXPECT_EQ(scene(1)->Grid2Position(0), glm::vec3(100.5f, 0, -0.5f));

    // The point is read where it is now, and a replaced one is found again.
    engine::Transform* origin = GameSceneView::BindPointComponent::FindChild(rs->transform(), "Origin");
    ASSERT_NE(origin, nullptr);
    origin->setPosition({20, 0, 0});
    EXPECT_EQ(rs->Grid2Position(0), glm::vec3(20.5f, 0, -0.5f));
    engine::GameObject* again = engine::GameObject::create("Origin");
    again->transform()->setParent(origin->parent(), false);
    again->transform()->setPosition({30, 0, 0});
    engine::destroyNow(origin->gameObject());
    EXPECT_EQ(rs->Grid2Position(0), glm::vec3(30.5f, 0, -0.5f));
}

class RoundSceneFocusTest : public ViewFixture {
protected:
    RoundSceneFocusTest() {
        session(0);  // no main role: nothing is focused on creation
        // The index is the board index. Boards 0, 1 and 3 load normally, 2 has a model that does
        // not load, 4 a model without a camera point, and 5 an empty path.
        std::uint32_t models[] = {kBoardModel, kBoardModel, kBoardMissing, kBoardModel, kBoardNoCamera, kBoardEmpty};
        for (std::uint8_t i = 0; i < 6; ++i) {
            auto p = player(100 + i, i, models[i]);
            ivrel->entitySpace->es[p->id] = p;
        }
        cam = engine::GameObject::create("cam")->addComponent<GameSceneView::CameraCtrl>();
        makeRoot();
        frames(1);
    }
    engine::Transform* camParent() const { return cam->transform()->parent(); }
    GameSceneView::CameraCtrl* cam = nullptr;
};

TEST_F(RoundSceneFocusTest, TheCameraFocusWaitsForTheBoardModel) {
    scene(0)->Focus();  // before the model
    scene(3)->Focus();
    scene(3)->UnFocus();  // cancelled before the model came
    scene(2)->Focus();    // its model never comes
    EXPECT_EQ(camParent(), nullptr);
    frames(5);
    EXPECT_EQ(camParent(), scene(0)->GetBindPoint("Camera"));
    EXPECT_TRUE(log.contains("LoadGameObjectAsync a is null:boards/missing"));
    EXPECT_TRUE(scene(2)->needCameraFocus);
    EXPECT_FALSE(scene(3)->needCameraFocus);
    EXPECT_EQ(cam->up, glm::vec3(0, 0, 2));
    EXPECT_EQ(cam->left, std::nullopt);

    scene(1)->Focus();  // after the model: at once
    EXPECT_EQ(camParent(), scene(1)->GetBindPoint("Camera"));
    EXPECT_EQ(cam->transform()->rotation(), scene(1)->GetBindPoint("Camera")->rotation());
    log.clear();
    scene(4)->Focus();  // no "Camera" point
    EXPECT_TRUE(log.contains("Focus trans is null"));
    log.clear();
    scene(5)->Focus();  // an empty path counts as loaded
    EXPECT_TRUE(log.contains("Focus trans is null"));
    EXPECT_FALSE(scene(5)->needCameraFocus);
}

TEST_F(RoundSceneFocusTest, ABoardFocusedAwayFromDoesNotTakeTheCameraWhenItsModelComes) {
    root->FocusRoundScene(scene(0));  // its model is still loading
    root->FocusRoundScene(scene(5));  // loaded: at once (it has no camera point)
    // Had the request on board 0 outlived the change of focus, the camera would hang below its
    // camera point after these frames. Board 5 has no such point, so the parent stays null.
    frames(5);
    EXPECT_FALSE(scene(0)->needCameraFocus);
    EXPECT_EQ(camParent(), nullptr);
}

}  // namespace
