// Start-up's registrations: every module's classes resolve after a bind, and the sample content
// starts its scripts.
#include "startup/script_host.h"

#include <gtest/gtest.h>

#include "battle/model/card_bag.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/lua/ref.h"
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
          "Morvek.BytesStream", "Morvek.RawProto", "Morvek.Entity", "Morvek.MsgInfo", "Morvek.MsgDefined",
          "Morvek.ClientToken", "Morvek.BaseBelun", "Morvek.Belun", "Morvek.EntityCreator", "Morvek.Frames",
          "ParamComponent", "Extension", "HttpHelper", "ResourceLoader", "AvatarResource", "Game",
          "GameSceneLoader", "BasicScene", "Card", "CardBag", "Checkerboard", "Roundboard", "Player", "MainPlayer", "RoundboardManager"}) {
        EXPECT_EQ(vm.doString(std::string("return type(") + name + ")").at(0).toString(), "table") << name;
    }
    // A script-made stream takes bytes the host reads back.
    EXPECT_EQ(vm.doString("local s = Morvek.BytesStream.New() s:WriteBytes('\\1\\2') return #s:ToArray()").at(0).toString(), "4");
    EXPECT_EQ(vm.doString("return tostring(Morvek.EntityCreator.isRegistered('NoSuchEntity'))").at(0).toString(), "false");
    EXPECT_EQ(vm.doString("return tostring(Morvek.Frames.inst == nil)").at(0).toString(), "true");
    // Absent results arrive as nil, present ones as strings.
    EXPECT_EQ(vm.doString("return tostring(Extension.firstLetterUpper('')) .. Extension.firstLetterUpper('abc')").at(0).toString(),
              "nilAbc");
    bool costLogged = false;
    for (const auto& l : log.lines()) costLogged |= l.text.rfind("Register lua type cost time: ", 0) == 0;
    EXPECT_TRUE(costLogged);
}

// Scripts subscribe to the battle model's events and see what the host fires.
TEST(ScriptRegistrations, BattleModelEventsReachScripts) {
    engine::World world;
    lua::Vm vm;
    LuaBinder::setRegistrations(Startup::scriptRegistrations());
    LuaBinder::Bind(vm);
    LuaBinder::setRegistrations({});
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

}  // namespace
