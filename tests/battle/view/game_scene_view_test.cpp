/*
 * Drives the scene root through round manager events, through direct calls and through its own
 * destruction, then checks the board views, the log and the outgoing requests. The fixture enters
 * two players and a manager in the space first; start then makes the root and runs one frame, in
 * which the board views appear and the own board takes the focus. Focus changes collect in a
 * shared list. Requests are read back from the session's last message, which has to be blanked
 * before a test can tell that nothing was sent.
 */
#include "battle/view/game_scene_view.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "battle/view/bind_point_component.h"
#include "battle/view/camera_ctrl.h"
#include "battle/view/shadow_fake.h"
#include "net/messages/entity_messages.h"
#include "platform/assets/render_assets.h"
#include "platform/engine/application.h"
#include "platform/engine/camera.h"
#include "platform/engine/collider.h"
#include "platform/engine/input.h"
#include "platform/engine/render_stubs.h"
#include "platform/engine/transform.h"
#include "view_fixture.h"

using namespace view_test;
using GameSceneView::GameSceneView;
using GameSceneView::IPlayerCard;
using ::testing::ElementsAre;

namespace {

// The main player holds slot 0 with piece 11 on cell 40, the other player slot 5 with an empty
// board. The gap between the slots exposes a lookup that takes a slot number for a position in a
// list of views.
class GameSceneViewTest : public ViewFixture {
protected:
    GameSceneViewTest() {
        Morvek::Space& space = session(100);
        me = player<MainPlayer>(100, 0);
        me->checkboard()->AddCard(card(11), 40, 0);
        other = player(200, 5);
        space.es[100] = me;
        space.es[200] = other;
        manager = std::make_shared<RoundboardManager>(&space);
        space.roundboardManager = manager;
    }
    // The handler is attached before the first frame because the first focus event fires within
    // that frame; attached later, it would miss the "0>100" entry.
    void start(bool withAnchor6 = true) {
        makeRoot(withAnchor6);
        root->OnFocusRoundScene +=
            [this](std::uint64_t a, std::uint64_t b) { focus.push_back(std::to_string(a) + ">" + std::to_string(b)); };
        frames(1);
    }
    // The last request handed to the session manager: server type, method, packed arguments.
    std::string sent() const {
        const auto& m = *ivrel->rpcMsg;
        // An empty method name stands for "nothing sent since clearSent". It has to be tested
        // first, because the server type and arguments can still hold an earlier request.
        if (m.methodName.empty()) return "";
        std::string hex;
        // Two digits per byte in buffer order, so a 32-bit 300 (0x12c) reads as 2c010000, low byte
        // first.
        for (std::uint8_t b : m.args) {
            char h[3];
            std::snprintf(h, sizeof h, "%02x", b);
            hex += h;
        }
        return std::to_string(m.srvType) + " " + m.methodName + " " + hex;
    }
    // Blanks the name alone, which is enough for sent() to return an empty string.
    void clearSent() { ivrel->rpcMsg->methodName.clear(); }
    // Starts the scene with a camera and its controller, the pointer at the screen's centre.
    engine::GameObject* startWithCamera() {
        engine::Application::setScreenSize(200, 100);
        engine::GameObject* cam = engine::GameObject::create("cam");
        cam->addComponent<engine::Camera>()->fieldOfView = 60;
        cam->addComponent<GameSceneView::CameraCtrl>();
        engine::Input::setMousePosition({100, 50});
        start();
        // Detached with its world pose kept, so from here on no parent carries the camera along
        // and a test can place it freely.
        cam->transform()->setParent(nullptr, true);
        return cam;
    }

