#include "startup/script_registrations.h"

#include <string>
#include <vector>

#include "audio/audio_ctrl.h"
#include "battle/model/card.h"
#include "battle/model/card_bag.h"
#include "battle/model/checkerboard.h"
#include "battle/model/main_player.h"
#include "battle/model/player.h"
#include "battle/model/roundboard.h"
#include "battle/model/roundboard_manager.h"
#include "foundation/extension.h"
#include "foundation/http_helper.h"
#include "foundation/param_component.h"
#include "foundation/tdebug.h"
#include "net/gateway/belun.h"
#include "net/gateway/client_token.h"
#include "net/messages/msg_defined.h"
#include "net/messages/msg_info.h"
#include "net/messages/raw_proto.h"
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
#include "platform/engine/layer_mask.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/lua/class.h"
#include "platform/lua/engine_classes.h"
#include "resources/avatar_resource.h"
#include "resources/resource_loader.h"
#include "resources/basic_scene.h"
#include "resources/game_scene_loader.h"
#include "resources/resource_manager.h"
#include "script/lua_bridge.h"
#include "script/lua_profiler.h"
#include "script/lua_updator.h"
#include "startup/game.h"

namespace Startup {

namespace {

template <class T>
bool registered(lua::Vm& vm) {
    return vm.classes().find<T>() != nullptr;
}

struct LuaLayerMask {
    static int GetMask(const std::vector<std::string>& names) { return engine::LayerMask::GetMask(names); }
    static int NameToLayer(const std::string& name) { return engine::LayerMask::NameToLayer(name); }
};

}  // namespace

void registerEngineBases(lua::Vm& vm) { lua::registerEngineClasses(vm); }

void registerGlobalModule(lua::Vm& vm) {
    lua::Module global(vm);
    lua::Class<TDebug>(global, "TDebug")
        .staticFn("logDebug", [](const std::string& s) { TDebug::logDebug(s); })
        .staticFn("logInfo", [](const std::string& s) { TDebug::logInfo(s); })
        .staticFn("logWarning", [](const std::string& s) { TDebug::logWarning(s); })
        .staticFn("logError", [](const std::string& s) { TDebug::logError(s); });
    lua::Class<ResourceManager, engine::Component>(global, "ResourceManager")
        .method("preload", &ResourceManager::preload)
        .method("clearFileCache", &ResourceManager::clearFileCache)
        .method("removeUnusedAssets", &ResourceManager::removeUnusedAssets)
        .readonly("preloadTotalCount", &ResourceManager::preloadTotalCount)
        .readonly("preloadProcessCount", &ResourceManager::preloadProcessCount);
    lua::Class<VantorSingleton<ResourceManager>, engine::Component>(global, "VantorSingleton_ResourceManager")
        .staticReadonly("instance", [] { return VantorSingleton<ResourceManager>::instance(); });
    LuaUpdator::luaRegister(global);
    AudioCtrl::luaRegister(global);
    lua::Class<Game, engine::Component>(global, "Game")
        .staticReadonly("instance", [] { return Game::instance(); })
        .method("reInit", &Game::reInit)
        .method("onLowMemory", &Game::onLowMemory);
    lua::Class<ParamComponent, engine::Component>(global, "ParamComponent")
        .property("param", [](ParamComponent& p) { return p.param; }, [](ParamComponent& p, const std::string& v) { p.param = v; });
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
        .staticFn("getObsolutePath", [](const std::string& s) { return Extension::getObsolutePath(s); });
    lua::Class<HttpHelper, engine::Component>(global, "HttpHelper")
        .staticReadonly("ins", [] { return HttpHelper::ins; })
        .method("request", [](HttpHelper& h, const std::string& url, const std::string& json, const std::string& method,
                              const engine::Value& httpMode) {
            std::optional<std::string> mode;
            if (httpMode.is<std::string>()) mode = httpMode.as<std::string>();
            h.request(url, json, method, mode);
        });
    lua::Class<ResourceLoader, engine::Component>(global, "ResourceLoader")
        .method("getPreloadFileCount", [](ResourceLoader& l) { return l.getPreloadFileCount(); })
        .method("load", [](ResourceLoader& l) { l.load(); })
        .method("unload", [](ResourceLoader& l, bool flag) { l.unload(flag); })
        .method("removeDependency", [](ResourceLoader& l, const std::string& ab) { l.removeDependency(ab); })
        .method("checkDependency", [](ResourceLoader& l, const std::string& ab) { l.checkDependency(ab); })
        .method("removeAllAssetbundles", [](ResourceLoader& l, bool force) { l.removeAllAssetbundles(force); })
        .method("getRoot", [](ResourceLoader& l) { return l.getRoot(); });
    lua::Class<AvatarResource, ResourceLoader>(global, "AvatarResource")
        .staticReadonly("inst", [] { return AvatarResource::inst; });
    lua::Class<GameSceneLoader, engine::Component>(global, "GameSceneLoader")
        .staticReadonly("instance", [] { return GameSceneLoader::instance(); })
        .method("LoadScene", [](GameSceneLoader& g, const std::string& name, GameSceneLoader::Callback done) {
            g.LoadScene(name, std::move(done));
        })
        .method("UnloadScene", [](GameSceneLoader& g, GameSceneLoader::Callback done) { g.UnloadScene(std::move(done)); });
    lua::Class<BasicScene, engine::Component>(global, "BasicScene")
        .staticReadonly("instance", [] { return BasicScene::instance(); })
        .method("loadScene", [](BasicScene& b, const std::string& name, BasicScene::Callback done) {
            b.loadScene(name, std::move(done));
        })
        .method("unloadScene", [](BasicScene& b, BasicScene::Callback done) { b.unloadScene(std::move(done)); })
        .method("emptySceneContents", &BasicScene::emptySceneContents);
}

void registerDunmereModule(lua::Vm& vm) { Dunmere::LuaProfiler::luaRegister(lua::Module(vm, "Dunmere")); }

void registerMorvekModule(lua::Vm& vm) {
    using namespace Morvek;
    lua::Module m(vm, "Morvek");
    lua::Class<LuaRPC>(m, "LuaRPC")
        .staticFn("Define", [](std::uint8_t serverType, const std::string& funcName, const engine::Value& argTypes) {
            std::optional<engine::Bytes> types;
            if (argTypes.is<engine::Bytes>()) types = argTypes.as<engine::Bytes>();
            else if (argTypes.is<std::string>()) types = engine::Bytes(argTypes.as<std::string>().begin(), argTypes.as<std::string>().end());
            LuaRPC::Define(serverType, funcName, types);
        })
        .staticFn("Call", [](std::uint8_t serverType, const std::string& funcName, const engine::ValueList& args) {
            LuaRPC::Call(serverType, funcName, &args);
        })
        .staticFn("Call", [](std::uint8_t serverType, const std::string& funcName) {
            LuaRPC::Call(serverType, funcName, nullptr);
        });
    // Everything but Move.
    lua::Class<BytesStream>(m, "BytesStream")
        .ctor<>()
        .ctor<int>()
        .ctor<engine::Bytes>()
        .readonly("Used", [](BytesStream& b) { return b.Used; })
        .readonly("Pos", [](BytesStream& b) { return b.Pos; })
        .method("ToArray", [](BytesStream& b) {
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
        .method("WriteBytes", [](BytesStream& b, const engine::Bytes& bytes) { b.WriteBytes(std::span<const std::uint8_t>(bytes)); })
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
    lua::Class<RawProto>(m, "RawProto")
        .readonly("name", [](RawProto& r) { return r.name; })
        .readonly("rawData", [](RawProto& r) { return r.rawData; });
    lua::Class<Entity>(m, "Entity")
        .readonly("id", [](Entity& e) { return e.id; })
        .readonly("type", [](Entity& e) { return e.type; })
        .method("getProp", &Entity::getProp);
    lua::Class<Space>(m, "Space")
        .method("getEntity", &Space::getEntity)
        .method("isMainRole", &Space::isMainRole)
        .method("getMainRole", &Space::getMainRole)
        .method("getMainRoleID", &Space::getMainRoleID)
        .method("getSpaceID", &Space::getSpaceID)
        .method("GetMapID", &Space::GetMapID)
        .method("getRoundboardManager", [](Space& s) { return std::dynamic_pointer_cast<RoundboardManager>(s.getRoundboardManager()); })
        .event("onMainEntityCreated", &Space::onMainEntityCreated)
        .event("onEntityEnterAOI", &Space::onEntityEnterAOI)
        .event("onEntityLeaveAOI", &Space::onEntityLeaveAOI);
    lua::Class<Ivrel, engine::Component>(m, "Ivrel")
        .method("login", [](Ivrel& i, const std::string& account, const std::string& passwd, const std::string& url,
                            const engine::Value& data, const std::string& channel) {
            std::optional<engine::Bytes> bytes;
            if (data.is<engine::Bytes>()) bytes = data.as<engine::Bytes>();
            else if (data.is<std::string>()) bytes = engine::Bytes(data.as<std::string>().begin(), data.as<std::string>().end());
            i.login(account, passwd, url, bytes, channel);
        })
        .method("logout", [](Ivrel& i) { i.logout(); })
        .method("rpc", [](Ivrel& i, std::uint32_t srv, const std::string& name, const engine::ValueList& args) {
            return i.rpc(srv, name, args);
        })
        .method("rpc", [](Ivrel& i, std::uint32_t srv, const std::string& name, const engine::Bytes& datas) {
            return i.rpc(srv, name, datas);
        })
        .method("post", [](Ivrel& i, const std::string& name, const engine::Bytes& buf) { return i.post(name, buf); })
        .method("getSpace", &Ivrel::getSpace)
        .readonly("net", [](Ivrel& i) { return lua::Owned<Belun>(i.networkSystem.get(), &i); })
        .staticReadonly("inst", [] { return Ivrel::inst; });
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
    lua::Class<ClientToken>(m, "ClientToken")
        .readonly("UID", [](ClientToken& t) { return t.UID; })
        .readonly("Token", [](ClientToken& t) { return t.Token.value_or(""); })
        .readonly("LobbyAddr", [](ClientToken& t) { return t.LobbyAddr.value_or(""); })
        .readonly("Result", [](ClientToken& t) { return t.Result; })
        .readonly("ResultMsg", [](ClientToken& t) { return t.ResultMsg.value_or(""); })
        .readonly("HB", [](ClientToken& t) { return t.HB; });
    lua::Class<BaseBelun>(m, "BaseBelun").method("Dispose", [](BaseBelun& b) { b.Dispose(); });
    lua::Class<Belun, BaseBelun>(m, "Belun")
        .readonly("Token", &Belun::Token)
        .readonly("IsLoggedIn", &Belun::IsLoggedIn)
        .readonly("Ping", &Belun::Ping)
        .readonly("Focus", &Belun::Focus)
        .property("Master", &Belun::Master, &Belun::SetMaster)
        .readonly("TotalSentBytes", &Belun::TotalSentBytes)
        .readonly("TotalReceiveBytes", &Belun::TotalReceiveBytes)
        .event("OnLoginSuccess", &Belun::OnLoginSuccess)
        .event("OnLoginFaild", &Belun::OnLoginFaild)
        .event("OnLogout", &Belun::OnLogout)
        .event("OnConnected", &Belun::OnConnected)
        .event("OnClosed", &Belun::OnClosed)
        .event("OnReconnected", [](Belun& b) -> auto& { return b.OnReconnected(); })
        .event("OnPacket", [](Belun& b) -> auto& { return b.OnPacket(); });
    // A process-wide singleton: scripts reach it through static functions.
    lua::Class<EntityCreator>(m, "EntityCreator")
        .staticFn("isRegistered", [](const std::string& type) { return EntityCreator::inst().find(type) != nullptr; })
        .staticFn("destroyEntity", [](const std::shared_ptr<Entity>& e) { EntityCreator::inst().destroyEntity(e); });
    lua::Class<Frames, engine::Component>(m, "Frames")
        .staticReadonly("inst", [] { return Frames::inst; })
        .property("isSyncClock", [](Frames& f) { return f.isSyncClock; }, [](Frames& f, bool v) { f.isSyncClock = v; })
        .method("syncClock", &Frames::syncClock)
        .method("resetSyncClock", &Frames::resetSyncClock);
}

void registerBattleModel(lua::Vm& vm) {
    lua::Module global(vm);
    lua::Class<Card, engine::Object>(global, "Card")
        .readonly("id", &Card::id)
        .readonly("configID", &Card::configID)
        .property("camp", &Card::camp, &Card::setCamp)
        .readonly("dead", &Card::dead)
        .readonly("buffs", [](Card& c) { return c.buffs(); })
        .readonly("equipments", [](Card& c) { return c.equipments(); })
        .method("GetEquipmentCount", &Card::GetEquipmentCount)
        .method("GetProp", [](Card& c, std::int32_t type) {
            auto it = c.props().find(type);
            return it == c.props().end() ? std::int64_t{0} : it->second;
        })
        .event("OnReset", &Card::OnReset)
        .event("OnDead", &Card::OnDead);
    lua::Class<CardBag, engine::Object>(global, "CardBag")
        .method("GetCard", &CardBag::GetCard)
        .method("GetCardPosition", &CardBag::GetCardPosition)
        .event("OnCardAdded", &CardBag::OnCardAdded)
        .event("OnCardRemoved", &CardBag::OnCardRemoved);
    lua::Class<Checkerboard, engine::Object>(global, "Checkerboard")
        .readonly("boardIndex", &Checkerboard::boardIndex)
        .method("GetCardByPosition", &Checkerboard::GetCardByPosition)
        .method("GetCardByID", &Checkerboard::GetCardByID)
        .method("GetCardPosition", &Checkerboard::GetCardPosition)
        .event("OnCardAdded", &Checkerboard::OnCardAdded)
        .event("OnCardComposed", &Checkerboard::OnCardComposed)
        .event("OnCardRemoved", [](Checkerboard& b) -> auto& { return b.cardRemoved(); });
    lua::Class<Player, Morvek::Entity>(global, "Player")
        .readonly("checkboard", [](Player& p) { return p.checkboard(); })
        .readonly("cardBag", [](Player& p) { return p.cardBag(); })
        .method("GetRoundboardIndex", &Player::GetRoundboardIndex)
        .event("OnBattleResult", &Player::OnBattleResult)
        .event("OnPickItemSuccessed", &Player::OnPickItemSuccessed);
    lua::Class<MainPlayer, Player>(global, "MainPlayer")
        .event("OnPlaceChessFromSlotToGridFailed", &MainPlayer::OnPlaceChessFromSlotToGridFailed)
        .event("OnPlaceChessFromGridToSlotFailed", &MainPlayer::OnPlaceChessFromGridToSlotFailed)
        .event("OnMoveChessInGridFailed", &MainPlayer::OnMoveChessInGridFailed)
        .event("OnRemoveChessFromGridFailed", &MainPlayer::OnRemoveChessFromGridFailed)
        .event("OnPickItemFailed", &MainPlayer::OnPickItemFailed);
    lua::Class<Roundboard, Checkerboard>(global, "Roundboard")
        .readonly("currentRound", &Roundboard::currentRound)
        .readonly("selfPlayer", [](Roundboard& r) { return r.selfPlayer(); })
        .readonly("targetPlayer", [](Roundboard& r) { return r.targetPlayer(); })
        .event("OnBattleResult", &Roundboard::OnBattleResult)
        .event("OnPickItemSuccessed", &Roundboard::OnPickItemSuccessed)
        .event("OnDestroyed", &Roundboard::OnDestroyed);
    lua::Class<RoundboardManager, engine::Object>(global, "RoundboardManager")
        .readonly("currentRound", &RoundboardManager::currentRound)
        .readonly("currentRoundState", &RoundboardManager::currentRoundState)
        .method("GetRoundBoard", &RoundboardManager::GetRoundBoard)
        .event("OnSetupRound", &RoundboardManager::OnSetupRound)
        .event("OnInitCheckerboard", &RoundboardManager::OnInitCheckerboard)
        .event("OnReInitCheckboard", &RoundboardManager::OnReInitCheckboard);
}

void registerBindingModule(lua::Vm& vm) {
    lua::Module m(vm, "Binding");
    LuaBridge::luaRegister(m);
    lua::Class<LuaLayerMask>(m, "LuaLayerMask")
        .staticFn("GetMask", &LuaLayerMask::GetMask)
        .staticFn("NameToLayer", &LuaLayerMask::NameToLayer);
}

void registerEngineModule(lua::Vm& vm) {
    lua::Module eng(vm, "engine");
    struct Application {};
    lua::Class<Application>(eng, "Application")
        .staticReadonly("platform", [] { return engine::Application::platform(); })
        .staticReadonly("isPlaying", [] { return engine::Application::isPlaying(); })
        .staticReadonly("persistentDataPath", [] { return engine::Application::writablePath(); })
        .staticReadonly("streamingAssetsPath", [] { return engine::Application::installPath(); })
        .staticFn("OpenURL", [](const std::string& url) { engine::Application::openURL(url); })
        .staticFn("Quit", [] { engine::Application::quit(); });
    struct Screen {};
    lua::Class<Screen>(eng, "Screen")
        .staticReadonly("width", [] { return engine::Application::screenWidth(); })
        .staticReadonly("height", [] { return engine::Application::screenHeight(); });
    struct SystemInfo {};
    lua::Class<SystemInfo>(eng, "SystemInfo")
        .staticReadonly("systemMemorySize", [] { return engine::Application::systemMemorySize(); });
    struct Time {};
    lua::Class<Time>(eng, "Time")
        .staticReadonly("time", [] { return engine::Time::time(); })
        .staticReadonly("deltaTime", [] { return engine::Time::deltaTime(); })
        .staticReadonly("unscaledDeltaTime", [] { return engine::Time::unscaledDeltaTime(); })
        .staticReadonly("realtimeSinceStartup", [] { return engine::Time::realtimeSinceStartup(); })
        .staticReadonly("frameCount", [] { return engine::Time::frameCount(); })
        .staticProperty("timeScale", [] { return engine::Time::timeScale(); },
                        [](float s) { engine::Time::setTimeScale(s); });
}

void registerSystemModule(lua::Vm& vm) {
    lua::Module sys(vm, "System");
    lua::delegate<void()>(sys, "Action");
    lua::delegate<bool(int)>(sys, "Predicate_int");
    lua::delegate<void(int)>(sys, "Action_int");
    lua::delegate<int(int, int)>(sys, "Comparison_int");
    lua::delegate<bool()>(sys, "Func_bool");
    lua::delegate<void(std::uint32_t)>(sys, "Action_uint");
    lua::delegate<void(std::uint8_t)>(sys, "Action_byte");
    lua::delegate<void(std::uint8_t, std::uint8_t)>(sys, "Action_byte_byte");
    lua::delegate<void(std::uint64_t, std::uint64_t)>(sys, "Action_ulong_ulong");
    lua::delegate<void(std::uint32_t, std::uint32_t)>(sys, "Action_uint_uint");
    lua::delegate<void(int, float, float, int)>(sys, "Action_int_float_float_int");
}

}  // namespace Startup
