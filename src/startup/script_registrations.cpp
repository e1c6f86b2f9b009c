#include "startup/script_registrations.h"

#include <string>
#include <vector>

#include "audio/audio_ctrl.h"
#include "battle/model/card.h"
#include "battle/model/card_bag.h"
#include "battle/model/checkerboard.h"
#include "battle/model/main_player.h"
#include "battle/model/pigeon_component.h"
#include "battle/model/player.h"
#include "battle/model/roundboard.h"
#include "battle/model/roundboard_manager.h"
#include "battle/view/view_lua_stack.h"  // battle records as engine.ProtoMessage
#include "foundation/extension.h"
#include "foundation/http_helper.h"
#include "foundation/ios_application.h"
#include "foundation/param_component.h"
#include "foundation/tdebug.h"
#include "foundation/vantor_manager.h"
#include "foundation/vantor_singleton.h"
#include "net/gateway/belun.h"
#include "net/gateway/client_token.h"
#include "net/messages/msg_defined.h"
#include "net/messages/msg_helper.h"
#include "net/messages/msg_info.h"
#include "net/messages/raw_proto.h"
#include "net/rpc/rpc_launch.h"
#include "net/space/entity.h"
#include "net/space/entity_creator.h"
#include "net/space/frames.h"
#include "net/space/ivrel.h"
#include "net/space/lua_rpc.h"
#include "net/space/space.h"
#include "net/stream/bytes_stream.h"
#include "platform/engine/application.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/lua/class.h"
#include "platform/lua/engine_classes.h"
#include "platform/lua/engine_module.h"
#include "platform/lua/logger.h"
#include "platform/lua/tween_module.h"
#include "resources/avatar_resource.h"
#include "resources/basic_scene.h"
#include "resources/common_resource.h"
#include "resources/effect_resource.h"
#include "resources/game_scene_loader.h"
#include "resources/model_resource.h"
#include "resources/resource_loader.h"
#include "resources/resource_manager.h"
#include "resources/scene_resource.h"
#include "resources/shader_resource.h"
#include "resources/tables/board.pb.h"
#include "resources/tables/chess.pb.h"
#include "resources/ui_resource.h"
#include "script/lua_bridge.h"
#include "script/lua_profiler.h"
#include "script/lua_updator.h"
#include "startup/game.h"
#include "startup/lua_layer_mask.h"
#include "startup/lua_physics.h"
#include "ui/ui_helper_scripts.h"
#include "ui/ui_manager.h"
#include "ui/ui_scripts.h"

