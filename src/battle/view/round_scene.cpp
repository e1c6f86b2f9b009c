/*
 * Keeps one player's board view in step with the board model in charge. Setup moves the card
 * subscriptions from the checkerboard to the round board and OnRoundboradDestroyed moves them
 * back; both then give the existing pieces their cards from the new source. Pieces enter through
 * AddPlayerCard and leave through RemovePlayerCard, DestroyPieces or their own destroy event.
 * Dropped items sit in two parallel lists that must change together, because the item pointers are
 * raw and only the matching object reference tells whether one is still alive.
 */
#include "battle/view/round_scene.h"

#include <algorithm>

#include "battle/model/card.h"
#include "battle/model/checkerboard.h"
#include "battle/model/roundboard.h"
#include "battle/view/bind_point_component.h"
#include "battle/view/camera_ctrl.h"
#include "battle/view/equipment.h"
#include "battle/view/grid_geometry.h"
#include "battle/view/i_equipment.h"
#include "battle/view/i_game_scene_view.h"
#include "battle/view/i_player_card.h"
#include "battle/view/scene_view_instance.h"
#include "foundation/tdebug.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/runtime/format.h"
#include "resources/scene_resource.h"
#include "resources/table_resource.h"
#include "resources/tables/board.pb.h"
#include "resources/tables/item.pb.h"