    std::shared_ptr<MainPlayer> me;
    std::shared_ptr<Player> other;
    // Held here as well as by the space, so this manager stays alive and can still raise events
    // after the space has been given another one.
    std::shared_ptr<RoundboardManager> manager;
    std::vector<std::string> focus;
};

TEST_F(GameSceneViewTest, StartMakesBoardViewsAndFocusesTheOwnBoard) {
    start();
    EXPECT_EQ(root->GetSelfRoundScene(), scene(0));
    EXPECT_EQ(root->GetFocusRoundScene(), scene(0));
    EXPECT_THAT(focus, ElementsAre("0>100"));  // nothing was focused before
    EXPECT_EQ(scene(0)->gameObject()->name(), "0_MainPlayer100_This is my board! Bitch!");
    EXPECT_EQ(scene(5)->GetPlayerUID(), 200u);
    EXPECT_EQ(root->obstacles(), (std::vector<std::uint8_t>{40, 44}));
    EXPECT_TRUE(root->IsObstacleOnGrid(44));
    // A piece on board 5 while boards 1 to 4 have no view.
    other->checkboard()->AddCard(card(21), 20, 0);
    ASSERT_TRUE(root->GetPlayerCard(21));
    EXPECT_EQ(root->GetRoundSceneByCardID(21), scene(5));
    EXPECT_TRUE(root->IsSelfRoundSceneByIdx(0));
    EXPECT_FALSE(root->IsSelfRoundScene(scene(5)));

    // The event carries owner UIDs, not slots: the focus goes from slot 0 to slot 5 and is
    // recorded as 100>200.
    root->FocusRoundSceneByPlayerUID(200);
    EXPECT_THAT(focus, ElementsAre("0>100", "100>200"));
}

// A change of focus has to move the rig under the new board and refresh the material's matrix
// within the same call. If the refresh waited for the next frame, the shadow would be projected
// once with the old board's matrix.
TEST_F(GameSceneViewTest, TheShadowRigFollowsTheFocusWithItsMatrixAtOnce) {
    engine::Application::setScreenSize(100, 100);
    auto material = std::make_shared<engine::assets::Material>("shadow", "Projector/Shadow");
    engine::GameObject* rig = engine::GameObject::create("ShadowRig");
    engine::GameObject* fakeNode = engine::GameObject::create("Shadow");  // the component sits below the rig
    fakeNode->transform()->setParent(rig->transform(), false);
    engine::GameObject* camNode = engine::GameObject::create("ShadowCamera");
    camNode->transform()->setParent(fakeNode->transform(), false);
    auto* cam = camNode->addComponent<engine::Camera>();
    engine::GameObject* projNode = engine::GameObject::create("ShadowProject");
    projNode->transform()->setParent(fakeNode->transform(), false);
    projNode->addComponent<engine::Projector>()->material = material;
    // Added last, when the camera and projector nodes already hang below it and can be found.
    fakeNode->addComponent<ShadowFake>();
    makeRoot();
    // Set between making the root and its first frame, since that frame focuses board 0 and
    // parents the rig there.
    root->Shadow = rig;
    frames(1);
    // Recomputed from the camera's current pose at each call, so after the focus change it gives
    // the value for board 5.
    auto matrixHere = [&] { return engine::gpuProjection(cam->projectionMatrix(), true) * cam->worldToCameraMatrix(); };
    EXPECT_EQ(rig->transform()->parent(), scene(0)->transform());

    const glm::mat4 onBoard0 = material->getMatrix("ShadowMatrix");
    root->FocusRoundSceneByPlayerUID(200);  // no frame in between
    EXPECT_EQ(rig->transform()->parent(), scene(5)->transform());
    EXPECT_EQ(rig->transform()->localPosition(), glm::vec3(0));
    // Guards the next check: the two boards must give different matrices, or a stale one would
    // pass unnoticed.
    EXPECT_NE(material->getMatrix("ShadowMatrix"), onBoard0);
    EXPECT_EQ(material->getMatrix("ShadowMatrix"), matrixHere());
}

// Raises the init event for a player whose view exists already. States 1 to 8 except 4 rebuild the
// view, while 0, 4 and values from 9 up leave it alone. Numbers are cast straight to the enum, so
// values such as 255 are covered too.
TEST_F(GameSceneViewTest, AReturningPlayerReInitialisesItsViewOutsideTheBattle) {
    start();
    struct Case {
        int state;
        bool reinit;
    };
    for (const Case& k :
         {Case{0, false}, Case{4, false}, Case{1, true}, Case{2, true}, Case{3, true}, Case{5, true}, Case{6, true},
          Case{7, true}, Case{8, true}, Case{9, false}, Case{33, false}, Case{255, false}}) {
        SCOPED_TRACE(k.state);
        // Each round needs exactly one piece view to start with. After a case without
        // re-initialisation the old piece is still shown; after one with it the view is empty but
        // the board data still holds piece 21. Removing and adding again gives the same start in
        // both.
        other->checkboard()->RemoveCard(20);
        other->checkboard()->AddCard(card(21), 20, 0);
        ASSERT_EQ(scene(5)->playerCards.size(), 1u);
        manager->OnInitCheckerboard(other, static_cast<RoundStatus>(k.state));
        EXPECT_EQ(scene(5)->playerCards.empty(), k.reinit);  // a re-initialised view starts empty
        EXPECT_EQ(scene(5)->gameObject()->name(), "5_Player200");
    }
}

// Two different failures: slot 8 lies past the last slot, 7, and slot 6 is in range but has no
// anchor in the scene. Both players are entered before start, because the first frame makes the
// views. Either way the lookup by UID gives null afterwards.
TEST_F(GameSceneViewTest, BoardViewsThatCannotBeMade) {
    auto far = player(300, 8);
    auto six = player(400, 6);
    ivrel->entitySpace->es[300] = far;
    ivrel->entitySpace->es[400] = six;
    start(false);
    EXPECT_TRUE(log.contains("GetRoundScene roundSceneIdx is out of range : 8"));
    EXPECT_TRUE(log.contains("CreateRoundScene boardIndex is out of range 8"));
    EXPECT_TRUE(log.contains("扣策划工钱！！！没有找到棋盘 6"));
    EXPECT_EQ(root->GetRoundSceneByPlayerUID(300), nullptr);
    EXPECT_EQ(root->GetRoundSceneByPlayerUID(400), nullptr);
    manager->OnInitCheckerboard(nullptr, RoundStatus::SceneStateInited);
    EXPECT_TRUE(log.contains("OnCreateRoundScene player is null"));
}

TEST_F(GameSceneViewTest, SlotsOutOfRangeAreRefused) {
    start();
    // Drops the messages from start so that the count below covers these calls alone.
    log.clear();
    EXPECT_EQ(root->GetRoundSceneByIdx(200), nullptr);
    root->FocusRoundSceneByIdx(200);
    EXPECT_EQ(root->GetPlayerCard(200, 11), nullptr);
    EXPECT_EQ(root->Grid2Position(200, 3), glm::vec3(0));
    // The fallback is 0, which is also a real cell, so the result by itself does not tell a caller
    // that the slot was refused.
    EXPECT_EQ(root->Position2Grid(200, glm::vec3(1)), 0);
    // One message for each of the five calls above, as they share the same slot lookup.
    EXPECT_EQ(log.count("GetRoundScene roundSceneIdx is out of range : 200"), 5u);
    EXPECT_TRUE(log.contains("FocusRoundScene roundScene is null"));
    EXPECT_TRUE(log.contains("GetPlayerCard roundScene is null 200"));
    EXPECT_TRUE(log.contains("Grid2Position roundScene is null"));
    EXPECT_TRUE(log.contains("Position2Grid roundScene is null"));
    EXPECT_THAT(focus, ElementsAre("0>100"));
}

// The init event arrives twice for the main role, yet the failure handlers must be attached once.
// A second attachment would run each rollback twice.
TEST_F(GameSceneViewTest, TheMainRoleBindsItsRollbacksOnce) {
    start();
    manager->OnInitCheckerboard(me, RoundStatus::SceneStateRoundBattle);
    manager->OnInitCheckerboard(me, RoundStatus::SceneStateRoundBattle);
    // A refused take-back: one piece view comes back, not two.
    scene(0)->RemovePlayerCard(scene(0)->GetPlayerCard(11));
    me->OnPlaceChessFromGridToSlotFailed(me->checkboard()->GetCardByID(11), 40);
    EXPECT_EQ(scene(0)->playerCards.size(), 1u);
    EXPECT_FALSE(log.contains("AddPlayerCard playerCards exits"));
    IPlayerCard* p = root->GetPlayerCard(11);
    // The view takes cell 50 without waiting for the server, and the failure brings it back to 40.
    root->MovePlayerCard(p, 50);
    me->OnMoveChessInGridFailed(11, 40);
    EXPECT_EQ(p->GetGridIdx(), 40);
}

// The root must detach its handlers when destroyed, from the very manager it attached them to.
// Looking up the space's current manager at that moment would find the new one and leave the old
// one calling a dead object.
TEST_F(GameSceneViewTest, AGoneRootHearsNothingAndInstanceReadsNull) {
    start();
    EXPECT_EQ(GameSceneView::GameSceneView::Instance(), root);
    // A new space's manager replaces this one without destroying it.
    ivrel->entitySpace->roundboardManager = std::make_shared<RoundboardManager>(ivrel->entitySpace.get());
    engine::destroyNow(root->gameObject());
    EXPECT_EQ(GameSceneView::GameSceneView::Instance(), nullptr);
    auto late = player(500, 3);
    manager->OnInitCheckerboard(late, RoundStatus::SceneStateInited);
    manager->OnReInitCheckboard(other);
    manager->OnSetupRound(std::make_shared<Roundboard>(other, me, 1));
    me->OnPlaceChessFromGridToSlotFailed(me->checkboard()->GetCardByID(11), 40);
    // Gives any view requested by a late event a frame to appear before the objects are searched.
    frames(1);
    for (engine::GameObject* o : world.objects()) EXPECT_EQ(o->name().find("CardID11"), std::string::npos);
}

// Follows a piece from a slot to a cell and on to another cell. Refused input must stop before
// anything is sent; accepted input changes the view and sends the request in the same call.
TEST_F(GameSceneViewTest, OperationsChangeTheViewAndSendToTheRoomServer) {
    start();
    clearSent();
    IPlayerCard* fresh = root->CreatePlayerCard(me->checkboard()->GetCardByID(11)->Clone());
    ASSERT_TRUE(fresh);
    root->BattlePlayerCard(fresh, -1, 3);
    EXPECT_TRUE(log.contains("BattlePlayerCard fromSlotIdx < 0"));
    EXPECT_EQ(sent(), "");
    // The clone has the same id, 11, as the piece already shown, so the old view has to leave
    // before the clone is placed.
    scene(0)->RemovePlayerCard(root->GetPlayerCard(11));
    frames(1);
    // The view's cell is a single byte: 300 - 256 = 44. The request carries the full value as
    // 2c010000.
    root->BattlePlayerCard(fresh, 2, 300);
    EXPECT_EQ(fresh->GetGridIdx(), 44);  // the low byte; the request keeps 300
    EXPECT_EQ(sent(), "12 PlaceChessFromSlotToGridReq 0702000000072c010000");

    // The start cell comes from the view, so the request goes from 44 (2c) to 45 (2d), not from
    // 300.
    root->MovePlayerCard(fresh, 45);
    EXPECT_EQ(sent(), "12 MoveChessInGridReq 072c000000072d000000");
}

TEST_F(GameSceneViewTest, ItemRequests) {
    start();
    clearSent();
    root->UseEquipment(5, 0);
    EXPECT_TRUE(log.contains("UseEquipment equipID == 0"));
    EXPECT_EQ(sent(), "");
    // Three 32-bit values go out, 0, 5 and 7, each behind an 03 byte.
    root->UseEquipment(5, 7);
    EXPECT_EQ(sent(), "12 MoveItem 030000000003050000000307000000");
    // Player operations go to the room server, never the lobby.
    EXPECT_EQ(ivrel->rpcMsg->srvType, static_cast<std::uint32_t>(::GameSceneView::RPCServerType::Room));
    EXPECT_NE(ivrel->rpcMsg->srvType, static_cast<std::uint32_t>(::GameSceneView::RPCServerType::Lobby));
    root->SellPlayerCardFromSlot(-2);
    EXPECT_TRUE(log.contains("SellPlayerCardSlot slotIdx < 0 : -2"));
    root->SellPlayerCardFromSlot(4);
    EXPECT_EQ(sent(), "12 RemoveChessFromSlotReq 0704000000");
}

TEST_F(GameSceneViewTest, APickSendsBeforeTheItemViewGoes) {
    engine::GameObject* camObj = startWithCamera();
    clearSent();
    root->PickEquipment();  // nothing under the pointer
    EXPECT_EQ(sent(), "");
    scene(0)->AddEquipment(kSword, 10);
    frames(5);
    glm::vec3 at = root->Grid2Position(10);
    // With no rotation the camera looks along +z, and the pointer is at the screen's centre, so a
    // camera five units in front of the cell sends its ray straight at the item.
    camObj->transform()->setPosition(at + glm::vec3(0, 0.5f, -5));
    camObj->transform()->setEulerAngles(glm::vec3(0));
    std::string sentWhenRemoved;
    // Captures the request as it stands when the view is removed; were the order reversed, this
    // would record an empty string. The arguments are 0x1f5 = 501 and the cell 0x0a = 10.
    scene(0)->OnRemoveEquipment += [&](std::uint32_t) { sentWhenRemoved = sent(); };
    root->PickEquipment();
    EXPECT_EQ(sentWhenRemoved, "12 PickItem 03f5010000030a000000");
    EXPECT_TRUE(scene(0)->equipments.empty());
}

}  // namespace

