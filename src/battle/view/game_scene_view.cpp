/*
 * Keeps one board view per board index and routes everything that concerns a board to the right
 * one. Player and round events come in from the space's RoundboardManager; they create, set up or
 * rebuild board views, held in sceneRefs_ as weak references that read as null once a view is
 * destroyed. Two more references mark the main player's own board and the focused one, and the
 * grid, pick and operation methods build on them. Operations check their input, then pair a
 * request to the room server with a change to the own board where one is needed. start() must run
 * before obstacles and events are available.
 */
#include "battle/view/game_scene_view.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "battle/model/card.h"
#include "battle/model/checkerboard.h"
#include "battle/model/main_player.h"
#include "battle/model/pigeon_component.h"
#include "battle/model/player.h"
#include "battle/model/replay.h"
#include "battle/model/roundboard.h"
#include "battle/view/bind_point_component.h"
#include "battle/view/camera_ctrl.h"
#include "battle/view/grid_geometry.h"
#include "battle/view/i_equipment.h"
#include "battle/view/i_player_card.h"
#include "battle/view/player_card.h"
#include "battle/view/round_scene.h"
#include "battle/view/scene_view_access.h"
#include "battle/view/scene_view_instance.h"
#include "battle/view/shadow_fake.h"
#include "foundation/tdebug.h"
#include "net/messages/battle_messages.pb.h"
#include "net/space/ivrel.h"
#include "net/space/space.h"
#include "platform/engine/layer_mask.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/runtime/format.h"
#include "resources/table_resource.h"
#include "resources/tables/map.pb.h"