namespace GameSceneView {

void RoundScene::awake() {
    bindPointComponent = getComponent<BindPointComponent>();
    if (!bindPointComponent) bindPointComponent = addComponent<BindPointComponent>();
}

// Falls back to a cell size of 1 while no scene view root is live, so grid conversions still give
// a result.
float RoundScene::gridSize() const {
    IGameSceneView* root = SceneViewInstance();
    return root ? root->GetGridSize() : 1.0f;
}

// Rejects a zero uid or a null board before touching any state, then binds the card events and
// starts loading the board model.
void RoundScene::Init(std::uint64_t uid, std::shared_ptr<Checkerboard> board) {
    if (uid == 0) return TDebug::logError("Init playerUID == 0");
    if (!board) return TDebug::logError("Init checkerboard is null");
    playerUID = uid;
    checkerboard = std::move(board);
    BindEvent(checkerboard.get());
    // A board without its skin row has nothing to load, like an empty path.
    const auto& row = checkerboard->baseData();
    const std::string path = row ? row->boardpath() : std::string();
    if (path.empty()) {
        TDebug::logDebug("boardpath is null " + engine::toText(row ? row->id() : 0));
        // With no model to wait for, the board counts as loaded, so a later Focus moves the camera
        // at once.
        mapLoaded = true;
        return;
    }
    // The load may finish after this component is gone, so the callback tests a weak reference; an
    // object that arrives too late is destroyed.
    engine::Ref<RoundScene> self(this);
    auto arrived = [self, path](engine::GameObject* o) {
        if (!self) {
            if (o) engine::destroy(o);
            return;
        }
        // A failed load, or a missing loader, leaves mapLoaded false, so Focus keeps recording its
        // request instead of moving the camera.
        if (!o) return TDebug::logError("LoadGameObjectAsync a is null:" + path);
        self->mapLoaded = true;
        if (self->focusing && self->needCameraFocus) self->CameraFocus();
    };
    SceneResource* loader = SceneResource::instance.get();
    if (!loader) return arrived(nullptr);
    loader->LoadGameObjectAsync(path, transform(), arrived);
}

// Takes either kind of board, since Setup passes the round board too. Each add needs its matching
// remove in UnBindEvent, because the handlers point at this object.
void RoundScene::BindEvent(Checkerboard* board) {
    if (!board) return TDebug::logError("BindEvent checkerboard is null");
    board->OnCardAdded.add(this, &RoundScene::OnCardAdded);
    board->cardRemoved().add(this, &RoundScene::OnCardRemoved);
    board->OnCardComposed.add(this, &RoundScene::OnCardComposed);
}

void RoundScene::UnBindEvent(Checkerboard* board) {
    if (!board) return TDebug::logDebug("UnBindEvent checkerboard is null");
    board->OnCardAdded.remove(this, &RoundScene::OnCardAdded);
    board->cardRemoved().remove(this, &RoundScene::OnCardRemoved);
    board->OnCardComposed.remove(this, &RoundScene::OnCardComposed);
}

void RoundScene::BindRound(Roundboard& board) {
    board.OnPickItemSuccessed.add(this, &RoundScene::OnPickItemSuccessed);
    board.OnBattleResult.add(this, &RoundScene::OnBattleResult);
    board.OnDestroyed.add(this, &RoundScene::OnRoundboradDestroyed);
}

void RoundScene::UnBindRound(Roundboard& board) {
    board.OnPickItemSuccessed.remove(this, &RoundScene::OnPickItemSuccessed);
    board.OnBattleResult.remove(this, &RoundScene::OnBattleResult);
    board.OnDestroyed.remove(this, &RoundScene::OnRoundboradDestroyed);
}

// Empties the list and the slot cache before destroying anything, and takes off the OnDestroyed
// handler so that Destroy does not call back into the list. The method's address serves only as
// that handler's id; the handler itself is the lambda in AddPlayerCard.
void RoundScene::DestroyPieces() {
    auto pieces = std::move(playerCards);
    playerCards.clear();
    cardSlots_.clear();
    for (IPlayerCard* p : pieces) {
        p->OnDestroyed.remove(engine::HandlerId::of(this, &RoundScene::DestroyPieces));
        p->Destroy();
    }
}

// Clears pieces and items, releases the old boards, then binds the new one. It starts no model
// load and creates no pieces; those come with later card events.
void RoundScene::ReInit(std::uint64_t uid, std::shared_ptr<Checkerboard> board) {
    if (uid == 0) return TDebug::logError("ReInit playerUID == 0");
    if (!board) return TDebug::logError("ReInit checkerboard is null");
    DestroyPieces();
    ClearEquipment();
    if (roundboard) {
        // Both groups of handlers go before the pointer is dropped, since another owner may keep
        // the round board alive and raise its events.
        UnBindEvent(roundboard.get());
        UnBindRound(*roundboard);
        roundboard.reset();
    }
    if (checkerboard) UnBindEvent(checkerboard.get());
    checkerboard = std::move(board);
    playerUID = uid;
    BindEvent(checkerboard.get());
}

// Existing pieces survive the start of a battle: each is handed the round board's card with the
// same id, and one without a match is logged and left as it was.
void RoundScene::Setup(std::shared_ptr<Roundboard> board) {
    if (!board) return TDebug::logError("Setup roundboard is null");
    if (roundboard) {  // a round board that was never destroyed: let it go first
        UnBindEvent(roundboard.get());
        UnBindRound(*roundboard);
    }
    roundboard = std::move(board);
    BindRound(*roundboard);
    // The checkerboard must be silent while the round board reports, or a card change on both
    // would reach the pieces twice.
    if (checkerboard) UnBindEvent(checkerboard.get());
    BindEvent(roundboard.get());
    // Walks a copy, so a piece that leaves playerCards during the loop does not invalidate it.
    for (IPlayerCard* p : std::vector<IPlayerCard*>(playerCards)) {
        if (auto c = roundboard->GetCardByID(p->GetID())) {
            p->Setup(c);
            continue;
        }
        TDebug::logError(
            "Setup card is null   checkerboardIdx:" + engine::toText(checkerboard ? checkerboard->boardIndex() : 0) +
            "   checkerboard CardCount:" + engine::toText(checkerboard ? checkerboard->cards().size() : 0) +
            "  roundboardIdx:" + engine::toText(roundboard->boardIndex()) + "roundboard CardCount:" +
            engine::toText(roundboard->cards().size()) + " cardID:" + engine::toText(p->GetID()));
    }
    // Lets AddEquipment accept dropped items again until the next battle result.
    battleResult = false;
}

void RoundScene::OnRoundboradDestroyed() {
    if (!roundboard) return;
    // This extra owner keeps the round board alive until the method returns, so the log below can
    // still read it.
    auto board = roundboard;
    UnBindRound(*board);
    UnBindEvent(board.get());
    if (checkerboard) BindEvent(checkerboard.get());
    for (IPlayerCard* p : std::vector<IPlayerCard*>(playerCards)) {
        if (auto c = checkerboard ? checkerboard->GetCardByID(p->GetID()) : nullptr) {
            p->Setup(c);
            continue;
        }
        TDebug::logError("OnRoundboradDestroyed card is null   roundboardIdx:" + engine::toText(board->boardIndex()) +
                         "   roundboard CardCount:" + engine::toText(board->cards().size()) + "  checkerboardIdx:" +
                         engine::toText(checkerboard ? checkerboard->boardIndex() : 0) + "   checkerboard CardCount:" +
                         engine::toText(checkerboard ? checkerboard->cards().size() : 0) +
                         " cardID:" + engine::toText(p->GetID()));
    }
    roundboard.reset();
}

// Both boards are shared and may outlive this component, so their handlers must go or a later
// event would call into a dead object.
void RoundScene::onDestroy() {
    DestroyPieces();
    if (roundboard) {
        UnBindEvent(roundboard.get());
        UnBindRound(*roundboard);
    } else {
        TDebug::logDebug("UnBindEvent checkerboard is null");
    }
    if (checkerboard) UnBindEvent(checkerboard.get());
}

std::uint8_t RoundScene::GetRoundIdx() const { return checkerboard ? checkerboard->boardIndex() : 0; }

// Creates a piece for a card not shown yet. Otherwise only a changed cell counts: a piece on cell
// 3 reported on cell 5 is moved, while one reported on 3 again stays untouched, even with a new
// angle.
void RoundScene::OnCardAdded(std::shared_ptr<Card> card, std::uint8_t g, float angle) {
    if (!card) return TDebug::logError("OnCardAdded card is null");
    IPlayerCard* view = GetPlayerCard(card->id());
    if (!view) {
        IGameSceneView* root = SceneViewInstance();
        if (!root) return;
        AddPlayerCard(root->CreatePlayerCard(playerUID, card), g, angle);
        return;
    }
    if (view->GetGridIdx() != g) view->SetGrid(g, angle);
}

void RoundScene::OnCardRemoved(std::shared_ptr<Card> card, std::uint8_t) {
    if (!card) return TDebug::logError("OnCardRemoved card is null");
    // Id 0 is filtered here because GetPlayerCard would log it as an error.
    if (IPlayerCard* view = card->id() ? GetPlayerCard(card->id()) : nullptr) RemovePlayerCard(view);
}

void RoundScene::OnCardComposed(std::uint32_t sourceID, std::shared_ptr<Card> card) {
    if (sourceID == 0) return TDebug::logError("OnCardComposed sourceID == 0");
    if (!card) return TDebug::logError("OnCardCombined card == null");
    IPlayerCard* view = card->id() ? GetPlayerCard(card->id()) : nullptr;
    if (!view) return TDebug::logError("OnCardCombined playerCard == null:" + engine::toText(card->id()));
    view->PlayComposeEffect(sourceID);
}

// Result 1 lets camp 0 win and result 0 lets camp 1 win. A larger value plays no win, yet
// battleResult is still set, so later item drops are turned away.
void RoundScene::OnBattleResult(std::uint8_t result) {
    if (roundboard) roundboard->OnBattleResult.remove(this, &RoundScene::OnBattleResult);
    battleResult = true;
    if (result > 1) return;
    const std::uint8_t camp = result == 1 ? 0 : 1;
    for (IPlayerCard* p : std::vector<IPlayerCard*>(playerCards))
        if (p->GetCamp() == camp && !p->IsDead()) p->Win();
}

void RoundScene::OnPickItemSuccessed(std::uint32_t id, std::uint8_t g) {
    if (id == 0) return TDebug::logError("OnPickItemSuccessed id == 0");
    // Dead items must leave the list before the loop calls GetID through their raw pointers.
    PruneEquipment();
    // Id and cell together pick the item, as equal ids may lie on several cells. The loop has to
    // end with the removal, which changes the list it walks.
    for (IEquipment* e : equipments)
        if (e->GetID() == id && e->GetGridIdx() == g) return RemoveEquipment(e);
    TDebug::logError("OnPickItemSuccessed equipment == null id:" + engine::toText(id) +
                     " gridIdx:" + engine::toText(g) + "   equipmentCount:" + engine::toText(equipments.size()));
}

// Refuses a second piece with an id already listed. The piece is listed before SetGrid and the
// event run, so a listener can find it by id.
void RoundScene::AddPlayerCard(IPlayerCard* view, std::uint8_t g, float angle) {
    if (!view) return TDebug::logError("AddPlayerCard playerCard is null");
    if (GetPlayerCard(view->GetID()) && view->GetID() != 0)
        return TDebug::logError("AddPlayerCard playerCards exits playerCard : " + engine::toText(view->GetID()));
    playerCards.push_back(view);
    // A piece destroyed from elsewhere leaves the list.
    view->OnDestroyed.add(engine::HandlerId::of(this, &RoundScene::DestroyPieces), [this](IPlayerCard* p) {
        playerCards.erase(std::remove(playerCards.begin(), playerCards.end(), p), playerCards.end());
    });
    view->SetGrid(this, g, angle);
    OnAddPlayerCard.raise(view);
}

// Leaves the list and drops the handler before Destroy, and reads the id while the view still
// exists, so listeners get the id rather than a dying view.
void RoundScene::RemovePlayerCard(IPlayerCard* view) {
    if (!view) return TDebug::logError("RemovePlayerCard playerCard is null");
    playerCards.erase(std::remove(playerCards.begin(), playerCards.end(), view), playerCards.end());
    view->OnDestroyed.remove(engine::HandlerId::of(this, &RoundScene::DestroyPieces));
    std::uint32_t id = view->GetID();
    view->Destroy();
    OnRemovePlayerCard.raise(id);
}

// The stored slot is only a hint, since removals shift later pieces. With ids 4, 7, 9 and slot 2
// stored for 9, removing 4 moves 9 to index 1; slot 2 is now out of range, so the scan runs and
// stores 1. Comparing the id also catches a slot taken over by another piece.
IPlayerCard* RoundScene::GetPlayerCard(std::uint32_t id) const {
    if (id == 0) {
        TDebug::logError("GetPlayerCard playerID == 0");
        return nullptr;
    }
    // Casts name their target every frame: try where this id was found last before the scan.
    if (auto it = cardSlots_.find(id);
        it != cardSlots_.end() && it->second < playerCards.size() && playerCards[it->second]->GetID() == id)
        return playerCards[it->second];
    for (size_t i = 0; i < playerCards.size(); ++i)
        if (playerCards[i]->GetID() == id) {
            cardSlots_[id] = i;
            return playerCards[i];
        }
    return nullptr;
}

std::vector<IPlayerCard*> RoundScene::GetPlayerCards(std::uint8_t camp) const {
    std::vector<IPlayerCard*> out;
    for (IPlayerCard* p : playerCards)
        if (p->GetCamp() == camp) out.push_back(p);
    return out;
}

bool RoundScene::IsExistPlayerCard(std::uint8_t g) const {
    return std::any_of(playerCards.begin(), playerCards.end(), [g](IPlayerCard* p) { return p->GetGridIdx() == g; });
}

void RoundScene::ReName(const std::string& name) {
    if (name.empty()) return engine::Log::error("ReName name is null");
    gameObject()->setName(name);
}

engine::Transform* RoundScene::GetBindPoint(const std::string& name) {
    if (name.empty()) {
        TDebug::logError("GetBindPoint bindPoint is null");
        return nullptr;
    }
    return bindPointComponent ? bindPointComponent->GetBindPoint(name) : nullptr;
}

std::optional<glm::vec3> RoundScene::GetBindPointPosition(const std::string& name) {
    if (name.empty()) {
        TDebug::logError("GetBindPointPosition bindPoint is null");
        return std::nullopt;
    }
    engine::Transform* t = bindPointComponent ? bindPointComponent->GetBindPoint(name) : nullptr;
    if (!t) {
        TDebug::logError("GetBindPointPosition trans is null" + name);
        return std::nullopt;
    }
    return t->position();
}

glm::vec3 RoundScene::GetOrigin() const {
    if (engine::Transform* t = origin_.get()) return t->position();
    engine::Transform* t = bindPointComponent ? bindPointComponent->GetBindPoint(BindPointComponent::origin) : nullptr;
    // The fallback is not cached, so an origin node that appears later is picked up by the next
    // call.
    if (!t) return transform()->position();
    origin_ = t;
    return t->position();
}

glm::vec3 RoundScene::Grid2Position(std::uint8_t g) const {
    return GetOrigin() + GridGeometry::Grid2Offset(gridSize(), g);
}

std::uint8_t RoundScene::Position2Grid(const glm::vec3& p) const {
    return GridGeometry::Offset2Grid(gridSize(), p - GetOrigin());
}

// Converts to a cell and back, so two positions within the same cell give the same result.
glm::vec3 RoundScene::AlignGrid(const glm::vec3& p) const {
    std::uint8_t g = Position2Grid(p);
    // Off the board there is no cell to snap to.
    if (g == GridGeometry::OutsideColumn || g == GridGeometry::OutsideRow) return p;
    return Grid2Position(g);
}

// Before the model is there only the request is recorded; the load callback in Init carries it
// out.
void RoundScene::Focus() {
    focusing = true;
    if (mapLoaded) CameraFocus();
    else needCameraFocus = true;
}

void RoundScene::CameraFocus() {
    needCameraFocus = false;
    ICamera* cam = CameraCtrl::Instance();
    if (!cam) return;
    // A missing border reaches the camera as an empty optional, which cannot be mistaken for a
    // position at zero.
    auto point = [this](const std::string& n) -> std::optional<glm::vec3> {
        engine::Transform* t = bindPointComponent ? bindPointComponent->GetBindPoint(n) : nullptr;
        if (!t) return std::nullopt;
        return t->position();
    };
    engine::Transform* camera =
        bindPointComponent ? bindPointComponent->GetBindPoint(BindPointComponent::cam) : nullptr;
    cam->Focus(camera, point(BindPointComponent::upBorder), point(BindPointComponent::downBorder),
               point(BindPointComponent::leftBorder), point(BindPointComponent::rightBorder));
}

void RoundScene::UnFocus() {
    // Dropping the request keeps a model that arrives later from moving the camera.
    needCameraFocus = false;
    focusing = false;
    if (ICamera* cam = CameraCtrl::Instance()) cam->UnFocus();
}

void RoundScene::AddEquipment(std::uint32_t itemID, std::uint8_t g) {
    if (itemID == 0) return TDebug::logError("CreateEquipment itemID == 0");
    TableResource* tables = TableResource::instance.get();
    auto row = tables ? tables->getTableItem<cfg::Item::Item_item>(itemID) : nullptr;
    if (!row) return TDebug::logError("CreateEquipment item is null:" + engine::toText(itemID));
    engine::GameObject* o = engine::GameObject::create("DropItem:" + engine::toText(itemID));
    o->transform()->setParent(transform(), true);
    o->transform()->setPosition(Grid2Position(g));
    auto* e = o->addComponent<Equipment>();
    // Must come before the overload below, which passes the item's GetID to listeners.
    e->Init(itemID, g, row->model());
    AddEquipment(e);
}

void RoundScene::PruneEquipment() {
    // Runs from the back so an erase shifts only entries already checked: with three items,
    // erasing index 1 moves the one from index 2, and index 0 is next. Erasing the same index in
    // both lists keeps the pairs intact.
    for (size_t i = equipments.size(); i-- > 0;) {
        if (equipmentObjects[i] && !equipmentObjects[i]->destroyPending()) continue;
        equipments.erase(equipments.begin() + static_cast<long>(i));
        equipmentObjects.erase(equipmentObjects.begin() + static_cast<long>(i));
    }
}

void RoundScene::AddEquipment(IEquipment* e) {
    if (!e) return TDebug::logError("AddEquipment equipment == null");
    if (!battleResult) {
        equipments.push_back(e);
        equipmentObjects.emplace_back(e->GetGameObject());
        OnAddEquipment.raise(e->GetID());
        return;
    }
    // An item that drops after the result is announced, withdrawn and destroyed without being
    // listed, so listeners still see an add matched by a remove.
    TDebug::logError("他妈的战斗都结束了还在掉装备  idx:" + engine::toText(GetRoundIdx()));
    OnAddEquipment.raise(e->GetID());
    OnRemoveEquipment.raise(e->GetID());
    e->Destroy();
}

void RoundScene::RemoveEquipment(IEquipment* e) {
    if (!e) return TDebug::logError("RemoveEquipment equipment == null");
    auto it = std::find(equipments.begin(), equipments.end(), e);
    if (it != equipments.end()) {
        // Goes first because it needs the index from the iterator, which the erase on equipments
        // invalidates.
        equipmentObjects.erase(equipmentObjects.begin() + (it - equipments.begin()));
        equipments.erase(it);
    }
    OnRemoveEquipment.raise(e->GetID());
    e->Destroy();
}

// Items pruned here leave without a remove event. The lists are emptied before the events, so a
// listener that adds an item cannot disturb the loop.
void RoundScene::ClearEquipment() {
    PruneEquipment();
    auto items = std::move(equipments);
    equipments.clear();
    equipmentObjects.clear();
    for (IEquipment* e : items) {
        OnRemoveEquipment.raise(e->GetID());
        e->Destroy();
    }
}

void RoundScene::OnPlaceChessFromSlotToGridFailed(std::uint32_t id) {
    if (id == 0) return TDebug::logError("OnPlaceChessFromSlotToGridFailed playerCardID == 0");
    IPlayerCard* view = GetPlayerCard(id);
    if (!view) return TDebug::logDebug("OnPlaceChessFromSlotToGridFailed playerCard is null:" + engine::toText(id));
    RemovePlayerCard(view);
}

// Builds a new view for the card on cell g with angle 0. AddPlayerCard logs and stops if that view
// is null or its id is already shown.
void RoundScene::RollBackPiece(const std::shared_ptr<Card>& card, std::uint8_t g, const char* noCard) {
    if (!card) return TDebug::logError(noCard);
    IGameSceneView* root = SceneViewInstance();
    if (!root) return;
    AddPlayerCard(root->CreatePlayerCard(playerUID, card), g, 0);
}

void RoundScene::OnPlaceChessFromGridToSlotFailed(std::shared_ptr<Card> card, std::uint8_t g) {
    RollBackPiece(card, g, "OnPlaceChessFromGridToSlotFailed card is null");
}

// The piece still exists here, so it is moved to cell g instead of being rebuilt.
void RoundScene::OnMoveChessInGridFailed(std::uint32_t id, std::uint8_t g) {
    if (id == 0) return TDebug::logError("OnMoveChessInGridFailed playerCardID == 0");
    IPlayerCard* view = GetPlayerCard(id);
    if (!view) return TDebug::logError("OnMoveChessInGridFailed playerCard is null : " + engine::toText(id));
    view->ChangeGrid(g);
}

void RoundScene::OnRemoveChessFromGridFailed(std::shared_ptr<Card> card, std::uint8_t g) {
    RollBackPiece(card, g, "OnRemoveChessFromGridFailed card is null");
}

// Puts the item back as a new scene object; once a battle result is in, AddEquipment destroys it
// again at once.
void RoundScene::OnPickItemFailed(std::uint32_t itemID, std::uint8_t g) {
    if (itemID == 0) return TDebug::logError("OnPickItemFailed itemID == 0");
    AddEquipment(itemID, g);
}

}  // namespace GameSceneView
