/*
 * Binds the battle view to Lua as the module "GameSceneView". registerScripts binds the scene
 * root, cards, boards, camera, equipment and effect recycler, in most cases an interface first and
 * then the component that implements it. Interface pointers of the scene, card, board and
 * equipment kinds cross as that component, by the Stack specialisations in view_lua_stack.h. The
 * three member templates run once for the interface and once for the class, so both offer the same
 * names and a member added to a template reaches both.
 */
#include "battle/view/view_scripts.h"

#include "battle/model/pigeon_component.h"
#include "battle/view/camera_ctrl.h"
#include "battle/view/effect_recycler.h"
#include "battle/view/equipment.h"
#include "battle/view/game_scene_view.h"
#include "battle/view/i_player_card.h"
#include "battle/view/i_round_scene.h"
#include "battle/view/player_card.h"
#include "battle/view/round_scene.h"
#include "battle/view/view_lua_stack.h"
#include "platform/engine/transform.h"
#include "platform/lua/class.h"
#include "platform/lua/engine_classes.h"
#include "platform/runtime/errors.h"

namespace GameSceneView {

namespace {

// Turns a script's border argument into an optional for ICamera::Focus: nil means no border on
// that side, a Vector3 is passed on, and anything else, such as the number 5, raises
// ArgumentError.
std::optional<glm::vec3> border(const engine::Value& v) {
    if (v.isNil()) return std::nullopt;
    // The nil test has to come before this one, because nil is not a Vector3 either and would be
    // refused here.
    if (!v.is<glm::vec3>()) throw engine::ArgumentError("a border must be a Vector3 or nil");
    return v.as<glm::vec3>();
}

}  // namespace

// The scene root's interface members, on the interface and again on the class.
template <class C>
void sceneViewMembers(C& c) {
    using I = IGameSceneView;
    c.event("OnAddRoundScene", &I::OnAddRoundScene)
        .event("OnFocusRoundScene", &I::OnFocusRoundScene)
        .method("GetGridSize", &I::GetGridSize)
        .readonly("GridCount", &I::GridCount)
        .readonly("HalfGridCount", &I::HalfGridCount)
        .method("PickPigeon", [](I& v) { return v.PickPigeon(); })
        .method("PickPigeon", [](I& v, glm::vec2 p) { return v.PickPigeon(p); })
        .method("GetRoundScenes", [](I& v) { return v.GetRoundScenes(); })
        .method("GetRoundSceneByIdx", &I::GetRoundSceneByIdx)
        .method("GetRoundSceneByCardID", &I::GetRoundSceneByCardID)
        .method("GetRoundSceneByPlayerUID", &I::GetRoundSceneByPlayerUID)
        .method("GetSelfRoundScene", &I::GetSelfRoundScene)
        .method("GetFocusRoundScene", &I::GetFocusRoundScene)
        .method("IsSelfRoundSceneByIdx", &I::IsSelfRoundSceneByIdx)
        .method("IsSelfRoundScene", &I::IsSelfRoundScene)
        .method("FocusRoundSceneByIdx", &I::FocusRoundSceneByIdx)
        .method("FocusRoundSceneByPlayerUID", &I::FocusRoundSceneByPlayerUID)
        .method("IsValidPosition", &I::IsValidPosition)
        .method("Grid2Position", [](I& v, std::uint8_t g) { return v.Grid2Position(g); })
        .method("Grid2Position", [](I& v, std::uint8_t idx, std::uint8_t g) { return v.Grid2Position(idx, g); })
        .method("Grid2Offset", &I::Grid2Offset)
        .method("Position2Grid", [](I& v, glm::vec3 p) { return v.Position2Grid(p); })
        .method("Position2Grid", [](I& v, std::uint8_t idx, glm::vec3 p) { return v.Position2Grid(idx, p); })
        .method("Offset2Grid", &I::Offset2Grid)
        .method("XY2Grid", &I::XY2Grid)
        .method("CreatePlayerCard", [](I& v, std::shared_ptr<Card> c) { return v.CreatePlayerCard(std::move(c)); })
        .method("CreatePlayerCard",
                [](I& v, std::uint64_t uid, std::shared_ptr<Card> c) { return v.CreatePlayerCard(uid, std::move(c)); })
        .method("GetPlayerCard", [](I& v, std::uint32_t id) { return v.GetPlayerCard(id); })
        .method("GetPlayerCard", [](I& v, std::uint8_t idx, std::uint32_t id) { return v.GetPlayerCard(idx, id); })
        .method("PickPlayerCard", [](I& v) { return v.PickPlayerCard(); })
        .method("PickPlayerCard", [](I& v, glm::vec2 p) { return v.PickPlayerCard(p); })
        .method("PickEquipment", &I::PickEquipment)
        .method("IsExistPlayerCardOnGrid", &I::IsExistPlayerCardOnGrid)
        .method("IsExistPlayerCardOnPosition", &I::IsExistPlayerCardOnPosition)
        .method("IsObstacleOnGrid", &I::IsObstacleOnGrid)
        .method("IsObstacleOnPosition", &I::IsObstacleOnPosition)
        .method("BattlePlayerCard", &I::BattlePlayerCard)
        .method("UnBattlePlayerCard", &I::UnBattlePlayerCard)
        .method("MovePlayerCard", &I::MovePlayerCard)
        .method("SellPlayerCardFromSlot", &I::SellPlayerCardFromSlot)
        .method("SellPlayerCardFromGrid", &I::SellPlayerCardFromGrid)
        .method("UseEquipment", &I::UseEquipment);
}

template <class C>
void playerCardMembers(C& c) {
    using I = IPlayerCard;
    // SetGrid has three forms under one name, with one, two or three arguments; the longest starts
    // with the board. That board is an IRoundScene pointer, which a script passes as the
    // RoundScene component it holds. Init, Setup and the other members without overloads are bound
    // by address, so changing their signature in the interface also changes what scripts must
    // pass.
    c.event("OnHPChanged", &I::OnHPChanged)
        .event("OnMaxHPChanged", &I::OnMaxHPChanged)
        .event("OnMPChanged", &I::OnMPChanged)
        .event("OnModelLoaded", &I::OnModelLoaded)
        .event("OnDestroyed", &I::OnDestroyed)
        .event("OnPropChanged", &I::OnPropChanged)
        .method("Init", &I::Init)
        .method("Setup", &I::Setup)
        .method("SetGrid", [](I& p, std::uint8_t g) { p.SetGrid(g); })
        .method("SetGrid", [](I& p, std::uint8_t g, float a) { p.SetGrid(g, a); })
        .method("SetGrid", [](I& p, IRoundScene* rs, std::uint8_t g, float a) { p.SetGrid(rs, g, a); })
        .method("SetRoundScene", &I::SetRoundScene)
        .method("BindEvent", &I::BindEvent)
        .method("Drop", &I::Drop)
        .method("ChangeGrid", &I::ChangeGrid)
        .method("Destroy", &I::Destroy)
        .method("GetID", &I::GetID)
        .method("GetPlayerUID", &I::GetPlayerUID)
        .method("GetConfigID", &I::GetConfigID)
        .method("GetGridIdx", &I::GetGridIdx)
        .method("GetCamp", &I::GetCamp)
        .method("IsDead", &I::IsDead)
        .method("GetRoundScene", &I::GetRoundScene)
        .method("GetEquipments",
                [](I& p) -> engine::Value {
                    const auto* e = p.GetEquipments();
                    // A card that returns no equipment container gives the script an empty Value,
                    // while a container with no entries gives an empty list, so the two cases stay
                    // distinguishable.
                    if (!e) return {};
                    // The entries are copied into a list of their own, so the script does not hold
                    // on to the card's container and cannot reorder or resize it.
                    engine::ValueList l(e->begin(), e->end());
                    return engine::Value(l);
                })
        .method("GetBindPoint", &I::GetBindPoint)
        .method("GetHP", &I::GetHP)
        .method("GetMaxHP", &I::GetMaxHP)
        .method("GetHPRatio", &I::GetHPRatio)
        .method("GetMP", &I::GetMP)
        .method("GetMaxMP", &I::GetMaxMP)
        .method("GetMPRatio", &I::GetMPRatio)
        .method("GetProp", &I::GetProp)
        .method("BeginFollowMouse", &I::BeginFollowMouse)
        .method("EndFollowMouse", &I::EndFollowMouse)
        .method("GetGameObject", &I::GetGameObject)
        .method("GetPosition", &I::GetPosition)
        .method("SetPosition", &I::SetPosition)
        .method("GetEulerAngles", &I::GetEulerAngles)
        .method("SetEulerAngles", &I::SetEulerAngles)
        .method("SetAngle", &I::SetAngle)
        .method("SetScale", &I::SetScale)
        .method("SetModelScaleByVector3", &I::SetModelScaleByVector3)
        .method("SetModelScaleByFloat", &I::SetModelScaleByFloat)
        .method("GetModel", &I::GetModel)
        .method("GetEquipmentCount", &I::GetEquipmentCount)
        .method("PlayEffect", &I::PlayEffect)
        .method("PlayEffect2Target", &I::PlayEffect2Target)
        .method("PlayEffect2TargetID", &I::PlayEffect2TargetID)
        .method("PlayComposeEffect", &I::PlayComposeEffect)
        .method("PlayEffect4Lua", &I::PlayEffect4Lua)
        .method("Win", &I::Win);
}

template <class C>
void roundSceneMembers(C& c) {
    using I = IRoundScene;
    // AddEquipment has two forms: an id with a grid, or an IEquipment that already exists. The
    // lambdas choose between the interface's overloads, as the address alone would be ambiguous.
    // GetBindPointPosition is wrapped for another reason: its result may be absent and needs a
    // Value to say so.
    c.event("OnAddPlayerCard", &I::OnAddPlayerCard)
        .event("OnRemovePlayerCard", &I::OnRemovePlayerCard)
        .event("OnAddEquipment", &I::OnAddEquipment)
        .event("OnRemoveEquipment", &I::OnRemoveEquipment)
        .readonly("TestRoundboard", &I::TestRoundboard)
        .method("Init", &I::Init)
        .method("ReInit", &I::ReInit)
        .method("Setup", &I::Setup)
        .method("GetRoundIdx", &I::GetRoundIdx)
        .method("GetPlayerUID", &I::GetPlayerUID)
        .method("GetTransform", &I::GetTransform)
        .method("GetBindPoint", &I::GetBindPoint)
        .method("GetBindPointPosition",
                [](I& r, const std::string& n) -> engine::Value {
                    // The test asks whether a position was found, not what it is: a bind point at
                    // (0, 0, 0) is still returned as a vector, and only a missing one gives an
                    // empty Value.
                    auto p = r.GetBindPointPosition(n);
                    return p ? engine::Value(*p) : engine::Value();
                })
        .method("AlignGrid", &I::AlignGrid)
        .method("Grid2Position", &I::Grid2Position)
        .method("Position2Grid", &I::Position2Grid)
        .method("AddPlayerCard", &I::AddPlayerCard)
        .method("RemovePlayerCard", &I::RemovePlayerCard)
        .method("GetPlayerCard", &I::GetPlayerCard)
        .method("GetPlayerCards", &I::GetPlayerCards)
        .method("IsExistPlayerCard", &I::IsExistPlayerCard)
        .method("ReName", &I::ReName)
        .method("Focus", &I::Focus)
        .method("UnFocus", &I::UnFocus)
        .method("AddEquipment", [](I& r, std::uint32_t id, std::uint8_t g) { r.AddEquipment(id, g); })
        .method("AddEquipment", [](I& r, IEquipment* e) { r.AddEquipment(e); })
        .method("RemoveEquipment", &I::RemoveEquipment)
        .method("ClearEquipment", &I::ClearEquipment)
        .method("OnPlaceChessFromSlotToGridFailed", &I::OnPlaceChessFromSlotToGridFailed)
        .method("OnPlaceChessFromGridToSlotFailed", &I::OnPlaceChessFromGridToSlotFailed)
        .method("OnMoveChessInGridFailed", &I::OnMoveChessInGridFailed)
        .method("OnRemoveChessFromGridFailed", &I::OnRemoveChessFromGridFailed)
        .method("OnPickItemFailed", &I::OnPickItemFailed);
}

void registerScripts(lua::Vm& vm) {
    // The engine's classes come first: EffectRecycler below is bound on engine::Component, and
    // GameObject and Transform pointers appear among the arguments and properties.
    lua::registerEngineClasses(vm);
    lua::Module m(vm, "GameSceneView");
    {
        // The interface is bound before the class that names it as its base. The binding is also
        // what lets scripts pass such objects back: InterfaceStack::is looks up the interface's
        // ClassInfo in the registry and refuses a non-nil argument when there is none.
        lua::Class<IGameSceneView> i(m, "IGameSceneView");
        sceneViewMembers(i);
        lua::Class<GameSceneView, IGameSceneView> c(m, "GameSceneView");
        sceneViewMembers(c);
        // From here on the members exist on the concrete class alone. Shadow, testPlayerCard and
        // testGameObject are stored as engine::Ref, so their getters hand out the plain pointer
        // and their setters wrap the given one in a new Ref. Instance casts down from the
        // interface, so it yields null if the current scene view is of another kind. eq is
        // requested for concrete classes and not for interfaces, in line with
        // InterfaceStack::push, which hands scripts the implementing component.
        c.method("TestExecute", &GameSceneView::TestExecute)
            .method("TestSetGrid", &GameSceneView::TestSetGrid)
            .property("RoundSceneSize", &GameSceneView::RoundSceneSize)
            .property("GridSize", &GameSceneView::GridSize)
            // The board is 8 x 8 for the cells, offsets and halves alike: scripts read its shape.
            .readonly("Width", &GameSceneView::Width)
            .readonly("Height", &GameSceneView::Height)
            .property(
                "Shadow", [](GameSceneView& v) { return v.Shadow.get(); },
                [](GameSceneView& v, engine::GameObject* o) { v.Shadow = engine::Ref<engine::GameObject>(o); })
            .property("testOperation", &GameSceneView::testOperation)
            .property("testCardID", &GameSceneView::testCardID)
            .property("testCardConfigID", &GameSceneView::testCardConfigID)
            .property("testCardGridIdx", &GameSceneView::testCardGridIdx)
            .property(
                "testPlayerCard", [](GameSceneView& v) { return v.testPlayerCard.get(); },
                [](GameSceneView& v, PlayerCard* p) { v.testPlayerCard = engine::Ref<PlayerCard>(p); })
            .property("testMoveGridIdx", &GameSceneView::testMoveGridIdx)
            .property("testTargetAngle", &GameSceneView::testTargetAngle)
            .property("testMoveSpeed", &GameSceneView::testMoveSpeed)
            .property("testRoteSpeed", &GameSceneView::testRoteSpeed)
            .property("testResultAngle", &GameSceneView::testResultAngle)
            .property("testSkillID", &GameSceneView::testSkillID)
            .property("testBuffID", &GameSceneView::testBuffID)
            .property(
                "testGameObject", [](GameSceneView& v) { return v.testGameObject.get(); },
                [](GameSceneView& v, engine::GameObject* o) { v.testGameObject = engine::Ref<engine::GameObject>(o); })
            .property("testAttackSpeed", &GameSceneView::testAttackSpeed)
            .staticReadonly("Instance", [] { return dynamic_cast<GameSceneView*>(GameSceneView::Instance()); })
            .eq();
    }
    {
        // Card members already mention IRoundScene, which is bound further down. That works for
        // argument checks because InterfaceStack::is searches the registry when it is called, not
        // when the member is listed.
        lua::Class<IPlayerCard> i(m, "IPlayerCard");
        playerCardMembers(i);
        lua::Class<PlayerCard, IPlayerCard> c(m, "PlayerCard");
        playerCardMembers(c);
        c.method("OnMove", &PlayerCard::OnMove).method("OnDead", &PlayerCard::OnDead).eq();
    }
    {
        lua::Class<IRoundScene> i(m, "IRoundScene");
        roundSceneMembers(i);
        // RoundScene adds no members to those of the interface, but its binding is still needed:
        // InterfaceStack::push casts a board to RoundScene and pushes it as that type.
        lua::Class<RoundScene, IRoundScene> c(m, "RoundScene");
        roundSceneMembers(c);
        c.eq();
    }
    // The camera's members are listed once, on the interface, and CameraCtrl below names it as its
    // base instead of repeating them. Focus takes its four borders as plain Values because each
    // may be nil; a script that passes nil, v, nil, nil after the parent sets the lower border
    // alone. All four are converted before ICamera::Focus is entered, so a wrong argument raises
    // its error before the camera is touched.
    lua::Class<ICamera>(m, "ICamera")
        .method("Pick", [](ICamera& c, int layer) { return c.Pick(layer); })
        .method("Pick", [](ICamera& c, glm::vec2 p, int layer) { return c.Pick(p, layer); })
        .method("EnableDrag", &ICamera::EnableDrag)
        .method("BeginDrag", &ICamera::BeginDrag)
        .method("EndDrag", &ICamera::EndDrag)
        .method("Focus",
                [](ICamera& c, engine::Transform* parent, engine::Value up, engine::Value down, engine::Value left,
                   engine::Value right) { c.Focus(parent, border(up), border(down), border(left), border(right)); })
        .method("UnFocus", &ICamera::UnFocus);
    // Adds the two settings that belong to the concrete camera. Instance gives null when the
    // current camera is not a CameraCtrl, so scripts should check it before use.
    lua::Class<CameraCtrl, ICamera>(m, "CameraCtrl")
        .property("maxRayDistance", &CameraCtrl::maxRayDistance)
        .property("dragSpeed", &CameraCtrl::dragSpeed)
        .staticReadonly("Instance", [] { return dynamic_cast<CameraCtrl*>(CameraCtrl::Instance()); })
        .eq();
    // These members too are listed on the interface alone. Scripts receive an IEquipment as an
    // Equipment, by its Stack specialisation, which is why the otherwise empty class is bound
    // right after.
    lua::Class<IEquipment>(m, "IEquipment")
        .method("Init", &IEquipment::Init)
        .method("GetID", &IEquipment::GetID)
        .method("GetGridIdx", &IEquipment::GetGridIdx)
        .method("GetGameObject", &IEquipment::GetGameObject)
        .method("Destroy", &IEquipment::Destroy);
    lua::Class<Equipment, IEquipment>(m, "Equipment").eq();
    // Bound directly on engine::Component, with no view interface between. "Recyle" is the name
    // scripts must call, spelled as in C++. Both fields are writable, and effectID matters beyond
    // this class: SkillComponent::giveBack compares pool uses only while it is not 0, so a script
    // that sets it to 0 makes a held buff effect be recycled without that comparison.
    lua::Class<EffectRecycler, engine::Component>(m, "EffectRecycler")
        .method("Recyle", &EffectRecycler::Recyle)
        .property("lifeTime", &EffectRecycler::lifeTime)
        .property("effectID", &EffectRecycler::effectID)
        .eq();
}

}  // namespace GameSceneView