namespace GameSceneView {

namespace {

// Every round state but the battle: a board view showing a running battle stays as it is.
bool reinitState(RoundStatus s) {
    switch (s) {
        case RoundStatus::SceneStateInited:
        case RoundStatus::SceneStatePrepareForBattle:
        case RoundStatus::SceneStateCountdown:
        case RoundStatus::SceneStateRoundBalance:
        case RoundStatus::SceneStateGameBalance:
        case RoundStatus::SceneStateFinish:
        case RoundStatus::StateDestoryed: return true;
        case RoundStatus::SceneStateRoundBattle: break;
    }
    return false;  // the battle, or a value no state has
}

int layerMask(const char* name) {
    // The pick calls take a bit mask, not a layer number, so the name is resolved to its layer and
    // then to that layer's bit.
    return static_cast<int>(engine::LayerMask::bit(engine::LayerMask::NameToLayer(name)));
}

}  // namespace

IGameSceneView* GameSceneView::Instance() { return SceneViewInstance(); }

void GameSceneView::awake() {
    TDebug::logDebug("初始化 GameSceneView 格子大小： " + engine::toText(GridSize));
    PublishSceneViewInstance(this, this);
    // The source handed over below may be called after this view is destroyed. It therefore holds
    // a weak reference and answers "no owner" once the view is gone.
    engine::Ref<GameSceneView> self(this);
    SetFocusOwnerSource([self]() -> std::optional<std::uint64_t> {
        IRoundScene* focused = self ? self->GetFocusRoundScene() : nullptr;
        if (!focused) return std::nullopt;
        return focused->GetPlayerUID();
    });
    testCardID = 11;
    testCardConfigID = 1101;
    testCardGridIdx = 33;
    testMoveGridIdx = 24;
    // A negative angle tells TestExecute to work out the facing from the two cells instead of
    // using this value.
    testTargetAngle = -1;
    testMoveSpeed = 10;
    testRoteSpeed = 180;
    testAttackSpeed = 1;
}

// Players already in the space get their board views first, then the manager's events cover those
// that come later. Without a space or a manager the method stops early, and then the obstacle list
// stays empty as well.
void GameSceneView::start() {
    Morvek::Ivrel* ivrel = Morvek::Ivrel::inst.get();
    auto space = ivrel ? ivrel->getSpace() : nullptr;
    if (!space) return;
    auto entities = space->getAllEntities();  // a copy: creating board views may change the space
    // An entity that is not a Player turns into null in the cast, and OnCreateRoundScene logs and
    // skips it.
    for (auto& [id, e] : entities)
        OnCreateRoundScene(std::dynamic_pointer_cast<Player>(e), RoundStatus::SceneStateInited);
    auto manager = RoundboardManager::of(space.get());
    if (!manager) return;
    managerSubscriptions_.add(manager, manager->OnInitCheckerboard, this, &GameSceneView::OnCreateRoundScene);
    managerSubscriptions_.add(manager, manager->OnSetupRound, this, &GameSceneView::OnSetupRound);
    managerSubscriptions_.add(manager, manager->OnReInitCheckboard, this, &GameSceneView::OnReInitRoundboard);
    TableResource* tables = TableResource::instance.get();
    auto row = tables ? tables->getTableItem<cfg::Map::Map_item>(space->GetMapID()) : nullptr;
    if (!row) return engine::Log::error("MapItem is null : " + engine::toText(space->GetMapID()));
    // Cells are narrowed to the 8-bit type of grid indices, so IsObstacleOnGrid can compare them
    // directly.
    for (auto b : row->blockpoint()) obstacles_.push_back(static_cast<std::uint8_t>(b));
}

// Both groups of subscriptions go here, so neither the manager nor the main player keeps calling
// handlers registered by this view.
void GameSceneView::onDestroy() {
    managerSubscriptions_.clear();
    UnbindMainPlayer();
}

// Stored board views are read through this check, so callers get null rather than a pointer to a
// destroyed view.
IRoundScene* GameSceneView::live(const engine::Ref<RoundScene>& r) const { return r ? r.get() : nullptr; }

// The quiet lookup: a bad index and an empty slot both give null without a log. GetRoundSceneByIdx
// is the variant that reports a bad index.
IRoundScene* GameSceneView::slot(std::uint8_t idx) const {
    return idx < roundSceneCount ? live(sceneRefs_[idx]) : nullptr;
}

// The position in the list is the board index, and a board without a live view leaves null there.
// The returned list is a shared cache rewritten by the next call, and it must already hold
// roundSceneCount elements because they are assigned by index.
const std::vector<IRoundScene*>& GameSceneView::GetRoundScenes() const {
    for (std::uint8_t i = 0; i < roundSceneCount; ++i) roundScenes_[i] = slot(i);
    return roundScenes_;
}

void GameSceneView::BindMainPlayer(const std::shared_ptr<MainPlayer>& player, IRoundScene* scene) {
    // Once per (main player, board view): an earlier binding goes first.
    UnbindMainPlayer();
    // The handlers below belong to the concrete class, so the interface pointer has to be cast. If
    // the cast fails, the earlier binding is already gone and no new one is made.
    auto* rs = dynamic_cast<RoundScene*>(scene);
    if (!rs) return;
    // Keyed by the board view's address, and removed by it also once that view is gone.
    auto& subs = mainPlayerSubscriptions_;
    // The operations further down change the board before the server has answered. These
    // subscriptions are how a refused placement, move, removal or pick gets back to that board
    // view.
    subs.add(player, player->OnPlaceChessFromSlotToGridFailed, rs, &RoundScene::OnPlaceChessFromSlotToGridFailed);
    subs.add(player, player->OnPlaceChessFromGridToSlotFailed, rs, &RoundScene::OnPlaceChessFromGridToSlotFailed);
    subs.add(player, player->OnMoveChessInGridFailed, rs, &RoundScene::OnMoveChessInGridFailed);
    subs.add(player, player->OnRemoveChessFromGridFailed, rs, &RoundScene::OnRemoveChessFromGridFailed);
    subs.add(player, player->OnPickItemFailed, rs, &RoundScene::OnPickItemFailed);
}

void GameSceneView::UnbindMainPlayer() { mainPlayerSubscriptions_.clear(); }

// Creates the board view on first sight of a player, or refreshes the one in that slot. With a
// view already in slot 3, a countdown state rebuilds it, while a battle state leaves its content
// alone and only repeats the naming and, for the main player, the binding and focus.
void GameSceneView::OnCreateRoundScene(std::shared_ptr<Player> player, RoundStatus state) {
    if (!player) return TDebug::logError("OnCreateRoundScene player is null");
    const auto& board = player->checkboard();
    // The player's own index stands in while there is no board yet. It can only find an existing
    // view, since CreateRoundScene refuses a null board.
    std::uint8_t idx = board ? board->boardIndex() : player->GetRoundboardIndex();
    IRoundScene* scene = GetRoundSceneByIdx(idx);
    if (!scene) {
        scene = CreateRoundScene(player->id, board);
        if (!scene) return;
    } else if (reinitState(state)) {
        scene->ReInit(player->id, board);
    }
    std::string name = engine::toText(idx) + "_" + player->ToString();
    if (auto main = std::dynamic_pointer_cast<MainPlayer>(player)) {
        BindMainPlayer(main, scene);
        // This raises OnFocusRoundScene before selfRoundScene_ is set on the next line, so on the
        // first creation a listener asking for the self board view still gets null.
        FocusRoundScene(scene);
        selfRoundScene_ = engine::Ref<RoundScene>(dynamic_cast<RoundScene*>(scene));
        name += "_This is my board! Bitch!";
    }
    scene->ReName(name);
}

// Needs a non-zero owner, a board and an index below roundSceneCount; otherwise it logs and
// returns null with nothing changed. The checks come before the write to sceneRefs_, which is
// indexed by the board's number.
IRoundScene* GameSceneView::CreateRoundScene(std::uint64_t uid, std::shared_ptr<Checkerboard> board) {
    if (uid == 0) {
        engine::Log::error("CreateRoundScene playerUID == 0 ");
        return nullptr;
    }
    if (!board) {
        engine::Log::error("CreateRoundScene checkerboard is null " + engine::toText(uid));
        return nullptr;
    }
    std::uint8_t idx = board->boardIndex();
    if (idx >= roundSceneCount) {
        engine::Log::error("CreateRoundScene boardIndex is out of range " + engine::toText(idx));
        return nullptr;
    }
    // Boards are placed as direct children named by their plain index: board 2 needs a child
    // called "2". The view component is attached to that child rather than to a new object.
    engine::GameObject* anchor = nullptr;
    for (engine::GameObject* c : gameObject()->childObjects())
        if (c->name() == engine::toText(idx)) {
            anchor = c;
            break;
        }
    if (!anchor) {
        engine::Log::error("扣策划工钱！！！没有找到棋盘 " + engine::toText(idx));
        return nullptr;
    }
    // A component already on the anchor is reused and initialised again, so an anchor does not
    // collect several board views.
    RoundScene* scene = anchor->getComponent<RoundScene>();
    if (!scene) scene = anchor->addComponent<RoundScene>();
    // Listeners are told last, so they receive a view that is initialised and that the lookups by
    // index already find.
    scene->Init(uid, board);
    sceneRefs_[idx] = engine::Ref<RoundScene>(scene);
    OnAddRoundScene.raise(scene);
    return scene;
}

void GameSceneView::OnSetupRound(std::shared_ptr<Roundboard> roundboard) {
    if (!roundboard) return engine::Log::error("OnSetupRound roundboard is null");
    // Uses the quiet lookup, because the missing view is reported right here with the board's
    // number.
    IRoundScene* scene = slot(roundboard->boardIndex());
    if (!scene)
        return engine::Log::error("OnSetupRound roundScene is null : " + engine::toText(roundboard->boardIndex()));
    scene->Setup(roundboard);
}

void GameSceneView::OnReInitRoundboard(std::shared_ptr<Player> player) {
    if (!player) return TDebug::logError("OnReInitRoundboard player is null");
    // Finds the view by its owner rather than by board index, then rebuilds it from the board the
    // player holds now.
    IRoundScene* scene = GetRoundSceneByPlayerUID(player->id);
    if (!scene) return TDebug::logError("OnReInitRoundboard roundScene is null:" + engine::toText(player->id));
    scene->ReInit(player->id, player->checkboard());
}

// Moves the focus and tells listeners the owners of the old and new board. Going from owner 7 to
// owner 9 raises (7, 9), and the first focus raises (0, 9). Focusing the same view again still
// runs UnFocus and Focus and raises the event.
void GameSceneView::FocusRoundScene(IRoundScene* scene) {
    if (!scene) return TDebug::logError("FocusRoundScene roundScene is null");
    // Stays 0 when nothing was focused or the focused view has been destroyed. No board view is
    // created for uid 0, so it cannot be mistaken for an owner.
    std::uint64_t previous = 0;
    if (IRoundScene* old = live(focusRoundScene_)) {
        previous = old->GetPlayerUID();
        // The old view and the camera let go before the new view takes the focus; in the other
        // order the camera's UnFocus would come after the new Focus.
        old->UnFocus();
        if (ICamera* cam = CameraCtrl::Instance()) cam->UnFocus();
    }
    scene->Focus();
    // Stored before the event is raised, so a listener that asks for the focused board gets the
    // new one.
    focusRoundScene_ = engine::Ref<RoundScene>(dynamic_cast<RoundScene*>(scene));
    RefreshShadow(scene->GetTransform());
    OnFocusRoundScene.raise(previous, scene->GetPlayerUID());
}

void GameSceneView::FocusRoundSceneByIdx(std::uint8_t idx) {
    // An index out of range is logged by the lookup and again here; an empty slot is logged only
    // here.
    IRoundScene* scene = GetRoundSceneByIdx(idx);
    if (!scene) return engine::Log::error("FocusRoundScene roundScene is null");
    FocusRoundScene(scene);
}

void GameSceneView::FocusRoundSceneByPlayerUID(std::uint64_t uid) {
    if (uid == 0) return engine::Log::error("FocusRoundScene playerUID == 0");
    IRoundScene* scene = GetRoundSceneByPlayerUID(uid);
    if (!scene) return engine::Log::error("FocusRoundScene roundScene is null");
    FocusRoundScene(scene);
}

void GameSceneView::RefreshShadow(engine::Transform* parent) {
    if (!parent) return engine::Log::error("RefreshShadow parent is null");
    // A scene without a shadow rig is accepted silently.
    if (!Shadow) return;
    Shadow->transform()->setParent(parent, true);
    // The zero local position puts the rig on the board's origin, whatever offset the change of
    // parent left it with.
    Shadow->transform()->setLocalPosition(glm::vec3(0));
    // The rig moved at once: its projection must not wait for the move threshold.
    if (auto* fake = Shadow->getComponentInChildren<ShadowFake>()) fake->RefreshShadowMatrix();
}

// Null has two causes: an index out of range, which is logged, and a slot without a live view,
// which is not. Callers have to test the result.
IRoundScene* GameSceneView::GetRoundSceneByIdx(std::uint8_t idx) const {
    if (idx >= roundSceneCount) {
        engine::Log::error("GetRoundScene roundSceneIdx is out of range : " + engine::toText(idx));
        return nullptr;
    }
    return slot(idx);
}

IRoundScene* GameSceneView::GetRoundSceneByPlayerUID(std::uint64_t uid) const {
    if (uid == 0) {
        engine::Log::error("GetRoundScene playerUID  == 0");
        return nullptr;
    }
    for (std::uint8_t i = 0; i < roundSceneCount; ++i)
        if (IRoundScene* s = slot(i); s && s->GetPlayerUID() == uid) return s;
    // Not finding an owner is a normal answer here and is not logged; callers that need the view
    // report it themselves.
    return nullptr;
}

// Asks the boards in index order and returns the first that knows the card. Unlike the lookup by
// owner, a miss is logged as an error, so this is not suited to testing whether a card exists.
IRoundScene* GameSceneView::GetRoundSceneByCardID(std::uint32_t id) const {
    if (id == 0) {
        engine::Log::error("GetRoundScene playerCardID == 0");
        return nullptr;
    }
    for (std::uint8_t i = 0; i < roundSceneCount; ++i)
        if (IRoundScene* s = slot(i); s && s->GetPlayerCard(id)) return s;
    engine::Log::error("GetRoundScene not exist :" + engine::toText(id));
    return nullptr;
}

IRoundScene* GameSceneView::GetSelfRoundScene() const { return live(selfRoundScene_); }
IRoundScene* GameSceneView::GetFocusRoundScene() const { return live(focusRoundScene_); }

// Searches all boards in index order for the card itself. The overload with a board index looks at
// that one board only and does not log when the card is missing there.
IPlayerCard* GameSceneView::GetPlayerCard(std::uint32_t id) const {
    if (id == 0) {
        engine::Log::error("GetPlayerCard playerID == 0");
        return nullptr;
    }
    for (std::uint8_t i = 0; i < roundSceneCount; ++i)
        if (IRoundScene* s = slot(i))
            if (IPlayerCard* p = s->GetPlayerCard(id)) return p;
    engine::Log::error("GetPlayerCard not exist :" + engine::toText(id));
    return nullptr;
}

IPlayerCard* GameSceneView::GetPlayerCard(std::uint8_t idx, std::uint32_t id) const {
    if (id == 0) {
        engine::Log::error("GetPlayerCard playerID == 0");
        return nullptr;
    }
    IRoundScene* s = GetRoundSceneByIdx(idx);
    if (!s) {
        engine::Log::error("GetPlayerCard roundScene is null " + engine::toText(idx));
        return nullptr;
    }
    return s->GetPlayerCard(id);
}

bool GameSceneView::IsSelfRoundSceneByIdx(std::uint8_t idx) const {
    IRoundScene* self = GetSelfRoundScene();
    return self && self->GetRoundIdx() == idx;
}

bool GameSceneView::IsSelfRoundScene(const IRoundScene* scene) const {
    // Null has to be refused before the comparison: while there is no self board view, null would
    // equal null and count as the own board.
    if (!scene) {
        engine::Log::error("IsSelfRoundScene roundScene is null");
        return false;
    }
    return scene == GetSelfRoundScene();
}

glm::vec3 GameSceneView::Grid2Offset(std::uint8_t g) const { return GridGeometry::Grid2Offset(GridSize, g); }
std::uint8_t GameSceneView::Offset2Grid(const glm::vec3& o) const { return GridGeometry::Offset2Grid(GridSize, o); }
std::uint8_t GameSceneView::XY2Grid(std::uint8_t x, std::uint8_t y) const {
    // Cells are numbered row by row: with a Width of 8, column 1 in row 4 is 1 + 4 * 8 = 33.
    // Neither coordinate is range checked, and the result is cut to 8 bits.
    return static_cast<std::uint8_t>(x + y * Width);
}

// Accepts the upper half of the cell numbers on the own board, lower bound included and upper
// bound excluded. With 64 cells and a half count of 32, cells 32 to 63 pass and 31 does not.
bool GameSceneView::IsValidPosition(const glm::vec3& p) const {
    std::uint8_t g = Position2Grid(p);
    return g >= HalfGridCount() && g < GridCount();
}

glm::vec3 GameSceneView::Grid2Position(std::uint8_t g) const {
    IRoundScene* self = GetSelfRoundScene();
    // Without a self board view the result is the world origin, which looks like any other
    // position, so callers that care must check for the board first.
    return self ? self->Grid2Position(g) : glm::vec3(0);
}

std::uint8_t GameSceneView::Position2Grid(const glm::vec3& p) const {
    IRoundScene* self = GetSelfRoundScene();
    // Without a self board view the position counts as outside, and the position checks that build
    // on this method receive that value as their cell.
    return self ? self->Position2Grid(p) : GridGeometry::OutsideColumn;
}

glm::vec3 GameSceneView::Grid2Position(std::uint8_t idx, std::uint8_t g) const {
    IRoundScene* s = GetRoundSceneByIdx(idx);
    if (!s) {
        engine::Log::error("Grid2Position roundScene is null");
        return glm::vec3(0);
    }
    return s->Grid2Position(g);
}

std::uint8_t GameSceneView::Position2Grid(std::uint8_t idx, const glm::vec3& p) const {
    IRoundScene* s = GetRoundSceneByIdx(idx);
    if (!s) {
        engine::Log::error("Position2Grid roundScene is null");
        // The fallback differs from the own-board overload: 0 is also the number of column 0 in
        // row 0, and only the log tells the two apart.
        return 0;
    }
    return s->Position2Grid(p);
}

bool GameSceneView::IsExistPlayerCardOnGrid(std::uint8_t g) const {
    IRoundScene* self = GetSelfRoundScene();
    return self && self->IsExistPlayerCard(g);
}

bool GameSceneView::IsExistPlayerCardOnPosition(const glm::vec3& p) const {
    return IsExistPlayerCardOnGrid(Position2Grid(p));
}

// The obstacles belong to the map, not to a board, so this needs no self board view. Until start()
// has read the map row it answers false for every cell.
bool GameSceneView::IsObstacleOnGrid(std::uint8_t g) const {
    return std::find(obstacles_.begin(), obstacles_.end(), g) != obstacles_.end();
}

bool GameSceneView::IsObstacleOnPosition(const glm::vec3& p) const { return IsObstacleOnGrid(Position2Grid(p)); }

IPlayerCard* GameSceneView::CreatePlayerCard(std::shared_ptr<Card> card) {
    if (!card) {
        engine::Log::error("CreatePlayerCard card is null");
        return nullptr;
    }
    IRoundScene* self = GetSelfRoundScene();
    // Without a self board view the uid passed on is 0, which the other overload logs and refuses.
    return CreatePlayerCard(self ? self->GetPlayerUID() : 0, std::move(card));
}

IPlayerCard* GameSceneView::CreatePlayerCard(std::uint64_t uid, std::shared_ptr<Card> card) {
    if (uid == 0) {
        engine::Log::error("CreatePlayerCard playerUID is null");
        return nullptr;
    }
    if (!card) {
        engine::Log::error("CreatePlayCard card is null playerUID:" + engine::toText(uid));
        return nullptr;
    }
    IRoundScene* scene = GetRoundSceneByPlayerUID(uid);
    if (!scene) {
        engine::Log::error("CreatePlayerCard roundScene is null playerUID:" + engine::toText(uid));
        return nullptr;
    }
    // The name is built from the card before the card is moved into Init; after that move this
    // pointer must not be used.
    engine::GameObject* o =
        engine::GameObject::create("PlayerUID" + engine::toText(uid) + "_CardID" + engine::toText(card->id()) +
                                   "_CardConfigID" + engine::toText(card->configID()));
    auto* view = o->addComponent<PlayerCard>();
    view->Init(uid, std::move(card), scene);
    return view;
}

IPlayerCard* GameSceneView::PickPlayerCard() {
    ICamera* cam = CameraCtrl::Instance();
    engine::GameObject* o = cam ? cam->Pick(layerMask("Player")) : nullptr;
    // The hit object may be a child of the card's object, so the component is looked for up
    // through its parents.
    return o ? o->getComponentInParent<PlayerCard>() : nullptr;
}

IPlayerCard* GameSceneView::PickPlayerCard(const glm::vec2& screen) {
    ICamera* cam = CameraCtrl::Instance();
    return cam ? cam->Pick<PlayerCard>(screen, layerMask("Player")) : nullptr;
}

// Pigeons are picked with the same layer mask as cards, so only the component tells them apart: a
// hit on a card without a pigeon component above it gives null here.
PigeonComponent* GameSceneView::PickPigeon() {
    ICamera* cam = CameraCtrl::Instance();
    engine::GameObject* o = cam ? cam->Pick(layerMask("Player")) : nullptr;
    return o ? o->getComponentInParent<PigeonComponent>() : nullptr;
}

PigeonComponent* GameSceneView::PickPigeon(const glm::vec2& screen) {
    ICamera* cam = CameraCtrl::Instance();
    return cam ? cam->Pick<PigeonComponent>(screen, layerMask("Player")) : nullptr;
}

// Prefers the own board view's test round and falls back to the board of the space's main role.
// The result may be null, which TestExecute checks before using it.
std::shared_ptr<Checkerboard> GameSceneView::GetTestCheckerboard() {
    if (IRoundScene* self = GetSelfRoundScene())
        if (auto rb = self->TestRoundboard()) return rb;
    Morvek::Ivrel* ivrel = Morvek::Ivrel::inst.get();
    auto space = ivrel ? ivrel->getSpace() : nullptr;
    auto main = space ? std::dynamic_pointer_cast<Player>(space->getMainRole()) : nullptr;
    return main ? main->checkboard() : nullptr;
}

void GameSceneView::TestExecute() {
    auto board = GetTestCheckerboard();
    switch (static_cast<EnOperatorType>(testOperation)) {
        case EnOperatorType::EnAddCard: {
            if (!board) return;
            // Only the id and the config id are filled in; the other message fields keep their
            // protobuf defaults.
            auto data = std::make_shared<protoMsg::ChessData>();
            data->set_uid(testCardID);
            data->set_configid(testCardConfigID);
            board->AddCard(std::make_shared<Card>(data, 1), testCardGridIdx, 0);
            return;
        }
        case EnOperatorType::EnMove: {
            if (!testPlayerCard) return;
            PlayerCard* piece = testPlayerCard.get();
            std::uint8_t from = piece->GetGridIdx();
            float angle = testTargetAngle;
            // Derives the facing from the column and row differences. From cell 33 to cell 24 with
            // a Width of 8 these are 0 - 1 = -1 and 3 - 4 = -1, which normalises to about (-0.71,
            // 0, -0.71) and becomes (-0.71, 0, 0.71) once z is flipped.
            if (testTargetAngle < 0) {
                glm::vec3 d(static_cast<float>(testMoveGridIdx % Width) - static_cast<float>(from % Width), 0,
                            static_cast<float>(testMoveGridIdx / Width) - static_cast<float>(from / Width));
                // A move to the same cell gives a zero vector, and normalising that would divide
                // by zero.
                if (glm::length(d) > 0) d = glm::normalize(d);
                d.z = -d.z;
                const glm::vec3 forward(0, 0, 1);
                angle = GridGeometry::FacingAngle(d);
                // The dot and cross products go into the log line only; the angle comes from
                // FacingAngle.
                float dot = glm::dot(d, forward);
                glm::vec3 cross = glm::cross(d, forward);
                engine::Log::error("fromGrid:" + engine::toText(from) + "  toGrid:" + engine::toText(testMoveGridIdx) +
                                   "   dir:" + engine::toText(d) + "  dot:" + engine::toText(dot) +
                                   "   cross:" + engine::toText(cross) + "  testResultAngle:" + engine::toText(angle));
            }
            // Keeps the angle really used, whether it was given or derived, so it can be read
            // after the run.
            testResultAngle = angle;
            auto jump = std::make_shared<protoMsg::ActionJump>();
            jump->set_srcgrid(from);
            jump->set_destgrid(testMoveGridIdx);
            jump->set_jumpspeed(testMoveSpeed);
            jump->set_destangle(angle);
            jump->set_rotespeed(testRoteSpeed);
            // The jump is handed straight to the piece, so this tests the movement without a
            // request to the server.
            piece->OnMove(jump);
            return;
        }
        case EnOperatorType::EnCastSkill:
        case EnOperatorType::EnAddBuff:
        case EnOperatorType::EnRemoveBuff: {
            if (board && board->GetCardByID(testCardID)) return;
            const char* label = testOperation == 2   ? "EnCastSkill card is null :"
                                : testOperation == 3 ? "EnAddBuff card is null :"
                                                     : "EnRemoveBuff card is null :";
            return engine::Log::error(label + engine::toText(testCardID));
        }
        case EnOperatorType::EnDied:
            if (testPlayerCard) testPlayerCard->OnDead();
            return;
        default: return;
    }
}

void GameSceneView::TestSetGrid() {
    if (!testGameObject) return;
    // The component is added just to look up the origin bind point, and it is removed at the end
    // of the method.
    auto* points = addComponent<BindPointComponent>();
    engine::Transform* origin = points->GetBindPoint(BindPointComponent::origin);
    // Without an origin bind point the cell offset is measured from this view's own position.
    glm::vec3 base = origin ? origin->position() : transform()->position();
    testGameObject->transform()->setPosition(
        base + Grid2Offset(XY2Grid(static_cast<std::uint8_t>(testGrid.x), static_cast<std::uint8_t>(testGrid.y))));
    // Removed at once, so repeated runs do not pile up components on this object.
    engine::destroyNow(points);
}

// Player operations: the self board view changes at once, the room server answers.

void GameSceneView::Send(const std::string& method, const engine::ValueList& args) {
    // Without a client instance the request is dropped silently, and a board change made before
    // the call stays as it is.
    if (Morvek::Ivrel* ivrel = Morvek::Ivrel::inst.get())
        ivrel->rpc(static_cast<std::uint32_t>(RPCServerType::Room), method, args);
}

void GameSceneView::BattlePlayerCard(IPlayerCard* piece, int fromSlotIdx, int toGridIdx) {
    if (!piece) return TDebug::logError("BattlePlayerCard playerCard == null");
    // Both indices arrive as int so that negative ones can be caught here. Past this point the
    // cell is cast to 8 bits, where -1 would turn into 255.
    if (fromSlotIdx < 0) return TDebug::logError("BattlePlayerCard fromSlotIdx < 0");
    if (toGridIdx < 0) return TDebug::logError("BattlePlayerCard toGridIdx < 0");
    IRoundScene* self = GetSelfRoundScene();
    if (!self) return engine::Log::error("BattlePlayerCard selfRoundScene is null");
    // The piece is put on its cell before it is dropped and before the request goes out, so the
    // player sees the result without waiting for the server.
    self->AddPlayerCard(piece, static_cast<std::uint8_t>(toGridIdx), 0);
    piece->Drop();
    Send("PlaceChessFromSlotToGridReq", engine::ValueList{std::int32_t{fromSlotIdx}, std::int32_t{toGridIdx}});
    TDebug::logDebug("BattlePlayerCard id:" + engine::toText(piece->GetID()) +
                     "  fromSlotIdx:" + engine::toText(fromSlotIdx) + "   toGridIdx:" + engine::toText(toGridIdx) +
                     " PlaceChessFromSlotToGridReq");
}

void GameSceneView::UnBattlePlayerCard(IPlayerCard* piece) {
    if (!piece) return engine::Log::error("UnBattlePlayerCard playerCard == null");
    IRoundScene* self = GetSelfRoundScene();
    if (!self) return engine::Log::error("UnBattlePlayerCard selfRoundScene is null");
    // Id and cell are taken before the removal, because the piece is not read again after it; the
    // request and the log use these copies.
    std::uint32_t id = piece->GetID();
    std::uint8_t cell = piece->GetGridIdx();
    self->RemovePlayerCard(piece);
    Send("PlaceChessFromGridToSlotReq", engine::ValueList{std::int32_t{cell}});
    TDebug::logDebug("UnBattlePlayerCard id:" + engine::toText(id) + "  idx:" + engine::toText(cell) +
                     " PlaceChessFromGridToSlotReq");
}

void GameSceneView::MovePlayerCard(IPlayerCard* piece, std::uint8_t to) {
    if (!piece) return engine::Log::error("MovePlayerCard playerCard == null");
    // Must be read before ChangeGrid: the request needs the cell the piece came from, and
    // afterwards the piece is on its new one.
    std::uint8_t from = piece->GetGridIdx();
    piece->ChangeGrid(to);
    Send("MoveChessInGridReq", engine::ValueList{std::int32_t{from}, std::int32_t{to}});
    TDebug::logDebug("MovePlayerCard id:" + engine::toText(piece->GetID()) + "  fromGridIdx:" + engine::toText(from) +
                     "   toGridIdx:" + engine::toText(to) + " MovePlayerCard");
}

// Sends the request only; no board view is touched, since the piece sits in a slot and not on a
// cell.
void GameSceneView::SellPlayerCardFromSlot(int slotIdx) {
    if (slotIdx < 0) return engine::Log::error("SellPlayerCardSlot slotIdx < 0 : " + engine::toText(slotIdx));
    Send("RemoveChessFromSlotReq", engine::ValueList{std::int32_t{slotIdx}});
}

void GameSceneView::SellPlayerCardFromGrid(IPlayerCard* piece) {
    if (!piece) return engine::Log::error("SellPlayerCardFromGrid playerCard is null");
    IRoundScene* self = GetSelfRoundScene();
    if (!self) return engine::Log::error("SellPlayerCardFromGrid selfRoundScene is null");
    std::uint32_t id = piece->GetID();
    std::uint8_t cell = piece->GetGridIdx();
    // The same local removal as in UnBattlePlayerCard; only the request differs, and that decides
    // whether the piece is sold or goes back to a slot.
    self->RemovePlayerCard(piece);
    Send("RemoveChessFromGridReq", engine::ValueList{std::int32_t{cell}});
    TDebug::logDebug("SellPlayerCardFromGrid id:" + engine::toText(id) + "  gridIdx:" + engine::toText(cell) +
                     "   SellPlayerCardFromGrid");
}

void GameSceneView::UseEquipment(int playerCardID, int equipID) {
    if (playerCardID == 0) return engine::Log::error("UseEquipment id == 0");
    if (equipID == 0) return engine::Log::error("UseEquipment equipID == 0");
    Send("MoveItem", engine::ValueList{std::uint32_t{0}, static_cast<std::uint32_t>(playerCardID),
                                       static_cast<std::uint32_t>(equipID)});
}

// Picks whatever equipment is under the camera's current pick point; a miss or a missing camera
// ends it quietly.
void GameSceneView::PickEquipment() {
    ICamera* cam = CameraCtrl::Instance();
    if (!cam) return;
    engine::GameObject* hit = cam->Pick(layerMask("Equipment"));
    IEquipment* item = hit ? hit->getComponentInParent<IEquipment>() : nullptr;
    if (!item) return;
    // The id names the item's kind, so the cell goes along to tell two equal items apart. The
    // request is built before the removal because it still reads the item, which RemoveEquipment
    // may destroy.
    Send("PickItem", engine::ValueList{std::uint32_t{item->GetID()}, std::uint32_t{item->GetGridIdx()}});
    if (IRoundScene* self = GetSelfRoundScene()) self->RemoveEquipment(item);
}

}  // namespace GameSceneView
