// Start-up's registrations: every module's classes resolve after a bind, and the sample content
// starts its scripts.
#include "startup/script_host.h"

#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/lua/vm.h"

namespace {

TEST(ScriptRegistrations, EveryModuleResolvesItsClasses) {
    engine::World world;
    lua::Vm vm;
    LuaBinder::setRegistrations(Startup::scriptRegistrations());
    engine::Log::Capture log;
    LuaBinder::Bind(vm);
    LuaBinder::setRegistrations({});
    for (const char* name :
         {"engine.GameObject", "engine.Component", "engine.Transform", "engine.Application", "engine.Time",
          "TDebug", "ResourceManager", "VantorSingleton_ResourceManager", "LuaUpdator", "AudioCtrl",
          "Dunmere.LuaProfiler", "Binding.LuaBridge", "Binding.LuaProtoRaw", "Binding.LuaLayerMask",
          "UI.UIManager", "UI.Component.PressButton", "Patches.PatchChecker", "Patches.Patcher",
          "Patches.DownLoader", "Patches.UserDefault", "Patches.FileUtil", "Patches.MD5Code",
          "GameSceneView.CameraCtrl", "System.Action", "Morvek.Space", "Morvek.Ivrel", "Morvek.LuaRPC",
          "Morvek.BytesStream", "Morvek.RawProto", "Morvek.Entity"}) {
        EXPECT_EQ(vm.doString(std::string("return type(") + name + ")").at(0).toString(), "table") << name;
    }
    // A script-made stream takes bytes the host reads back.
    EXPECT_EQ(vm.doString("local s = Morvek.BytesStream.New() s:WriteBytes('\\1\\2') return #s:ToArray()").at(0).toString(), "4");
    bool costLogged = false;
    for (const auto& l : log.lines()) costLogged |= l.text.rfind("Register lua type cost time: ", 0) == 0;
    EXPECT_TRUE(costLogged);
}

}  // namespace