TEST_F(GameSceneViewTest, DeveloperHooks) {
    start();
    other->checkboard()->AddCard(card(21), 20, 0);
    // A move towards the board's far rows faces the way the server's z runs: z is negated.
    root->testOperation = 1;
    root->testPlayerCard = dynamic_cast<::GameSceneView::PlayerCard*>(root->GetPlayerCard(21));
    ASSERT_NE(root->testPlayerCard.get(), nullptr);
    // Cell 20 is column 4, row 2 and cell 13 is column 5, row 1. The step is +1 in x and, with
    // rows running towards -z, +1 in z, which gives 45 degrees.
    root->testMoveGridIdx = 13;  // one column right, one row down from 20
    root->testTargetAngle = -1;
    // The whole log is compared below, so messages from the setup must go first.
    log.clear();
    root->TestExecute();
    EXPECT_FLOAT_EQ(root->testResultAngle, 45);
    EXPECT_EQ(log.texts(), std::vector<std::string>{"fromGrid:20  toGrid:13   dir:(0.70710677, 0, 0.70710677)  "
                                                    "dot:0.70710677   cross:(0, -0.70710677, 0)  testResultAngle:45"});

    // The grid hook places its object and leaves no bind point behind, not even for the frame.
    engine::GameObject* marker = engine::GameObject::create("marker");
    root->testGameObject = marker;
    // Column 3, row 2 is cell 2 * 8 + 3 = 19.
    root->testGrid = {3, 2};
    root->TestSetGrid();
    EXPECT_EQ(root->getComponent<::GameSceneView::BindPointComponent>(), nullptr);
    EXPECT_EQ(marker->transform()->position(), root->transform()->position() + root->Grid2Offset(19));
}

