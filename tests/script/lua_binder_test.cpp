// LuaBinder: the registrations run in their order, and the collector, held back while they run,
// collects again afterwards (or stays off when it was off before).
#include "script/lua_binder.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/lua/vm.h"

namespace {

double heapKb(lua::Vm& vm) { return vm.doString("return collectgarbage('count')").at(0).as<double>(); }

bool collecting(lua::Vm& vm) { return vm.doString("return collectgarbage('isrunning')").at(0).as<bool>(); }

// Registrations that keep about a megabyte, as the real ones do.
std::vector<LuaBinder::Registration> keeping(std::vector<std::string>& ran) {
    return {
        {"",
         [&ran](lua::Vm& vm) {
             ran.push_back("first");
             vm.doString("kept = {} for i = 1, 20000 do kept[i] = {name = 'member' .. i} end");
         }},
        {"Second", [&ran](lua::Vm&) { ran.push_back("second"); }},
    };
}

// The registrations are kept by the current world; the capture keeps the timing line out of the output.
class LuaBinderTest : public testing::Test {
protected:
    engine::World world;
    engine::Log::Capture log;
};

TEST_F(LuaBinderTest, AfterTheRegistrationsTheCollectorReclaimsGarbage) {
    std::vector<std::string> ran;
    LuaBinder::setRegistrations(keeping(ran));
    lua::Vm vm;
    LuaBinder::Bind(vm);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    ASSERT_TRUE(collecting(vm));
    const double kept = heapKb(vm);
    // Some thirty times the kept heap in garbage: a collector left off, or held back far too long,
    // would keep it all.
    vm.doString("for i = 1, 400000 do local t = {i, tostring(i)} end");
    EXPECT_LT(heapKb(vm), 3 * kept);
    EXPECT_EQ(vm.doString("return #kept").at(0).as<std::int64_t>(), 20000);
}

TEST_F(LuaBinderTest, ACollectorStoppedBeforeStaysStoppedAndAFailureRestartsIt) {
    {
        std::vector<std::string> ran;
        LuaBinder::setRegistrations(keeping(ran));
        lua::Vm vm;
        vm.doString("collectgarbage('stop')");
        LuaBinder::Bind(vm);
        EXPECT_FALSE(collecting(vm));
    }
    LuaBinder::setRegistrations({{"", [](lua::Vm&) { throw std::runtime_error("bad class"); }}});
    lua::Vm vm;
    EXPECT_THROW(LuaBinder::Bind(vm), std::runtime_error);
    EXPECT_TRUE(collecting(vm));
}

}  // namespace
