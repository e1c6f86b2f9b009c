/*
 * Drives one piece on the board from its card's events. Init stores the card and requests the
 * model; OnModelArrived later fills in the part pointers, so until then handlers skip missing
 * parts or cache their work. Placing the piece with a scene, or calling Setup, subscribes to the
 * card and fills the property copy, which the HP, MP and attack speed getters then read. Death
 * stops the parts and schedules a delayed Hide, and a reset cancels that and puts the piece back
 * on a cell. The card's own object carries position and heading, while the model is its child.
 */
#include "battle/view/player_card.h"

#include <cmath>
#include <limits>

#include "battle/model/card.h"
#include "battle/view/animation_component.h"
#include "battle/view/bind_point_component.h"
#include "battle/view/grid_geometry.h"
#include "battle/view/i_animation.h"
#include "battle/view/i_effect.h"
#include "battle/view/i_game_scene_view.h"
#include "battle/view/i_round_scene.h"
#include "battle/view/i_skill.h"
#include "battle/view/move_component.h"
#include "battle/view/scene_view_instance.h"
#include "battle/view/view_audio.h"
#include "foundation/tdebug.h"
#include "net/messages/battle_messages.pb.h"
#include "net/space/ivrel.h"
#include "net/space/space.h"
#include "platform/engine/layer_mask.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/runtime/format.h"
#include "resources/model_resource.h"
#include "resources/table_resource.h"
#include "resources/tables/chess.pb.h"
#include "resources/tables/compose.pb.h"

