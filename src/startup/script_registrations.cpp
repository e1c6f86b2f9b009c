/*
 * Groups the class registrations by script module. Each function here opens or passes on one
 * module and calls the registration functions of its classes, which live with their areas; the
 * table in script_host.cpp decides when each group runs. A class missing from these lists is not
 * registered by them, even if its registration function exists.
 */
#include "startup/script_registrations.h"

#include "audio/audio_ctrl.h"
#include "platform/lua/class.h"
#include "platform/lua/engine_module.h"
#include "platform/lua/logger.h"
#include "platform/lua/tween_module.h"
#include "script/lua_bridge.h"
#include "script/lua_profiler.h"
#include "script/lua_updator.h"
#include "startup/scripts/scripts.h"
#include "ui/ui_helper_scripts.h"
#include "ui/ui_scripts.h"

namespace Startup {

using namespace scripts;

// The functions from UI take the Vm and not the module, so where their names end up is decided on
// their side. The others write into the module opened here.
void registerGlobalModule(lua::Vm& vm) {
    lua::Module global(vm);
    registerAvatarResource(global);
    UI::registerUIHelper(vm);
    lua::registerLogger(global);
    registerExtension(global);
    UI::registerDragListener(vm);
    UI::registerClickListener(vm);
    registerResourceLoader(global);
    registerEffectResource(global);
    registerModelResource(global);
    registerCommonResource(global);
    registerUIResource(global);
    registerGameSceneLoader(global);
    registerShaderResource(global);
    registerSceneResource(global);
    registerResourceManager(global);
    registerTDebug(global);
    registerHttpHelper(global);
    LuaUpdator::luaRegister(global);
    registerGame(global);
    registerParamComponent(global);
    AudioCtrl::luaRegister(global);
    // Derived classes may stand before their bases: Player and MainPlayer need Entity from the
    // Morvek module, and Roundboard is registered ahead of its base Checkerboard.
    registerPlayer(global);
    registerMainPlayer(global);
    registerCard(global);
    registerCardBag(global);
    registerRoundboard(global);
    registerCheckerboard(global);
    registerRoundboardManager(global);
    registerBasicScene(global);
    registerPigeonComponent(global);
    UI::registerHideGameObject(vm);
    registerIOSApplication(global);
    // Adds the VantorManager class and the singleton bases of five managers, among them Game and
    // ResourceManager, whose own classes are registered above.
    registerManagerBases(global);
}

void registerDunmereModule(lua::Vm& vm) { Dunmere::LuaProfiler::luaRegister(lua::Module(vm, "Dunmere")); }

// All registrations share one module object, so their classes land under the same Morvek name.
// Belun again comes before its base BaseBelun.
void registerMorvekModule(lua::Vm& vm) {
    lua::Module m(vm, "Morvek");
    registerLuaRPC(m);
    registerBytesStream(m);
    registerMsgInfo(m);
    registerMsgDefined(m);
    registerIvrel(m);
    registerBelun(m);
    registerRawProto(m);
    registerClientToken(m);
    registerEntityCreator(m);
    registerFrames(m);
    registerEntity(m);
    registerSpace(m);
    registerBaseBelun(m);
    registerIRpcLaunch(m);
}

void registerBindingModule(lua::Vm& vm) {
    lua::Module m(vm, "lua");
    LuaBridge::luaRegister(m);
    registerLuaLayerMask(m);
    registerLuaPhysics(m);
    // LuaBridge registers in two steps, with the layer mask and physics helpers between them.
    LuaBridge::luaRegisterProtoRaw(m);
    registerRaycastHit(m);
}

void registerEngineModule(lua::Vm& vm) { lua::registerEngineModule(vm); }

void registerTweenModule(lua::Vm& vm) { lua::registerTweenModule(vm); }

}  // namespace Startup