namespace Startup {

namespace {

// VantorSingleton<T> (and the same class under its full name, with the factory) for scripts.
template <class T>
void singletonBases(const lua::Module& global, std::string_view typeName) {
    using S = VantorSingleton<T>;
    lua::Class<S, VantorManager>(global, lua::genericName("VantorSingleton", {typeName}))
        .staticFn("create", [] { return S::create(); })
        .staticFn("terminate", [] { S::terminate(); })
        .staticReadonly("instance", [] { return S::instance(); })
        .method("init", [](S& s) { s.init(); })
        .method("unInit", [](S& s) { s.unInit(); })
        .readonly("Initialized", &S::Initialized);
    std::string factory = lua::genericName("VantorManagerFactory", {typeName});
    lua::alias<S>(global, lua::genericName("VantorSingleton", {typeName, factory}));
}

void managerBases(const lua::Module& global) {
    singletonBases<UI::UIManager>(global, "UI.UIManager");
    lua::Class<VantorManager, engine::Component>(global, "VantorManager")
        .method("init", [](VantorManager& m) { m.init(); })
        .method("unInit", [](VantorManager& m) { m.unInit(); })
        .method("onInit", [](VantorManager& m) { m.onInit(); })
        .method("onUnInit", [](VantorManager& m) { m.onUnInit(); })
        .method("load", [](VantorManager& m) { m.load(); })
        .method("unload", [](VantorManager& m) { m.unload(); })
        .readonly("canDestroy", [](VantorManager& m) { return m.canDestroy(); });
    singletonBases<GameSceneLoader>(global, "GameSceneLoader");
    singletonBases<ResourceManager>(global, "ResourceManager");
    singletonBases<Game>(global, "Game");
    singletonBases<BasicScene>(global, "BasicScene");
}

// Optional texts and byte blocks: nil (or anything else) is absent.
std::optional<std::string> textOf(const engine::Value& v) {
    if (v.is<std::string>()) return v.as<std::string>();
    return std::nullopt;
}

std::optional<engine::Bytes> bytesOf(const engine::Value& v) {
    if (v.is<engine::Bytes>()) return v.as<engine::Bytes>();
    if (v.is<std::string>()) return engine::Bytes(v.as<std::string>().begin(), v.as<std::string>().end());
    return std::nullopt;
}

// A launch lives as long as its network, which the session manager owns.
lua::Owned<Morvek::IRpcLaunch> launchOf(Morvek::IRpcLaunch& launch) {
    lua::Owned<Morvek::IRpcLaunch> o;
    o.ptr = &launch;
    if (Morvek::Ivrel* owner = Morvek::Ivrel::inst.get()) o.life = owner->lifeToken();
    return o;
}

UIResource::ScriptFunction scriptFunction(std::function<void(const engine::Value&)> f) {
    return UIResource::ScriptFunction(std::move(f));
}

void registerLoaders(const lua::Module& global) {
    using ObjectCallback = std::function<void(engine::GameObject*)>;
    lua::Class<EffectResource, ResourceLoader>(global, "EffectResource")
        .staticProperty(
            "instance", [] { return EffectResource::instance; },
            [](EffectResource* r) { EffectResource::instance = engine::Ref<EffectResource>(r); })
        .method("loadGameObject", &EffectResource::loadGameObject)
        .method("loadGameObjectAsync",
                [](EffectResource& r, const engine::Value& path, engine::Ref<engine::Transform> parent,
                   ObjectCallback cb) { r.loadGameObjectAsync(textOf(path), parent, std::move(cb)); })
        .method("FetchEffectGameObject", &EffectResource::FetchEffectGameObject)
        .method("RecyleEffectGameObject", [](EffectResource& r, std::uint32_t id, engine::Ref<engine::GameObject> o) {
            r.RecyleEffectGameObject(id, o);
        });
    lua::Class<ModelResource, ResourceLoader>(global, "ModelResource")
        .staticReadonly("instance", [] { return ModelResource::instance; })
        .method("loadGameObjectAsync", &ModelResource::loadGameObjectAsync)
        .method("loadGameObjectAsyncByID", &ModelResource::loadGameObjectAsyncByID)
        .method("loadMaterial", &ModelResource::loadMaterial)
        .method("loadAnimationAsync", &ModelResource::loadAnimationAsync);
    lua::Class<CommonResource, ResourceLoader>(global, "CommonResource")
        .staticReadonly("instance", [] { return CommonResource::instance; })
        .method("loadGameObject", &CommonResource::loadGameObject)
        .method("loadGameObjectAsync",
                [](CommonResource& r, const engine::Value& path, engine::Ref<engine::Transform> parent,
                   ObjectCallback cb) { r.loadGameObjectAsync(textOf(path), parent, std::move(cb)); })
        .method("loadCamera", &CommonResource::loadCamera);
    using Fn = std::function<void(const engine::Value&)>;
    lua::Class<UIResource, ResourceLoader>(global, "UIResource")
        .staticReadonly("instance", [] { return UIResource::instance; })
        .method("unloadPanel", &UIResource::unloadPanel)
        .method("loadPanelAsset", [](UIResource& r, const std::string& panel, const std::string& asset,
                                     Fn f) { r.loadPanelAsset(panel, asset, scriptFunction(std::move(f))); })
        .method("loadPanelSprite", [](UIResource& r, const std::string& panel, const std::string& asset,
                                      Fn f) { r.loadPanelSprite(panel, asset, scriptFunction(std::move(f))); })
        .method("loadIcon",
                [](UIResource& r, const std::string& name, Fn f) { r.loadIcon(name, scriptFunction(std::move(f))); })
        .method("loadOtherAsset", [](UIResource& r, const std::string& name,
                                     Fn f) { r.loadOtherAsset(name, scriptFunction(std::move(f))); })
        .method("setSpriteFromUrl", &UIResource::setSpriteFromUrl)
        .method("loadSprite", [](UIResource& r, const std::string& sprite) { r.loadSprite(sprite); })
        .method("LoadItemIcon", &UIResource::LoadItemIcon);
}

void registerSceneLoaders(const lua::Module& global) {
    lua::Class<ShaderResource, ResourceLoader>(global, "ShaderResource")
        .staticReadonly("instance", [] { return ShaderResource::instance; })
        .method("warmupAllShaders", &ShaderResource::warmupAllShaders)
        .method("getShader", &ShaderResource::getShader);
    lua::Class<SceneResource, ResourceLoader>(global, "SceneResource")
        .staticReadonly("instance", [] { return SceneResource::instance; })
        .property("curSceneName", &SceneResource::curSceneName)
        .method("getMiniMap", &SceneResource::getMiniMap)
        .method("getMiniMapSmall", &SceneResource::getMiniMapSmall)
        .method("loadSkyBoxPrefab", &SceneResource::loadSkyBoxPrefab)
        .method("LoadGameObjectAsync", &SceneResource::LoadGameObjectAsync);
}

}  // namespace

void registerGlobalModule(lua::Vm& vm) {
    lua::Module global(vm);
    lua::Class<AvatarResource, ResourceLoader>(global, "AvatarResource").staticReadonly("inst", [] {
        return AvatarResource::inst;
    });
    UI::registerUIHelper(vm);
    lua::registerLogger(global);
    // Absent results reach scripts as nil.
    auto opt = [](std::optional<std::string> s) { return s ? engine::Value(*s) : engine::Value(); };
    lua::Class<Extension>(global, "Extension")
        .staticFn("isNullOrEmpty", [](const std::string& s) { return Extension::isNullOrEmpty(std::string_view(s)); })
        .staticFn("isLetter", [](const std::string& s) { return Extension::isLetter(s); })
        .staticFn("firstLetterUpper", [opt](const std::string& s) { return opt(Extension::firstLetterUpper(s)); })
        .staticFn("getPanelName", [opt](const std::string& s) { return opt(Extension::getPanelName(s)); })
        .staticFn("trimAll", [opt](const std::string& s) { return opt(Extension::trimAll(s)); })
        .staticFn("toTime", [](int seconds) { return Extension::toTime(seconds); })
        .staticFn("getDirectory", [opt](const std::string& s) { return opt(Extension::getDirectory(s)); })
        .staticFn("getDirectoryName", [opt](const std::string& s) { return opt(Extension::getDirectoryName(s)); })
        .staticFn("getFileName", [opt](const std::string& s) { return opt(Extension::getFileName(s)); })
        .staticFn("getRelativePath", [opt](const std::string& s) { return opt(Extension::getRelativePath(s)); })
        .staticFn("getObsolutePath", [](const std::string& s) { return Extension::getObsolutePath(s); })
        .staticFn("isNull", [](const engine::Value& o) { return Extension::isNull(o); })
        .staticFn("getType", [opt](const std::string& s) { return opt(Extension::getType(s)); })
        .staticFn("addComponent", [](engine::Ref<engine::GameObject> go,
                                     const std::string& type) { return Extension::addComponent(go, type); })
        .staticFn("removeComponent", [](engine::Ref<engine::GameObject> go,
                                        const std::string& type) { Extension::removeComponent(go, type); })
        .staticFn("readVector2", [](Morvek::BytesStream& s) { return Extension::readVector2(s); })
        .staticFn("readVector3", [](Morvek::BytesStream& s) { return Extension::readVector3(s); })
        .staticFn("write", [](Morvek::BytesStream& s, const glm::vec2& v) { Extension::write(s, v); })
        .staticFn("write", [](Morvek::BytesStream& s, const glm::vec3& v) { Extension::write(s, v); });
    UI::registerDragListener(vm);
    UI::registerClickListener(vm);
    // The routines scripts ask for run on the loader itself.
    lua::Class<ResourceLoader, engine::Component>(global, "ResourceLoader")
        .method("getPreloadFileCount", [](ResourceLoader& l) { return l.getPreloadFileCount(); })
        .method("preloadAsync",
                [](ResourceLoader& l, std::function<void()> step) { l.startRoutine(l.preloadAsync(std::move(step))); })
        .method("load", [](ResourceLoader& l) { l.load(); })
        .method("unload", [](ResourceLoader& l, bool flag) { l.unload(flag); })
        .method("loadScene", [](ResourceLoader& l) { l.startRoutine(l.loadScene()); })
        .method("unloadScene", [](ResourceLoader& l) { l.startRoutine(l.unloadScene()); })
        .method("unloadAssetBundle", [](ResourceLoader& l, const std::string& name) { l.unloadAssetBundle(name); })
        .method("unloadAssetBundle",
                [](ResourceLoader& l, const std::string& name, bool flag) { l.unloadAssetBundle(name, flag); })
        .method("forceUnloadAssetBundle", &ResourceLoader::forceUnloadAssetBundle)
        .method("removeAllAssetbundles", [](ResourceLoader& l, bool force) { l.removeAllAssetbundles(force); })
        .method("checkFileExist", &ResourceLoader::checkFileExist)
        .method("clearCache", &ResourceLoader::clearCache)
        .method("getAssetbundle", &ResourceLoader::getAssetbundle)
        .method("getAssetbundleAsync",
                [](ResourceLoader& l, const std::string& path, ResourceLoader::BundleCallback cb) {
                    l.startRoutine(l.getAssetbundleAsync(path, std::move(cb)));
                })
        .method("loadPrefabAsync", &ResourceLoader::loadPrefabAsync)
        .method("loadPrefab", &ResourceLoader::loadPrefab)
        .method("removeDependency", [](ResourceLoader& l, const std::string& ab) { l.removeDependency(ab); })
        .method("checkDependency", [](ResourceLoader& l, const std::string& ab) { l.checkDependency(ab); })
        .method("getRoot", [](ResourceLoader& l) { return l.getRoot(); })
        .staticReadonly("WriteablePath", [] { return ResourceLoader::WriteablePath(); })
        .staticReadonly("StreamingAssetsPath", [] { return ResourceLoader::StreamingAssetsPath(); });
    registerLoaders(global);
    lua::Class<GameSceneLoader, VantorSingleton<GameSceneLoader>>(global, "GameSceneLoader")
        .staticReadonly("instance", [] { return GameSceneLoader::instance(); })
        .method("LoadScene", [](GameSceneLoader& g, const std::string& name,
                                GameSceneLoader::Callback done) { g.LoadScene(name, std::move(done)); })
        .method("UnloadScene",
                [](GameSceneLoader& g, GameSceneLoader::Callback done) { g.UnloadScene(std::move(done)); });
    registerSceneLoaders(global);
    lua::Class<ResourceManager, VantorSingleton<ResourceManager>>(global, "ResourceManager")
        .method("onInit", [](ResourceManager& r) { r.onInit(); })
        .method("onUnInit", [](ResourceManager& r) { r.onUnInit(); })
        .method("load", [](ResourceManager& r) { r.load(); })
        .method("unload", [](ResourceManager& r, bool flag) { r.unload(flag); })
        .method("preload", &ResourceManager::preload)
        .method("removeUnusedAssets", &ResourceManager::removeUnusedAssets)
        .method("removeUnusedAssetsAsync", [](ResourceManager& r) { r.startRoutine(r.removeUnusedAssetsAsync()); })
        .method("clearFileCache", &ResourceManager::clearFileCache)
        .method("unloadScene", [](ResourceManager& r) { r.startRoutine(r.unloadScene()); })
        .method("loadScene", [](ResourceManager& r) { r.startRoutine(r.loadScene()); })
        .readonly("preloadTotalCount", &ResourceManager::preloadTotalCount)
        .readonly("preloadProcessCount", &ResourceManager::preloadProcessCount);
    lua::Class<TDebug>(global, "TDebug")
        .staticFn("logDebug", [](const std::string& s) { TDebug::logDebug(s); })
        .staticFn("logInfo", [](const std::string& s) { TDebug::logInfo(s); })
        .staticFn("logWarning", [](const std::string& s) { TDebug::logWarning(s); })
        .staticFn("logError", [](const std::string& s) { TDebug::logError(s); })
        .staticFn("initTDebugMode", [](int mode) { TDebug::initTDebugMode(mode); })
        .staticProperty(
            "currentMode", [] { return TDebug::currentMode; }, [](int mode) { TDebug::currentMode = mode; });
    lua::Class<HttpHelper, engine::Component>(global, "HttpHelper")
        .staticReadonly("ins", [] { return HttpHelper::ins; })
        .method("request", [](HttpHelper& h, const std::string& url, const std::string& json, const std::string& method,
                              const engine::Value& httpMode) {
            std::optional<std::string> mode;
            if (httpMode.is<std::string>()) mode = httpMode.as<std::string>();
            h.request(url, json, method, mode);
        });
    LuaUpdator::luaRegister(global);
    lua::Class<Game, VantorSingleton<Game>>(global, "Game")
        .staticReadonly("instance", [] { return Game::instance(); })
        .method("onInit", [](Game& g) { static_cast<VantorManager&>(g).onInit(); })
        .method("onUnInit", [](Game& g) { static_cast<VantorManager&>(g).onUnInit(); })
        .method("load", [](Game& g) { static_cast<VantorManager&>(g).load(); })
        .method("reInit", &Game::reInit)
        .method("onLowMemory", &Game::onLowMemory);
    lua::Class<ParamComponent, engine::Component>(global, "ParamComponent")
        .property(
            "param", [](ParamComponent& p) { return p.param; },
            [](ParamComponent& p, const std::string& v) { p.param = v; });
    AudioCtrl::luaRegister(global);
    // GetRoundboardIndex and the RPC handler stay host-side; init takes the creation record (see
    // Morvek.Entity).
    lua::Class<Player, Morvek::Entity>(global, "Player")
        .ctor<>()
        .method("uninit", &Player::uninit)
        .method("onEnterAOI", &Player::onEnterAOI)
        .method("onLeaveAOI", &Player::onLeaveAOI)
        .method("DestroyAllCards", &Player::DestroyAllCards)
        .method("AddSlotCard", &Player::AddSlotCard)
        .method("AddBoardCard", &Player::AddBoardCard)
        .method("ToString", &Player::ToString)
        .readonly("checkboard", [](Player& p) { return p.checkboard(); })
        .readonly("cardBag", [](Player& p) { return p.cardBag(); })
        .event("OnBattleResult", &Player::OnBattleResult)
        .event("OnPickItemSuccessed", &Player::OnPickItemSuccessed);
    lua::Class<MainPlayer, Player>(global, "MainPlayer")
        .ctor<>()
        .method("onEnterAOI", &MainPlayer::onEnterAOI)
        .method("onLeaveAOI", &MainPlayer::onLeaveAOI)
        .event("OnPlaceChessFromSlotToGridFailed", &MainPlayer::OnPlaceChessFromSlotToGridFailed)
        .event("OnPlaceChessFromGridToSlotFailed", &MainPlayer::OnPlaceChessFromGridToSlotFailed)
        .event("OnMoveChessInGridFailed", &MainPlayer::OnMoveChessInGridFailed)
        .event("OnRemoveChessFromGridFailed", &MainPlayer::OnRemoveChessFromGridFailed)
        .event("OnPickItemFailed", &MainPlayer::OnPickItemFailed);
    lua::Class<Card, engine::Object>(global, "Card")
        .ctor<RecordPtr<protoMsg::ChessData>, std::uint8_t>()
        .method("Clone", &Card::Clone)
        .method("AddEquipment", &Card::AddEquipment)
        .method("Move", &Card::Move)
        .method("CastSkill", &Card::CastSkill)
        .method("AddBuff", &Card::AddBuff)
        .method("RemoveBuff", &Card::RemoveBuff)
        .method("ChangeProp", &Card::ChangeProp)
        .method("DropItem", &Card::DropItem)
        .method("BeHit", &Card::BeHit)
        .method("Dead", &Card::Dead)
        .method("Reset", &Card::Reset)
        .method("GetEquipmentCount", &Card::GetEquipmentCount)
        .readonly("props", [](Card& c) { return c.props(); })
        .readonly("buffs", [](Card& c) { return c.buffs(); })
        .readonly("equipments", [](Card& c) { return c.equipments(); })
        .readonly("baseData", [](Card& c) { return c.baseData(); })
        .readonly("chessData", [](Card& c) { return c.chessData(); })
        .readonly("dead", &Card::dead)
        .readonly("id", &Card::id)
        .readonly("configID", &Card::configID)
        .property("camp", &Card::camp, &Card::setCamp)
        .event("OnMove", &Card::OnMove)
        .event("OnCastSkill", &Card::OnCastSkill)
        .event("OnAddBuff", &Card::OnAddBuff)
        .event("OnRemoveBuff", &Card::OnRemoveBuff)
        .event("OnReset", &Card::OnReset)
        .event("OnBeHit", &Card::OnBeHit)
        .event("OnChangeProp", &Card::OnChangeProp)
        .event("OnDropItem", &Card::OnDropItem)
        .event("OnDead", &Card::OnDead);
    lua::Class<CardBag, engine::Object>(global, "CardBag")
        .ctor<>()
        .method("AddCard", &CardBag::AddCard)
        .method("DestroyAllCards", &CardBag::DestroyAllCards)
        .method("GetCard", &CardBag::GetCard)
        .method("GetCardPosition", &CardBag::GetCardPosition)
        .method("RemoveCard", &CardBag::RemoveCard)
        .method("GetCards", [](CardBag& b) { return b.GetCards(); })
        .event("OnCardAdded", &CardBag::OnCardAdded)
        .event("OnCardRemoved", &CardBag::OnCardRemoved);
    // Besides the board's members; RemoveCard by card id stays host-side.
    lua::Class<Roundboard, Checkerboard>(global, "Roundboard")
        .ctor<std::shared_ptr<Player>, std::shared_ptr<Player>, std::uint32_t>()
        .method("AddCard", [](Roundboard& r, const CardPtr& card, std::int32_t position,
                              float angle) { r.AddCard(card, position, angle); })
        .method("AddCard",
                [](Roundboard& r, std::uint32_t cardID, const RecordPtr<protoMsg::ChessData>& data, std::uint8_t camp,
                   std::uint8_t gridIdx, float angle) { r.AddCard(cardID, data, camp, gridIdx, angle); })
        .method("ClearSelfCards", &Roundboard::ClearSelfCards)
        .method("CastSkill", &Roundboard::CastSkill)
        .method("AddBuff", &Roundboard::AddBuff)
        .method("RemoveBuff", &Roundboard::RemoveBuff)
        .method("Dead", &Roundboard::Dead)
        .method("DropItem", &Roundboard::DropItem)
        .method("ChangeProp", &Roundboard::ChangeProp)
        .method("BeHit", &Roundboard::BeHit)
        .method("Destroy", &Roundboard::Destroy)
        .method("GetCardByPosition", [](Roundboard& r, std::int32_t p) { return r.GetCardByPosition(p); })
        .method("GetCardByID", [](Roundboard& r, std::uint32_t id) { return r.GetCardByID(id); })
        .method("GetCardPosition", [](Roundboard& r, std::uint32_t id) { return r.GetCardPosition(id); })
        .method("BattleResult", &Roundboard::BattleResult)
        .method("PickItemSuccessed", &Roundboard::PickItemSuccessed)
        .readonly("targetPlayer", [](Roundboard& r) { return r.targetPlayer(); })
        .readonly("selfPlayer", [](Roundboard& r) { return r.selfPlayer(); })
        .readonly("currentRound", &Roundboard::currentRound)
        .event(
            "OnCardRemoved", [](Roundboard & r) -> auto& { return r.cardRemoved(); })
        .event("OnBattleResult", &Roundboard::OnBattleResult)
        .event("OnPickItemSuccessed", &Roundboard::OnPickItemSuccessed)
        .event("OnDestroyed", &Roundboard::OnDestroyed);
    lua::Class<Checkerboard, engine::Object>(global, "Checkerboard")
        .ctor<>()
        .method("SetBoardIndex", &Checkerboard::SetBoardIndex)
        .method("DestroyAllCards", &Checkerboard::DestroyAllCards)
        .method("AddCard", &Checkerboard::AddCard)
        .method("GetCardByPosition", &Checkerboard::GetCardByPosition)
        .method("GetCardByID", &Checkerboard::GetCardByID)
        .method("GetCardPosition", &Checkerboard::GetCardPosition)
        .method("MoveCard", [](Checkerboard& b, std::int32_t src, std::int32_t dest) { b.MoveCard(src, dest); })
        .method("MoveCard", [](Checkerboard& b, std::uint32_t cardID,
                               const RecordPtr<protoMsg::ActionJump>& data) { b.MoveCard(cardID, data); })
        .method("ResetCard", &Checkerboard::ResetCard)
        .method("ClearAllCards", &Checkerboard::ClearAllCards)
        .method("ForceResetCard", &Checkerboard::ForceResetCard)
        .method("RemoveCard", [](Checkerboard& b, std::int32_t position) { return b.RemoveCard(position); })
        .method("Compose", &Checkerboard::Compose)
        .readonly("cards", [](Checkerboard& b) { return b.cards(); })
        .readonly("boardIndex", &Checkerboard::boardIndex)
        .readonly("baseData", [](Checkerboard& b) { return b.baseData(); })
        .event("OnCardAdded", &Checkerboard::OnCardAdded)
        .event(
            "OnCardRemoved", [](Checkerboard & b) -> auto& { return b.cardRemoved(); })
        .event("OnCardComposed", &Checkerboard::OnCardComposed);
    lua::Class<RoundboardManager, engine::Object>(global, "RoundboardManager")
        // The manager keeps a plain pointer to its space: one made by a script keeps the space alive.
        .staticFn("New",
                  [](const std::shared_ptr<Morvek::Space>& space) {
                      struct Held {
                          std::shared_ptr<Morvek::Space> space;
                          RoundboardManager manager;
                          explicit Held(std::shared_ptr<Morvek::Space> s) : space(std::move(s)), manager(space.get()) {}
                      };
                      auto held = std::make_shared<Held>(space);
                      return std::shared_ptr<RoundboardManager>(held, &held->manager);
                  })
        .method("Init", &RoundboardManager::Init)
        .method("Update", &RoundboardManager::Update)
        .method("Destroy", &RoundboardManager::Destroy)
        .method("Reset", &RoundboardManager::Reset)
        .method("ReinitRoundInfo", &RoundboardManager::ReinitRoundInfo)
        .method("GetRoundBoard", &RoundboardManager::GetRoundBoard)
        .event("OnSetupRound", &RoundboardManager::OnSetupRound)
        .event("OnInitCheckerboard", &RoundboardManager::OnInitCheckerboard)
        .event("OnReInitCheckboard", &RoundboardManager::OnReInitCheckboard);
    lua::Class<BasicScene, VantorSingleton<BasicScene>>(global, "BasicScene")
        .staticReadonly("instance", [] { return BasicScene::instance(); })
        .method("loadScene", [](BasicScene& b, const std::string& name,
                                BasicScene::Callback done) { b.loadScene(name, std::move(done)); })
        .method("unloadScene", [](BasicScene& b, BasicScene::Callback done) { b.unloadScene(std::move(done)); })
        .method("emptySceneContents", &BasicScene::emptySceneContents);
    lua::Class<PigeonComponent, engine::Component>(global, "PigeonComponent")
        .property("ownerEntityID", &PigeonComponent::ownerEntityID)
        .property("boardIndex", &PigeonComponent::boardIndex)
        .property("param", &PigeonComponent::param)
        .eq();
    UI::registerHideGameObject(vm);
    lua::Class<iOSApplication>(global, "iOSApplication")
        .staticFn("setHomeIndicatorState", &iOSApplication::setHomeIndicatorState)
        .staticFn("setStatusBarState", &iOSApplication::setStatusBarState);
    managerBases(global);
}

void registerDunmereModule(lua::Vm& vm) { Dunmere::LuaProfiler::luaRegister(lua::Module(vm, "Dunmere")); }

void registerMorvekModule(lua::Vm& vm) {
    using namespace Morvek;
    lua::Module m(vm, "Morvek");
    lua::Class<LuaRPC>(m, "LuaRPC")
        .staticFn("Define",
                  [](std::uint8_t serverType, const std::string& funcName, const engine::Value& argTypes) {
                      LuaRPC::Define(serverType, funcName, bytesOf(argTypes));
                  })
        .staticFn("Call", [](std::uint8_t serverType, const std::string& funcName,
                             const engine::ValueList& args) { LuaRPC::Call(serverType, funcName, &args); })
        .staticFn("Call", [](std::uint8_t serverType, const std::string& funcName) {
            LuaRPC::Call(serverType, funcName, nullptr);
        });
    // Everything but Move.
    lua::Class<BytesStream>(m, "BytesStream")
        .ctor<>()
        .ctor<int>()
        .ctor<engine::Bytes>()
        .property("Buf", &BytesStream::Buf)
        .property("Pos", &BytesStream::Pos)
        .property("Used", &BytesStream::Used)
        .property("Capacity", &BytesStream::Capacity)
        .method("ToArray",
                [](BytesStream& b) {
                    return engine::Bytes(b.Buf.begin(), b.Buf.begin() + std::min<size_t>(b.Buf.size(), b.Used));
                })
        .method("Reset", [](BytesStream& b) { b.Reset(); })
        .method("WriteBool", &BytesStream::WriteBool)
        .method("WriteByte", &BytesStream::WriteByte)
        .method("WriteInt16", &BytesStream::WriteInt16)
        .method("WriteUInt16", &BytesStream::WriteUInt16)
        .method("WriteInt32", &BytesStream::WriteInt32)
        .method("WriteUInt32", &BytesStream::WriteUInt32)
        .method("WriteInt64", &BytesStream::WriteInt64)
        .method("WriteUInt64", &BytesStream::WriteUInt64)
        .method("WriteFloat", &BytesStream::WriteFloat)
        .method("WriteDouble", &BytesStream::WriteDouble)
        .method("WriteBytes",
                [](BytesStream& b, const engine::Bytes& bytes) { b.WriteBytes(std::span<const std::uint8_t>(bytes)); })
        .method("WriteString", [](BytesStream& b, const std::string& text) { b.WriteString(std::string_view(text)); })
        .method("ReadBoolean", &BytesStream::ReadBoolean)
        .method("ReadByte", &BytesStream::ReadByte)
        .method("ReadInt16", &BytesStream::ReadInt16)
        .method("ReadUInt16", &BytesStream::ReadUInt16)
        .method("ReadInt32", &BytesStream::ReadInt32)
        .method("ReadUInt32", &BytesStream::ReadUInt32)
        .method("ReadInt64", &BytesStream::ReadInt64)
        .method("ReadUInt64", &BytesStream::ReadUInt64)
        .method("ReadFloat", &BytesStream::ReadFloat)
        .method("ReadDouble", &BytesStream::ReadDouble)
        .method("ReadBytes", [](BytesStream& b) { return b.ReadBytes(); })
        .method("ReadString", [](BytesStream& b) { return b.ReadString(); });
    // Read only: the catalogue's entries are shared with the receive thread's lookups.
    lua::Class<MsgInfo>(m, "MsgInfo")
        .readonly("Id", &MsgInfo::Id)
        .readonly("Name", &MsgInfo::Name)
        .readonly("MsgType", &MsgInfo::MsgType);
    // Lookups hand back the concrete info: scripts never see the interface.
    auto info = [](std::shared_ptr<IMsgInfo> i) { return std::dynamic_pointer_cast<MsgInfo>(std::move(i)); };
    lua::Class<MsgDefined>(m, "MsgDefined")
        .method("GetMsgByName", [info](MsgDefined& d, const std::string& n) { return info(d.GetMsgByName(n)); })
        .method("GetMsgByFullName", [info](MsgDefined& d, const std::string& n) { return info(d.GetMsgByFullName(n)); })
        .method("GetMsgById", [info](MsgDefined& d, int id) { return info(d.GetMsgById(id)); })
        .method("AddMsgDefined", &MsgDefined::AddMsgDefined);
    lua::Class<Ivrel, engine::Component>(m, "Ivrel")
        .method("login", [](Ivrel& i, const std::string& account, const std::string& passwd, const std::string& url,
                            const engine::Value& data,
                            const std::string& channel) { i.login(account, passwd, url, bytesOf(data), channel); })
        .method("logout", [](Ivrel& i) { i.logout(); })
        .method("logout", [](Ivrel& i, std::exception_ptr ex) { i.logout(ex); })
        .method("rpc", [](Ivrel& i, std::uint32_t srv, const std::string& name,
                          const engine::ValueList& args) { return i.rpc(srv, name, args); })
        .method("rpc", [](Ivrel& i, std::uint32_t srv, const std::string& name,
                          const engine::Bytes& datas) { return i.rpc(srv, name, datas); })
        .method("rpc", [](Ivrel& i, std::uint32_t srv, const std::string& name, const std::vector<ArgType>& types,
                          const engine::ValueList& args) { return i.rpc(srv, name, types, args); })
        .method("post", [](Ivrel& i, const std::string& name, const engine::Bytes& buf) { return i.post(name, buf); })
        .method("post", [](Ivrel& i, const engine::Value& o) { i.post(o); })
        .method("postToSpace", &Ivrel::postToSpace)
        .method("getSpace", &Ivrel::getSpace)
        .method("clear", &Ivrel::clear)
        .readonly("ClientToken", &Ivrel::ClientToken)
        .readonly("net", [](Ivrel& i) { return lua::Owned<Belun>(i.networkSystem.get(), &i); })
        .staticReadonly("inst", [] { return Ivrel::inst; })
        .staticFn("formatChannelName", &Ivrel::formatChannelName);
    using API::Socket::SendResults;
    // Sub-network policies are host objects with no script form.
    lua::Class<Belun, BaseBelun>(m, "Belun")
        .readonly("Token", &Belun::Token)
        .readonly("IsLoggedIn", &Belun::IsLoggedIn)
        .readonly("Ping", &Belun::Ping)
        .readonly("Focus", &Belun::Focus)
        .property("Master", &Belun::Master, &Belun::SetMaster)
        .readonly("TotalSentBytes", &Belun::TotalSentBytes)
        .readonly("TotalReceiveBytes", &Belun::TotalReceiveBytes)
        .method("Login",
                [](Belun& b, const std::string& host, const engine::Value& user, const engine::Value& pass,
                   const engine::Value& channel, const engine::Value& data) {
                    b.Login(host, textOf(user), textOf(pass), textOf(channel), bytesOf(data));
                })
        .method("Logout", [](Belun& b, std::exception_ptr ex) { return b.Logout(ex); })
        .method("Send", [](Belun& b, const engine::Value& packet) { return b.Send(packet); })
        .method("Send",
                [](Belun& b, const engine::Bytes& data, int offset, int count) { return b.Send(data, offset, count); })
        .method("Send", [](Belun& b, ChannelTypes type, const engine::Value& packet) { return b.Send(type, packet); })
        .method("Send", [](Belun& b, ChannelTypes type, const engine::Bytes& data, int offset,
                           int count) { return b.Send(type, data, offset, count); })
        .method("Rpc", [](Belun& b, const std::string& method,
                          const engine::ValueList& args) { return launchOf(b.Rpc(method, args)); })
        .method("Rpc", [](Belun& b, ChannelTypes type, const std::string& method,
                          const engine::ValueList& args) { return launchOf(b.Rpc(type, method, args)); })
        .method("Connect", &Belun::Connect)
        .method("Disconnect", &Belun::Disconnect)
        .method("Tick", &Belun::Tick)
        .event("OnLoginSuccess", &Belun::OnLoginSuccess)
        .event("OnLoginFaild", &Belun::OnLoginFaild)
        .event("OnLogout", &Belun::OnLogout)
        .event(
            "OnConnecting", [](Belun & b) -> auto& { return b.OnConnecting(); })
        .event("OnConnected", &Belun::OnConnected)
        .event("OnClosed", &Belun::OnClosed)
        .event(
            "OnReconnecting", [](Belun & b) -> auto& { return b.OnReconnecting(); })
        .event(
            "OnReconnected", [](Belun & b) -> auto& { return b.OnReconnected(); })
        .event(
            "OnPacket", [](Belun & b) -> auto& { return b.OnPacket(); })
        .event(
            "OnError", [](Belun & b) -> auto& { return b.OnError(); });
    lua::Class<RawProto>(m, "RawProto")
        .ctor<>()
        .property("name", &RawProto::name)
        .property("rawData", &RawProto::rawData);
    // Texts read nil when the reply had none.
    auto text = [](const std::optional<std::string>& t) { return t ? engine::Value(*t) : engine::Value(); };
    lua::Class<ClientToken>(m, "ClientToken")
        .ctor<>()
        .property("UID", &ClientToken::UID)
        .property(
            "Token", [text](ClientToken& t) { return text(t.Token); },
            [](ClientToken& t, const engine::Value& v) { t.Token = textOf(v); })
        .property(
            "LobbyAddr", [text](ClientToken& t) { return text(t.LobbyAddr); },
            [](ClientToken& t, const engine::Value& v) { t.LobbyAddr = textOf(v); })
        .property("Result", &ClientToken::Result)
        .property(
            "ResultMsg", [text](ClientToken& t) { return text(t.ResultMsg); },
            [](ClientToken& t, const engine::Value& v) { t.ResultMsg = textOf(v); })
        .property("HB", &ClientToken::HB);
    // A process-wide singleton: scripts reach it through static functions. reg takes a host class,
    // which scripts do not have; isRegistered answers whether a type name has one.
    lua::Class<EntityCreator>(m, "EntityCreator")
        .staticFn("isRegistered", [](const std::string& type) { return EntityCreator::inst().find(type) != nullptr; })
        .staticFn("createEntity",
                  [](const std::string& type, std::uint64_t id, int num, const engine::Value& props) {
                      return EntityCreator::inst().createEntity(type, id, num, bytesOf(props));
                  })
        .staticFn("destroyEntity", [](const std::shared_ptr<Entity>& e) { EntityCreator::inst().destroyEntity(e); });
    lua::Class<Frames, engine::Component>(m, "Frames")
        .staticReadonly("inst", [] { return Frames::inst; })
        .property(
            "isSyncClock", [](Frames& f) { return f.isSyncClock; }, [](Frames& f, bool v) { f.isSyncClock = v; })
        .method("syncClock", &Frames::syncClock)
        .method("resetSyncClock", &Frames::resetSyncClock);
    // init takes the creation record, which scripts cannot make: EntityCreator.createEntity does.
    lua::Class<Entity>(m, "Entity")
        .method("uninit", &Entity::uninit)
        .method("onEnterAOI", &Entity::onEnterAOI)
        .method("onLeaveAOI", &Entity::onLeaveAOI)
        .method("unPackProps", [](Entity& e, int num, const engine::Bytes& props) { e.unPackProps(num, props); })
        .method("updateProps",
                [](Entity& e, std::uint32_t num, const engine::Bytes& props) { e.updateProps(num, props); })
        .method("getProp", &Entity::getProp)
        .method("callRpc", &Entity::callRpc)
        .property("props", &Entity::props)
        .property("type", &Entity::type)
        .property("id", &Entity::id)
        .property("isMainRole", &Entity::isMainRole)
        .event("onPropChange", &Entity::onPropChange)
        .event("onRpcMessage", &Entity::onRpcMessage);
    // The message handlers take the gateway's own message objects, which scripts never hold.
    lua::Class<Space>(m, "Space")
        .ctor<>()
        .method("init", &Space::init)
        .method("destroy", &Space::destroy)
        .method("clear", &Space::clear)
        .method("leaveSpace", &Space::leaveSpace)
        .method("update", &Space::update)
        .method("getAllEntities", [](Space& s) { return s.getAllEntities(); })
        .method("getEntity", &Space::getEntity)
        .method("isMainRole", &Space::isMainRole)
        .method("getMainRole", &Space::getMainRole)
        .method("getMainRoleID", &Space::getMainRoleID)
        .method("getSpaceID", &Space::getSpaceID)
        .method("GetMapID", &Space::GetMapID)
        .method("getRoundboardManager",
                [](Space& s) { return RoundboardManager::of(&s); })
        .event("onMainEntityCreated", &Space::onMainEntityCreated)
        .event("onEntityEnterAOI", &Space::onEntityEnterAOI)
        .event("onEntityLeaveAOI", &Space::onEntityLeaveAOI);
    lua::Class<BaseBelun>(m, "BaseBelun").method("Dispose", [](BaseBelun& b) { b.Dispose(); });
    // What Belun.Rpc gives: one launch per network, re-armed by each Rpc.
    using Code = IRpcLaunch::Code;
    lua::Class<IRpcLaunch>(m, "IRpcLaunch")
        .method("SetStates",
                [](IRpcLaunch& l, engine::Value states) { return launchOf(l.SetStates(std::move(states))); })
        .method("SetTimeout", [](IRpcLaunch& l, float timeout) { return launchOf(l.SetTimeout(timeout)); })
        .method("Send", [](IRpcLaunch& l, std::function<void(engine::Value, engine::Value)> success,
                           std::function<void(Code, engine::Value)> faild) {
            l.Send<engine::Value>(
                [success](engine::Value r, const engine::Value& states) {
                    if (success) success(r, states);
                },
                [faild](Code c, const engine::Value& states) {
                    if (faild) faild(c, states);
                });
        });
}

void registerBindingModule(lua::Vm& vm) {
    lua::Module m(vm, "lua");
    LuaBridge::luaRegister(m);
    lua::Class<LuaLayerMask>(m, "LuaLayerMask")
        .staticFn("GetMask", &LuaLayerMask::GetMask)
        .staticFn("NameToLayer", &LuaLayerMask::NameToLayer);
    using Hit = LuaPhysics::RaycastHit;
    lua::Class<LuaPhysics>(m, "LuaPhysics")
        .staticFn("Raycast", [](glm::vec3 origin, glm::vec3 direction, float distance, std::int32_t layerMask) {
            auto hit = LuaPhysics::Raycast(origin, direction, distance, layerMask);
            return hit ? std::make_shared<Hit>(*hit) : nullptr;
        });
    LuaBridge::luaRegisterProtoRaw(m);
    lua::Class<Hit>(m.child("LuaPhysics"), "RaycastHit")
        .readonly("gameObject", [](Hit& h) { return h.gameObject.get(); })
        .readonly("transform", [](Hit& h) { return h.gameObject ? h.gameObject->transform() : nullptr; })
        .readonly("point", [](Hit& h) { return h.point; })
        .readonly("distance", [](Hit& h) { return h.distance; });
}

void registerEngineModule(lua::Vm& vm) { lua::registerEngineModule(vm); }

void registerTweenModule(lua::Vm& vm) { lua::registerTweenModule(vm); }

}  // namespace Startup