namespace GameSceneView {

namespace {

// Converting a float outside the int64 range is undefined in C++, so the limits are tested first.
// The bound is 2^63, because the largest int64 has no exact float form; that is why the upper test
// is >=.
std::int64_t saturate(float v) {
    if (std::isnan(v)) return 0;
    if (v >= 9.2233720368547758e18f) return std::numeric_limits<std::int64_t>::max();
    if (v <= -9.2233720368547758e18f) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

// Falls back to 1 without a scene view, so jump speeds are then taken as world units.
float gridSize() {
    IGameSceneView* root = SceneViewInstance();
    return root ? root->GetGridSize() : 1.0f;
}

// Looks for the part on the model first and asks the factory second. The result is null when the
// factory is unset or has nothing to add, so callers check it.
template <class I>
I* ownOrStandard(engine::GameObject& model, const std::function<I*(engine::GameObject&)>& standard) {
    if (I* own = model.getComponent<I>()) return own;
    return standard ? standard(model) : nullptr;
}

}  // namespace

// Negative values wrap: -1 gives 4294967295. Fractions are cut toward zero first, so 7.9 gives 7.
std::uint32_t lowBits32(float value) { return static_cast<std::uint32_t>(saturate(value)); }
// Keeps the value modulo 256, so 300 gives 44.
std::uint8_t lowBits8(float value) { return static_cast<std::uint8_t>(saturate(value)); }

// Extends the base table, which is built once. "Hide" is the name that OnDead schedules and Show
// cancels.
const engine::MethodTable& PlayerCard::methods() const {
    static const engine::MethodTable table =
        engine::MethodTable(Component::methods()).add("Hide", &PlayerCard::Hide).add("Show", &PlayerCard::Show);
    return table;
}

// All arguments are checked before any field is written, so a refused call leaves the piece as it
// was. Events are not bound here; that waits for the SetGrid overload with a scene, or for Setup.
void PlayerCard::Init(std::uint64_t uid, std::shared_ptr<Card> c, IRoundScene* scene) {
    TDebug::logDebug("Init playerUID:" + engine::toText(uid) +
                     (c ? "  cardID:" + engine::toText(c->id()) : std::string()));
    if (uid == 0) return TDebug::logError("Init playerUID == 0");
    if (!c) return TDebug::logError("Init card is null");
    if (!scene) return TDebug::logError("Init roundScene is null");
    playerUID = uid;
    Morvek::Ivrel* ivrel = Morvek::Ivrel::inst.get();
    isMainRole = ivrel && ivrel->getSpace() && ivrel->getSpace()->getMainRoleID() == uid;
    card = std::move(c);
    SetRoundScene(scene);
    // A card without its piece row has no model to load.
    const std::string modelName = card->baseData() ? card->baseData()->model() : std::string();
    // The load may finish after this piece is gone. The Ref then tests false and the callback
    // destroys the new object, which would otherwise be left with no owner.
    engine::Ref<PlayerCard> self(this);
    auto arrived = [self, modelName](engine::GameObject* o) {
        if (!o) return TDebug::logError("loadGameObjectAsync a is null  扣策划工钱！！！找不到角色模型:" + modelName);
        if (!self) return engine::destroy(o);
        self->OnModelArrived(o);
    };
    ModelResource* loader = ModelResource::instance.get();
    // A missing row or loader takes the same path as a failed load, so both end in one error log
    // and the piece stays without a model.
    if (!card->baseData() || !loader) return arrived(nullptr);
    loader->loadGameObjectAsync(modelName, engine::Ref<engine::Transform>(transform()), arrived);
}

// Collects the parts, then replays cached work, then announces the model. The replay must follow
// the part setup, since OnMove would cache the jump again while move is null.
void PlayerCard::OnModelArrived(engine::GameObject* instance) {
    model = instance;
    skill = ownOrStandard<Skill::ISkill>(*model, StandardPieceParts::skill);
    if (skill) skill->SetActorConfigID(GetConfigID());
    anim = model->getComponent<IAnimation>();
    if (!anim) anim = model->addComponent<AnimationComponent>();
    effect = ownOrStandard<IEffect>(*model, StandardPieceParts::effect);
    if (effect) effect->InitPlayerUID(playerUID);
    bindPointComponent = model->getComponent<BindPointComponent>();
    if (!bindPointComponent) bindPointComponent = model->addComponent<BindPointComponent>();
    // The mover and turner act on the model's parent, which is this piece's object, so GetPosition
    // follows a jump.
    move = model->getComponent<IMove>();
    if (!move) move = model->addComponent<MoveComponent>();
    move->InitPlayerUID(playerUID);
    rotate = model->getComponent<IRotate>();
    if (!rotate) rotate = model->addComponent<RotateComponent>();
    // The cache is cleared before the replay. Zero means nothing is waiting.
    if (cacheComposeEffect != 0) {
        std::uint32_t id = cacheComposeEffect;
        cacheComposeEffect = 0;
        IntervalPlayComposeEffect(id);
    }
    if (cacheMove) {
        auto jump = std::move(cacheMove);
        cacheMove.reset();
        OnMove(jump);
    }
    // Raised last, so listeners find the parts in place and any cached jump already started.
    OnModelLoaded.raise(this);
}

// Swaps the card on a piece. InitProp comes last and rebuilds the properties from the new card's
// row, dropping changes received for the old one.
void PlayerCard::Setup(std::shared_ptr<Card> c) {
    if (!c) return TDebug::logError("Setup card is null");
    UnBindEvent();
    card = std::move(c);
    BindEvent();
    InitProp();
}

// Places the piece at once, without a jump. Without a scene the cell is still stored, but the
// position does not change.
void PlayerCard::SetGrid(std::uint8_t g) {
    gridIdx = g;
    if (roundScene) transform()->setPosition(roundScene->Grid2Position(g));
}

void PlayerCard::SetGrid(std::uint8_t g, float angle) {
    SetGrid(g);
    SetAngle(angle);
}

// The angle argument is ignored; the heading comes from the cell. The scene must be set before
// SetGrid can turn a cell into a position, and AdjustRotation needs the new gridIdx.
void PlayerCard::SetGrid(IRoundScene* scene, std::uint8_t g, float) {
    SetRoundScene(scene);
    SetGrid(g);
    AdjustRotation();
    BindEvent();
    InitProp();
}

void PlayerCard::SetRoundScene(IRoundScene* scene) {
    if (!scene) return TDebug::logError("SetRoundScene is null");
    roundScene = scene;
    transform()->setParent(scene->GetTransform(), true);
}

// Cells in the lower half of the index range face 180 degrees and the rest face 0. The first cell
// of the upper half, with index equal to half, already gets 0.
void PlayerCard::AdjustRotation() {
    IGameSceneView* root = SceneViewInstance();
    std::uint8_t half = root ? root->HalfGridCount() : GridGeometry::HalfGridCount;
    SetAngle(gridIdx < half ? 180.0f : 0.0f);
}

void PlayerCard::BindEvent() {
    if (!card) return TDebug::logError("BindEvent card is null");
    // Bound once: a second call (scripts may make one) first drops the earlier subscriptions.
    UnBindEvent();
    // Keeps the subscribed card alive and remembered apart from card, so unbinding still works on
    // the right one after card is replaced.
    bound_ = card;
    cardSubscriptions_.add(bound_->OnMove, this, &PlayerCard::OnMove);
    cardSubscriptions_.add(bound_->OnCastSkill, this, &PlayerCard::OnCastSkill);
    cardSubscriptions_.add(bound_->OnAddBuff, this, &PlayerCard::OnAddBuff);
    cardSubscriptions_.add(bound_->OnRemoveBuff, this, &PlayerCard::OnRemoveBuff);
    cardSubscriptions_.add(bound_->OnBeHit, this, &PlayerCard::OnBeHit);
    cardSubscriptions_.add(bound_->OnChangeProp, this, &PlayerCard::OnChangeProp);
    cardSubscriptions_.add(bound_->OnDropItem, this, &PlayerCard::OnDropItem);
    cardSubscriptions_.add(bound_->OnDead, this, &PlayerCard::OnDead);
    cardSubscriptions_.add(bound_->OnReset, this, &PlayerCard::OnReset);
}

// Having a card but no subscriptions is normal, as on the first BindEvent, and returns silently.
// The error is for a piece that has neither.
void PlayerCard::UnBindEvent() {
    if (!card && !bound_) return TDebug::logError("UnBindEvent card is null");
    if (!bound_) return;
    cardSubscriptions_.clear();
    bound_.reset();
}

// Creates keys 0 to 17 even when there is no row, with zeros. OnChangeProp updates existing keys
// only, so a key absent here is never stored.
void PlayerCard::InitProp() {
    props.clear();
    const auto& row = card ? card->baseData() : nullptr;
    auto u = [&](auto get) { return row ? static_cast<float>(get(*row)) : 0.0f; };
    using Row = cfg::Chess::Chess_item;
    // Key 0 is maximum HP and key 1 current HP, so a piece starts at full health; key 2, its MP,
    // starts at 0.
    props[0] = u([](const Row& r) { return r.hp(); });
    props[1] = u([](const Row& r) { return r.hp(); });
    props[2] = 0;
    props[3] = u([](const Row& r) { return r.attack(); });
    props[4] = u([](const Row& r) { return r.physicaldef(); });
    props[5] = 0;
    props[6] = u([](const Row& r) { return r.criticalrate(); });
    props[7] = 0;
    props[8] = 0;
    props[9] = 0;
    props[10] = u([](const Row& r) { return r.attackmpheal(); });
    props[11] = u([](const Row& r) { return r.hitmpheal(); });
    props[12] = u([](const Row& r) { return r.hphealspeed(); });
    props[13] = 0;
    // Range and interval are held in thousandths: a table value of 2 becomes 2000.
    props[14] = u([](const Row& r) { return r.attackrange() * 1000; });
    props[15] = u([](const Row& r) { return r.atkinterval() * 1000; });
    props[16] = u([](const Row& r) { return r.atkspeed(); });
    props[17] = 0;
}

void PlayerCard::Drop() {
    const auto& row = card ? card->baseData() : nullptr;
    if (row) PlayEffect(row->spawneffectid(), nullptr);
    ViewAudio::PlaySoundAtGameObjPositioning("Play_UI_landing", gameObject());
}

// Unlike OnMove this skips the mover: the piece is set on the cell directly and only the landing
// sound plays.
void PlayerCard::ChangeGrid(std::uint8_t g) {
    SetGrid(g);
    ViewAudio::PlaySoundAtGameObjPositioning("Play_UI_landing", gameObject());
}

void PlayerCard::Destroy() {
    if (gameObject()) engine::destroy(gameObject());
}

// The test on bound_ avoids the error UnBindEvent logs for a piece that never got a card.
// Subscriptions go first, so listeners of OnDestroyed see a piece that no longer follows its card.
void PlayerCard::onDestroy() {
    if (bound_) UnBindEvent();
    OnDestroyed.raise(this);
}

std::uint32_t PlayerCard::GetID() const { return card ? card->id() : 0; }
std::uint32_t PlayerCard::GetConfigID() const { return card ? card->configID() : 0; }
std::uint8_t PlayerCard::GetCamp() const { return card ? card->camp() : 0; }
bool PlayerCard::IsDead() const { return card && card->dead(); }
// Points to the list the card hands out, not to a copy, so it must not be kept beyond the card's
// life.
const std::vector<std::uint32_t>* PlayerCard::GetEquipments() const { return card ? &card->equipments() : nullptr; }
std::int32_t PlayerCard::GetEquipmentCount() const { return card ? card->GetEquipmentCount() : 0; }

// Also null until the model has arrived, because the bind points live on the model.
engine::Transform* PlayerCard::GetBindPoint(const std::string& name) {
    if (name.empty()) {
        engine::Log::error("GetBindPoint bindPoint is null");
        return nullptr;
    }
    return bindPointComponent ? bindPointComponent->GetBindPoint(name) : nullptr;
}

// The follower is added on first use and afterwards just switched on and off.
void PlayerCard::BeginFollowMouse(bool alignGrid) {
    if (!mouseFollower) {
        mouseFollower = engine::Ref<MouseFollower>(addComponent<MouseFollower>());
        // The follower expects a bit mask, so the layer index is turned into its bit.
        mouseFollower->Layer = static_cast<std::int32_t>(engine::LayerMask::bit(engine::LayerMask::NameToLayer("Map")));
    } else {
        mouseFollower->setEnabled(true);
    }
    // This has to come after enabling: the follower's onEnable clears OnAlign2Grid, and a snap
    // installed earlier would be lost.
    if (alignGrid) {
        engine::Ref<PlayerCard> self(this);
        mouseFollower->OnAlign2Grid = [self](const glm::vec3& p) {
            // If the piece or its scene is gone, the pointer position passes through unsnapped.
            return self && self->roundScene ? self->roundScene->AlignGrid(p) : p;
        };
    }
}

void PlayerCard::EndFollowMouse() {
    if (mouseFollower) mouseFollower->setEnabled(false);
}

std::uint32_t PlayerCard::GetHP() const { return lowBits32(GetProp(1)); }
std::uint32_t PlayerCard::GetMaxHP() const { return lowBits32(GetProp(0)); }
std::uint32_t PlayerCard::GetMP() const { return lowBits32(GetProp(2)); }

// Read from the table row rather than props, so property changes do not alter it.
std::uint32_t PlayerCard::GetMaxMP() const {
    const auto& row = card ? card->baseData() : nullptr;
    return row ? row->mp() : 0;
}

// A maximum of 0 gives 0 instead of a division by zero. The result is not clamped: 150 HP with a
// maximum of 100 gives 1.5.
float PlayerCard::GetHPRatio() const {
    std::uint32_t m = GetMaxHP();
    return m == 0 ? 0.0f : static_cast<float>(GetHP()) / static_cast<float>(m);
}

float PlayerCard::GetMPRatio() const {
    std::uint32_t m = GetMaxMP();
    return m == 0 ? 0.0f : static_cast<float>(GetMP()) / static_cast<float>(m);
}

float PlayerCard::GetProp(std::int32_t key) const {
    auto it = props.find(key);
    return it == props.end() ? 0.0f : it->second;
}

glm::vec3 PlayerCard::GetPosition() const { return transform()->position(); }
void PlayerCard::SetPosition(const glm::vec3& p) { transform()->setPosition(p); }
glm::vec3 PlayerCard::GetEulerAngles() const { return transform()->eulerAngles(); }
void PlayerCard::SetEulerAngles(const glm::vec3& a) { transform()->setEulerAngles(a); }

// Changes the heading only; tilt on x and z is kept.
void PlayerCard::SetAngle(float angle) {
    glm::vec3 e = transform()->eulerAngles();
    transform()->setEulerAngles({e.x, angle, e.z});
}

// A zero scale is logged but still applied.
void PlayerCard::SetScale(const glm::vec3& s) {
    if (s == glm::vec3(0)) TDebug::logDebug("SetScale Vector3.zero");
    transform()->setLocalScale(s);
}

void PlayerCard::SetModelScaleByVector3(const glm::vec3& s) {
    if (s == glm::vec3(0)) TDebug::logDebug("SetModelScaleByVector3 scale == Vector3.zero");
    if (model) model->transform()->setLocalScale(s);
}

// Scales relative to the current size, so calls add up: 2 applied twice makes the model four times
// as large.
void PlayerCard::SetModelScaleByFloat(float s) {
    if (s == 0) TDebug::logDebug("SetModelScale scale == 0");
    if (model) SetModelScaleByVector3(model->transform()->localScale() * s);
}

// Before the model arrives, or without an effect player, the request is dropped and the callback
// is not called.
void PlayerCard::PlayEffect(std::uint32_t id, EffectCallback callback) {
    if (id == 0) return TDebug::logError("PlayEffect effectID == 0");
    if (effect) effect->Play(id, std::move(callback));
}

void PlayerCard::PlayEffect2Target(std::uint32_t id, engine::GameObject* target) {
    if (id == 0) return TDebug::logError("PlayEffectToTarget effectID == 0");
    if (effect) effect->Play(id, target);
}

// When the target is not found on the board, the effect still plays, just without a target.
void PlayerCard::PlayEffect2TargetID(std::uint32_t id, std::uint32_t targetID) {
    if (id == 0) return TDebug::logError("PlayEffectToTarget effectID == 0");
    if (targetID == 0) return TDebug::logError("PlayEffectToTarget targetID == 0");
    if (!effect) return;
    IPlayerCard* target = roundScene ? roundScene->GetPlayerCard(targetID) : nullptr;
    if (target) PlayEffect2Target(id, target->GetGameObject());
    else effect->Play(id);
}

void PlayerCard::PlayComposeEffect(std::uint32_t sourceID) {
    if (sourceID == 0) return TDebug::logError("PlayComposeEffect sourceID == 0");
    TableResource* tables = TableResource::instance.get();
    auto row = tables ? tables->getTableItem<cfg::Compose::Compose_item>(sourceID) : nullptr;
    if (!row) return TDebug::logError("PlayComposeEffect item == null :" + engine::toText(GetID()));
    // A missing effect player is taken as a model still loading, so the id waits for
    // OnModelArrived. A second call before then replaces the first.
    if (effect) IntervalPlayComposeEffect(row->effectid());
    else cacheComposeEffect = row->effectid();
}

void PlayerCard::IntervalPlayComposeEffect(std::uint32_t id) {
    if (id == 0) return TDebug::logError("IntervalPlayComposeEffect effectID == 0");
    PlayEffect(id, nullptr);
    // The sound is for the local player's own pieces; others show the effect silently.
    if (isMainRole) ViewAudio::PlaySound("Play_UI_compose_ST");
}

void PlayerCard::PlayEffect4Lua(std::uint32_t id, EffectCallback callback) {
    if (id == 0) return TDebug::logError("PlayEffect4Lua effectID == 0");
    // The wrapper gives PlayEffect a callable even when the script passed none, and the test
    // inside it covers that empty case.
    PlayEffect(id, [callback = std::move(callback)](engine::GameObject* o) {
        if (callback) callback(o);
    });
}

void PlayerCard::Win() {
    if (anim) anim->Play("win");
}

// Before the mover exists only the newest jump is kept; an older one would lead to a cell the
// piece has already left.
void PlayerCard::OnMove(RecordPtr<protoMsg::ActionJump> data) {
    if (!data) return engine::Log::error("OnMove data is null");
    if (!move) {
        cacheMove = std::move(data);
        return;
    }
    // A record for the current cell only turns the piece, with no jump or landing sound.
    if (data->destgrid() != static_cast<std::int32_t>(gridIdx)) {
        // Updated as the jump starts, so GetGridIdx reports the destination while the piece is
        // still in the air.
        gridIdx = static_cast<std::uint8_t>(data->destgrid());
        // Jump speed is in cells per second: 2 with a grid size of 1.5 makes 3 world units per
        // second.
        move->Move(roundScene->Grid2Position(gridIdx), data->jumpspeed() * gridSize(), 0);
    }
    if (rotate) rotate->Rotate(data->destangle(), data->rotespeed(), 0);
}

void PlayerCard::OnCastSkill(RecordPtr<protoMsg::ActionCastSkill> data) {
    // Tested before the null check, so the log line has to cope with a missing record itself.
    if (IsDead())
        return TDebug::logError("他妈的都死了还在放技能  id:" + engine::toText(GetID()) +
                                "  skillID:" + engine::toText(data ? data->skillid() : 0));
    if (!data) return engine::Log::error("OnCastSkill data is null");
    if (!skill) return;
    // Stays null for target id 0 or an id the scene does not know. The cast goes ahead either way,
    // aimed at the cell's position.
    engine::GameObject* target = nullptr;
    if (data->targetid() != 0)
        if (IPlayerCard* t = roundScene->GetPlayerCard(data->targetid())) target = t->GetGameObject();
    glm::vec3 point = roundScene->Grid2Position(static_cast<std::uint8_t>(data->grid()));
    skill->CastSkill(data->skillid(), target, point, GetAttackSpeed());
}

// Keys 16 and 17 are summed as percentages: 100 and 50 give 1.5.
float PlayerCard::GetAttackSpeed() const { return (GetProp(16) + GetProp(17)) / 100; }

void PlayerCard::OnAddBuff(RecordPtr<protoMsg::ActionAddBuff> data) {
    if (!data) return engine::Log::error("OnAddBuff data is null");
    if (skill) skill->AddBuff(data->buffid());
}

void PlayerCard::OnRemoveBuff(RecordPtr<protoMsg::ActionRemoveBuff> data) {
    if (!data) return engine::Log::error("OnRemoveBuff data is null");
    if (skill) skill->RemoveBuff(data->buffid());
}

void PlayerCard::OnBeHit(RecordPtr<protoMsg::ActionBeHit>) {}

// The copy is updated before the events are raised, so a listener that calls GetHP reads the new
// value.
void PlayerCard::OnChangeProp(RecordPtr<protoMsg::ActionChangeProp> data) {
    if (!data) return engine::Log::error("OnChangeProp data is null");
    auto it = props.find(data->propindex());
    if (it != props.end()) it->second = static_cast<float>(data->newvalue());
    // Raised for unknown indexes too, although their values are not stored.
    OnPropChanged.raise(data->propindex(), static_cast<float>(data->oldvalue()), static_cast<float>(data->newvalue()),
                        data->resulttype());
    auto o = static_cast<std::uint32_t>(data->oldvalue());
    auto n = static_cast<std::uint32_t>(data->newvalue());
    // HP and MP changes also raise their own events, with both values cut to whole numbers.
    switch (data->propindex()) {
        case 0: OnMaxHPChanged.raise(o, n); break;
        case 1: OnHPChanged.raise(o, n); break;
        case 2: OnMPChanged.raise(o, n); break;
        default: break;
    }
}

void PlayerCard::OnDropItem(RecordPtr<protoMsg::ActionDropItem> data) {
    if (!data) return engine::Log::error("OnDropItem data is null");
    if (!roundScene) return;
    // Coordinates are reduced to bytes before the cell lookup, which uses the live view's grid or
    // the standard one when there is no view.
    std::uint8_t x = lowBits8(data->x());
    std::uint8_t y = lowBits8(data->y());
    IGameSceneView* root = SceneViewInstance();
    std::uint8_t cell = root ? root->XY2Grid(x, y) : GridGeometry::XY2Grid(x, y);
    roundScene->AddEquipment(data->itemid(), cell);
}

// The animation is started but not reset with the other parts, so the death clip can play until
// the piece is hidden.
void PlayerCard::OnDead() {
    if (anim) anim->Play("death");
    if (skill) skill->OnReset();
    if (move) move->OnReset();
    if (rotate) rotate->OnReset();
    const auto& row = card ? card->baseData() : nullptr;
    // The table holds milliseconds: 1500 hides the piece after 1.5 seconds. Without a row the
    // delay is 0.
    float delay = row ? static_cast<float>(row->clientdisappeartime()) / 1000 : 0.0f;
    callLater("Hide", delay);
}

void PlayerCard::OnReset(std::uint8_t g, float angle) {
    if (!gameObject() || gameObject()->destroyPending()) {
        return engine::Log::error("OnReset gameObject == null :" + engine::toText(g) +
                                  "  angle:" + engine::toText(angle));
    }
    // The order matters. Show cancels a Hide left over from a death, and InternalReset stops a
    // running jump before SetGrid; a jump still active would overwrite the new position on its
    // next step.
    Show();
    InternalReset();
    SetGrid(g);
    SetAngle(angle);
}

// Deactivates the object without destroying it, so a later reset can bring the piece back.
void PlayerCard::Hide() { gameObject()->setActive(false); }

void PlayerCard::Show() {
    // Without this, a Hide scheduled by an earlier death would make the revived piece vanish.
    cancelCall("Hide");
    gameObject()->setActive(true);
}

// Does more than OnDead: it also resets the animation and ends mouse following, which would
// otherwise pull the piece off its cell.
void PlayerCard::InternalReset() {
    if (skill) skill->OnReset();
    if (anim) anim->OnReset();
    if (move) move->OnReset();
    if (rotate) rotate->OnReset();
    EndFollowMouse();
}

}  // namespace GameSceneView