// The pick must filter by layer: the item stands between camera and piece on the same ray, so
// taking the nearest hit of any layer would return the item.
TEST_F(GameSceneViewTest, APieceIsPickedOnThePiecesLayerAndSoldByItsCell) {
    engine::GameObject* camObj = startWithCamera();
    me->checkboard()->AddCard(card(31), 10, 0);
    frames(5);
    IPlayerCard* piece = root->GetPlayerCard(31);
    ASSERT_TRUE(piece);
    // A dropped item in front of the piece, on its own layer.
    glm::vec3 at = root->Grid2Position(10);
    camObj->transform()->setPosition(at + glm::vec3(0, 1, -5));
    camObj->transform()->setEulerAngles(glm::vec3(0));
    engine::GameObject* item = engine::GameObject::create("item");
    item->setLayer(kEquipment);
    item->transform()->setPosition(at + glm::vec3(0, 1, -2));
    item->addComponent<engine::BoxCollider>();
    EXPECT_EQ(root->PickPlayerCard(), piece);
    // The explicit screen point equals the current pointer position, so both forms must find the
    // same piece.
    EXPECT_EQ(root->PickPlayerCard(glm::vec2(100, 50)), piece);

    clearSent();
    root->SellPlayerCardFromGrid(piece);
    EXPECT_EQ(sent(), "12 RemoveChessFromGridReq 070a000000");  // the cell 10, not the id 31
}
