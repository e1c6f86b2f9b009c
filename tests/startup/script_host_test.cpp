// Start-up's registrations: every module's classes resolve after a bind, callbacks made by
// scripts reach the host, and the sample content starts its scripts.
#include "startup/script_host.h"

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "battle/model/card.h"
#include "battle/model/card_bag.h"
#include "net/messages/battle_messages.pb.h"
#include "net/space/ivrel.h"
#include "net/transport/socket_results.h"
#include "platform/engine/collider.h"
#include "platform/engine/game_object.h"
#include "platform/engine/layer_mask.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/lua/callback.h"
#include "platform/lua/ref.h"
#include "platform/lua/vm.h"

namespace {

struct Bound {
    explicit Bound(lua::Vm& vm) {
        LuaBinder::setRegistrations(Startup::scriptRegistrations());
        LuaBinder::Bind(vm);
    }
};

// A global of the VM as a host value.
template <class T>
T global(lua::Vm& vm, const char* name) {
    lua_getglobal(vm.state(), name);
    T v = lua::get<T>(vm.state(), -1);
    lua_pop(vm.state(), 1);
    return v;
}

std::string text(lua::Vm& vm, const std::string& expr) { return vm.doString("return " + expr).at(0).toString(); }

TEST(ScriptRegistrations, TheModulesComeInTheirOrder) {
    std::vector<std::string> modules;
    for (const auto& r : Startup::scriptRegistrations()) modules.push_back(r.module);
    EXPECT_EQ(modules, (std::vector<std::string>{"", "Dunmere", "Morvek", "lua", "engine", "UI", "Patches",
                                                 "engine.tween", "GameSceneView", "engine.runtime", "engine.sound"}));
}

TEST(ScriptRegistrations, EveryClassResolvesInItsModule) {
    engine::World world;
    lua::Vm vm;
    engine::Log::Capture log;
    Bound bound(vm);
    const char* classes[] = {
        // global
        "AvatarResource", "UIHelper", "Logger", "Extension", "DragListener", "ClickListener", "ResourceLoader",
        "EffectResource", "ModelResource", "CommonResource", "UIResource", "GameSceneLoader", "ShaderResource",
        "SceneResource", "ResourceManager", "TDebug", "HttpHelper", "LuaUpdator", "Game", "ParamComponent", "AudioCtrl",
        "Player", "MainPlayer", "Card", "CardBag", "Roundboard", "Checkerboard", "RoundboardManager", "BasicScene",
        "PigeonComponent", "HideGameObject", "iOSApplication", "VantorSingleton_UI_UIManager",
        "VantorSingleton_UI_UIManager_VantorManagerFactory_UI_UIManager", "VantorManager",
        "VantorSingleton_GameSceneLoader", "VantorSingleton_GameSceneLoader_VantorManagerFactory_GameSceneLoader",
        "VantorSingleton_ResourceManager", "VantorSingleton_ResourceManager_VantorManagerFactory_ResourceManager",
        "VantorSingleton_Game", "VantorSingleton_Game_VantorManagerFactory_Game", "VantorSingleton_BasicScene",
        "VantorSingleton_BasicScene_VantorManagerFactory_BasicScene",
        // "Dunmere", "Morvek", "lua"
        "Dunmere.LuaProfiler", "Morvek.LuaRPC", "Morvek.BytesStream", "Morvek.MsgInfo", "Morvek.MsgDefined",
        "Morvek.Ivrel", "Morvek.Belun", "Morvek.RawProto", "Morvek.ClientToken", "Morvek.EntityCreator",
        "Morvek.Frames", "Morvek.Entity", "Morvek.Space", "Morvek.BaseBelun", "lua.LuaBridge", "lua.LuaLayerMask",
        "lua.LuaPhysics", "lua.LuaProtoRaw", "lua.LuaPhysics.RaycastHit",
        // the engine's module, its UI toolkit and event data
        "engine.AnimationCurve", "engine.Rect", "engine.Input", "engine.Shader", "engine.Canvas", "engine.RenderMode",
        "engine.Texture", "engine.RectTransformUtility", "engine.Component", "engine.Transform", "engine.Camera",
        "engine.Renderer", "engine.GameObject", "engine.RectTransform", "engine.Sprite", "engine.Material",
        "engine.Settings", "engine.Animator", "engine.ParticleSystem", "engine.Application", "engine.Matrix4x4",
        "engine.RigidBody", "engine.CanvasGroup", "engine.Screen", "engine.SystemInfo", "engine.ui.RawImage",
        "engine.ui.MaskableGraphic", "engine.ui.Graphic", "engine.ui.CanvasScaler", "engine.ui.Button",
        "engine.ui.Text", "engine.ui.Toggle", "engine.ui.ScrollRect", "engine.ui.Slider", "engine.ui.Scrollbar",
        "engine.ui.Image", "engine.ui.InputField", "engine.ui.Dropdown", "engine.ui.ToggleGroup",
        "engine.ui.GridLayoutGroup", "engine.ui.SpriteState", "engine.ui.Outline", "engine.ui.LayoutElement",
        "engine.ui.Selectable", "engine.ui.LayoutGroup", "engine.ui.Shadow", "engine.ui.BaseMeshEffect",
        "engine.ui.ScrollRect.MovementType", "engine.ui.InputField.OnValidateInput", "engine.RectTransform.Axis",
        "engine.RectTransform.Edge", "engine.RectTransform.ReapplyDrivenProperties",
        "engine.EventSystems.BaseEventData", "engine.EventSystems.PointerEventData",
        "engine.EventSystems.AxisEventData", "engine.EventSystems.EventSystem", "engine.Action",
        "engine.Canvas.WillRenderCanvases", "engine.Camera.CameraCallback",
        "engine.Application.AdvertisingIdentifierCallback", "engine.Application.LowMemoryCallback",
        "engine.Application.LogCallback", "engine.Camera", "engine.ui.Button", "engine.tween.Sequence",
        "engine.tween.core.Setter_float",
        // "UI", "Patches", "GameSceneView"
        "UI.UIManager", "UI.Component.PressButton", "UI.Component.PressChecker", "Patches.PatchChecker",
        "Patches.Patcher", "Patches.DownLoader", "Patches.UserDefault", "Patches.FileUtil", "Patches.MD5Code",
        "GameSceneView.IGameSceneView", "GameSceneView.GameSceneView", "GameSceneView.IPlayerCard",
        "GameSceneView.PlayerCard", "GameSceneView.IRoundScene", "GameSceneView.RoundScene", "GameSceneView.ICamera",
        "GameSceneView.CameraCtrl", "GameSceneView.IEquipment", "GameSceneView.Equipment",
        "GameSceneView.EffectRecycler",
        // the tween module
        "engine.tween.TweenManager", "engine.tween.Tween", "engine.tween.Sequence", "engine.tween.Ease",
        "engine.tween.RotateMode", "engine.tween.TweenCallback", "engine.tween.core.Getter_float",
        "engine.tween.core.Setter_float", "engine.tween.core.Getter_Rect", "engine.tween.core.Setter_RectOffset",
        // callback constructors
        "engine.runtime.Action", "engine.runtime.Predicate_int", "engine.runtime.Action_int",
        "engine.runtime.Comparison_int", "engine.runtime.Action_AssetBundle", "engine.runtime.Action_GameObject",
        "engine.runtime.Action_PointerEventData", "engine.runtime.Action_int_GameObject",
        "engine.runtime.Action_AnimationClip", "engine.runtime.Action_Sprite", "engine.runtime.Action_Sprite_Material",
        "engine.runtime.Func_bool", "engine.runtime.Action_ClientToken", "engine.runtime.Action_Exception",
        "engine.runtime.Action_ChannelTypes_IPEndPoint", "engine.runtime.Action_ChannelTypes",
        "engine.runtime.Action_ChannelTypes_Exception", "engine.runtime.Action_ChannelTypes_Object",
        "engine.runtime.Action_ConnectResults_Exception", "engine.runtime.Action_string_Object_Object",
        "engine.runtime.Action_string_ObjectArray", "engine.runtime.Action_byte_byte",
        "engine.runtime.Action_byte_uint_byte", "engine.runtime.Action_uint", "engine.runtime.Action_Card_byte",
        "engine.runtime.Action_uint_byte", "engine.runtime.Action_Entity", "engine.runtime.Action_ActionJump",
        "engine.runtime.Action_ActionCastSkill", "engine.runtime.Action_ActionAddBuff",
        "engine.runtime.Action_ActionRemoveBuff", "engine.runtime.Action_byte_float",
        "engine.runtime.Action_ActionBeHit", "engine.runtime.Action_ActionChangeProp",
        "engine.runtime.Action_ActionDropItem", "engine.runtime.Action_int_Card", "engine.runtime.Action_byte",
        "engine.runtime.Action_Card_byte_float", "engine.runtime.Action_uint_Card", "engine.runtime.Action_Roundboard",
        "engine.runtime.Action_Player_RoundStatus", "engine.runtime.Action_Player", "engine.runtime.Action_IRoundScene",
        "engine.runtime.Action_ulong_ulong", "engine.runtime.Action_uint_uint", "engine.runtime.Action_IPlayerCard",
        "engine.runtime.Action_int_float_float_int", "engine.sound.EventCallback"};
    for (const char* name : classes) EXPECT_EQ(text(vm, std::string("type(") + name + ")"), "table") << name;
    // A class registered before its base still reaches the base's members.
    EXPECT_EQ(text(vm, "type(Game.create) .. type(Morvek.Belun.Dispose)"), "functionfunction");
    EXPECT_EQ(log.count("Register lua type cost time: "), 1u);
    lua::Vm second;
    Bound again(second);
    EXPECT_EQ(log.count("Register lua type cost time: "), 2u);
    // A script-made stream takes bytes the host reads back.
    EXPECT_EQ(
        vm.doString("local s = Morvek.BytesStream.New() s:WriteBytes('\\1\\2') return #s:ToArray()").at(0).toString(),
        "4");
    EXPECT_EQ(vm.doString("return tostring(Morvek.EntityCreator.isRegistered('NoSuchEntity'))").at(0).toString(),
              "false");
    EXPECT_EQ(vm.doString("return tostring(Morvek.Frames.inst == nil)").at(0).toString(), "true");
    // Absent results arrive as nil, present ones as strings.
    EXPECT_EQ(vm.doString("return tostring(Extension.firstLetterUpper('')) .. Extension.firstLetterUpper('abc')")
                  .at(0)
                  .toString(),
              "nilAbc");
}

// Scripts subscribe to the battle model's events and see what the host fires.
TEST(ScriptRegistrations, BattleModelEventsReachScripts) {
    engine::World world;
    lua::Vm vm;
    LuaBinder::setRegistrations(Startup::scriptRegistrations());
    LuaBinder::Bind(vm);
    vm.doString(R"(
        added = {}
        function watch(bag)
            bag.OnCardAdded = bag.OnCardAdded + function(index, card) added[#added + 1] = index end
            return bag:GetCard(5) == nil and bag:GetCardPosition(7)
        end)");
    auto bag = std::make_shared<CardBag>();
    auto res = vm.function("watch").call<engine::Value>(bag);
    EXPECT_EQ(res.toString(), std::to_string(bag->GetCardPosition(7)));
    bag->OnCardAdded(3, nullptr);
    bag->OnCardAdded(4, nullptr);
    EXPECT_EQ(vm.doString("return #added, added[1], added[2]").at(0).toString(), "2");
    EXPECT_EQ(vm.doString("return added[2]").at(0).toString(), "4");
}

// Script functions become host callbacks of each parameter shape, called with the receiver first
// when one is given.
TEST(ScriptRegistrations, CallbackConstructorsMakeHostCallbacks) {
    engine::World world;
    lua::Vm vm;
    Bound bound(vm);
    vm.doString(R"(
        R = engine.runtime
        got = {}
        recv = {tag = "r"}
        none = R.Action.New(function() got.none = true end)
        even = R.Predicate_int.New(function(self, x) return self.tag == "r" and x % 2 == 0 end, recv)
        cmp = R.Comparison_int.New(function(a, b) return a - b end)
        card = R.Action_Card_byte_float.New(function(self, c, camp, t) got.card = self.tag .. c.id .. ":" .. camp .. ":" .. t end, recv)
        jump = R.Action_ActionJump.New(function(j) got.jump = j.name .. " " .. j.destGrid end)
        prop = R.Action_int_float_float_int.New(function(a, b, c, d) got.prop = a .. "," .. b .. "," .. c .. "," .. d end)
    )");
    global<std::function<void()>>(vm, "none")();
    auto even = global<std::function<bool(int)>>(vm, "even");
    EXPECT_TRUE(even(4));
    EXPECT_FALSE(even(3));
    EXPECT_EQ(global<std::function<int(int, int)>>(vm, "cmp")(7, 3), 4);
    auto data = std::make_shared<protoMsg::ChessData>();
    data->set_uid(21);
    auto c = std::make_shared<Card>(data, 1);
    global<std::function<void(CardPtr, std::uint8_t, float)>>(vm, "card")(c, 1, 0.5f);
    auto j = std::make_shared<protoMsg::ActionJump>();
    j->set_destgrid(33);
    global<std::function<void(RecordPtr<protoMsg::ActionJump>)>>(vm, "jump")(j);
    global<std::function<void(std::int32_t, float, float, std::int32_t)>>(vm, "prop")(2, 1.5f, 0.25f, 9);
    EXPECT_EQ(text(vm, "tostring(got.none)"), "true");
    EXPECT_EQ(text(vm, "got.card"), "r21:1:0.5");
    EXPECT_EQ(text(vm, "got.jump"), "protoMsg.ActionJump 33");
    EXPECT_EQ(text(vm, "got.prop"), "2,1.5,0.25,9");
}

// Events take the constructors' callbacks as they take functions, and give them back with -.
TEST(ScriptRegistrations, EventsTakeScriptMadeCallbacks) {
    engine::World world;
    lua::Vm vm;
    Bound bound(vm);
    auto c = std::make_shared<Card>(std::make_shared<protoMsg::ChessData>(), 1);
    lua::push(vm.state(), c);
    lua_setglobal(vm.state(), "card");
    vm.doString(R"(
        resets = 0
        d = engine.runtime.Action_byte_float.New(function(self, camp, t) resets = resets + self.step end, {step = 2})
        card.OnReset = card.OnReset + d
    )");
    c->OnReset(1, 0.5f);
    vm.doString("card.OnReset = card.OnReset - d");
    c->OnReset(1, 0.5f);
    EXPECT_EQ(text(vm, "resets"), "2");
}

TEST(ScriptRegistrations, ACallbackHeldPastItsVmIsInert) {
    engine::World world;
    std::function<bool(int)> held;
    std::function<void(std::uint64_t, std::uint64_t)> pair;
    {
        lua::Vm vm;
        Bound bound(vm);
        vm.doString(
            "p = engine.runtime.Predicate_int.New(function() return true end)"
            " q = engine.runtime.Action_ulong_ulong.New(function() error('late') end, {})");
        held = global<std::function<bool(int)>>(vm, "p");
        pair = global<std::function<void(std::uint64_t, std::uint64_t)>>(vm, "q");
        EXPECT_TRUE(held(1));
    }
    EXPECT_FALSE(held(1));
    EXPECT_NO_THROW(pair(1, 2));
}

TEST(ScriptRegistrations, LayerMasksSkipUnknownNames) {
    engine::World world;
    engine::LayerMask::setLayerName(5, "UI");
    engine::LayerMask::setLayerName(9, "Player");
    lua::Vm vm;
    Bound bound(vm);
    EXPECT_EQ(text(vm, "lua.LuaLayerMask.GetMask({'UI', 'Player', 'nope'})"), std::to_string((1 << 5) | (1 << 9)));
    EXPECT_EQ(text(vm, "lua.LuaLayerMask.NameToLayer('nope')"), "-1");
    EXPECT_EQ(text(vm, "lua.LuaLayerMask.NameToLayer('Player')"), "9");
}

// The ray cast gives the nearest hit on the mask's layers within the distance, else nil.
TEST(ScriptRegistrations, RaycastGivesTheHitRecordOrNil) {
    engine::World world;
    engine::LayerMask::setLayerName(9, "Player");
    engine::GameObject* box = engine::GameObject::create("box");
    box->setLayer(9);
    box->transform()->setPosition({0, 0, 5});
    box->addComponent<engine::BoxCollider>();
    lua::Vm vm;
    Bound bound(vm);
    vm.doString(R"(
        V = engine.Vector3.New
        P = lua.LuaPhysics
        mask = lua.LuaLayerMask.GetMask({'Player'})
        hit = P.Raycast(V(0, 0, 0), V(0, 0, 2), 10, mask)
    )");
    EXPECT_EQ(text(vm, "hit.gameObject.name .. ' ' .. hit.distance .. ' ' .. hit.point.z"), "box 4.5 4.5");
    EXPECT_EQ(text(vm, "tostring(P.Raycast(V(0, 0, 0), V(0, 0, 1), 4, mask))"), "nil");
    EXPECT_EQ(text(vm, "tostring(P.Raycast(V(0, 0, 0), V(0, 0, 1), 10, 1))"), "nil");
    EXPECT_EQ(text(vm, "tostring(P.Raycast(V(0, 0, 0), V(0, 0, 0), 10, mask))"), "nil");
    engine::destroyNow(box);
    EXPECT_EQ(text(vm, "tostring(hit.gameObject)"), "nil");
}

// Records cross both ways: events hand them to scripts, which read their fields, and scripts pass
// records, or tables of their fields, to the model.
TEST(ScriptRegistrations, BattleRecordsReachScriptsAndBack) {
    engine::World world;
    lua::Vm vm;
    Bound bound(vm);
    vm.doString(R"(
        card = Card.New({UID = 5, ConfigID = 9}, 1)
        jumps = {}
        card.OnMove = card.OnMove + function(j) jumps[#jumps + 1] = j.srcGrid .. ">" .. j.destGrid end
        card:Move({srcGrid = 3, destGrid = 11})
    )");
    EXPECT_EQ(text(vm, "card.id .. ' ' .. card.configID .. ' ' .. card.chessData.UID"), "5 9 5");
    EXPECT_EQ(text(vm, "jumps[1]"), "3>11");
    auto c = global<CardPtr>(vm, "card");
    auto j = std::make_shared<protoMsg::ActionJump>();
    j->set_srcgrid(1);
    j->set_destgrid(2);
    c->Move(j);
    EXPECT_EQ(text(vm, "jumps[2]"), "1>2");
    // A record of another type is refused.
    EXPECT_NE(text(vm, "select(2, pcall(card.Move, card, card.chessData))").find("protoMsg.ActionJump expected"),
              std::string::npos);
}

// The network system's calls and events, and the entities the creator makes.
TEST(ScriptRegistrations, NetworkAndEntityMembers) {
    engine::World world;
    engine::GameObject* root = engine::GameObject::create("Game");
    root->addComponent<Morvek::Ivrel>();
    lua::Vm vm;
    Bound bound(vm);
    vm.doString(R"(
        net = Morvek.Ivrel.inst.net
        seen = {}
        local function watch(name) net[name] = net[name] + function() seen[#seen + 1] = name end end
        for _, name in ipairs({"OnConnecting", "OnReconnecting", "OnError"}) do watch(name) end
        sent = net:Send("\1\2", 0, 2)
        launch = net:Rpc("Echo", {1, "two"}):SetTimeout(2)
        e = Morvek.EntityCreator.createEntity("NoSuchType", 42, 0, "")
    )");
    EXPECT_EQ(text(vm, "sent"), std::to_string(static_cast<int>(Morvek::API::Socket::SendResults::Faild)));
    EXPECT_EQ(text(vm, "tostring(launch):match('^Morvek.IRpcLaunch')"), "Morvek.IRpcLaunch");
    EXPECT_EQ(text(vm, "e.id .. ' ' .. e.type .. ' ' .. tostring(e.isMainRole)"), "42 NoSuchType false");
    vm.doString(
        "e.props = {hp = 3} e.onPropChange = e.onPropChange + function(n, old, new) changed = n .. old .. new end");
    EXPECT_EQ(text(vm, "e:getProp('hp')"), "3");
    EXPECT_EQ(text(vm, "#seen"), "0");
    // A manager that a script makes keeps its space alive.
    vm.doString("manager = RoundboardManager.New(Morvek.Space.New()) collectgarbage() manager:Init() manager:Update()");
    EXPECT_EQ(text(vm, "tostring(manager:GetRoundBoard(1))"), "nil");
}

}  // namespace
