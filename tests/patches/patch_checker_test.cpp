/*
 * Checks what PatchChecker does on being added to an object, namely dropping patches of another
 * base version and adding the other patch components, and what it offers scripts afterwards. The
 * stored version is read from engine settings, which are shared beyond a single object, so the
 * tests set and remove their keys themselves. The restart test uses the LuaProxy singleton in
 * place of the fixture's host.
 */
#include "patches/patch_checker.h"

#include <gtest/gtest.h>

#include "patches/down_loader.h"
#include "patches/file_util.h"
#include "patches/patcher.h"
#include "patches/user_default.h"
#include "patches_fixture.h"
#include "platform/engine/settings.h"
#include "script/lua_ab_loader.h"
#include "script/lua_loader.h"
#include "script/lua_proxy.h"

namespace {

using Patches::PatchChecker;
using Patches::UserDefault;

class PatchCheckerTest : public PatchesFixture {
protected:
    // Runs even if an ASSERT ended the test early, so a stored version cannot decide the outcome
    // of the next test.
    ~PatchCheckerTest() override { engine::Settings::deleteKey("quendral_version"); }
    void seedPatches() {
        writable.write("Patch/lua/lua.ab", "patched");
        writable.write("PatchStore/list.txt", "store");
    }
    bool errorLogged(const std::string& text) const {
        for (const auto& l : log.lines())
            if (l.text.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(PatchCheckerTest, PatchesOfAnotherBaseVersionAreDeleted) {
    struct Case {
        const char* stored;  // nullptr: no preference
        bool deleted;
        bool versionError;
    };
    // The base version is 2.0.0. A differing third part keeps the patches, a differing first or
    // second part deletes them. Parts compare as text, so "02" is not "2", and "2..0" counts as
    // three parts with an empty middle. With two or four parts the error is logged and nothing is
    // deleted.
    const Case cases[] = {
        {nullptr, false, false}, {"2.0.7", false, false}, {"2.1.0", true, false},   {"02.0.0", true, false},
        {"2..0", true, false},   {"2.0", false, true},    {"2.0.0.1", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        seedPatches();
        if (c.stored) engine::Settings::setString("quendral_version", c.stored);
        else engine::Settings::deleteKey("quendral_version");
        size_t before = log.lines().size();
        auto* obj = engine::GameObject::create("checker");
        // The check runs while the component is added: the results are read without stepping a
        // frame.
        obj->addComponent<PatchChecker>();
        EXPECT_EQ(!exists(w("Patch/lua/lua.ab")), c.deleted);
        EXPECT_EQ(!exists(w("PatchStore")), c.deleted);
        EXPECT_EQ(errorLogged("version error"), c.versionError);
        if (!c.stored) {
            EXPECT_EQ(log.lines().size(), before);
        }
        engine::destroyNow(obj);
        log.clear();
    }
}

TEST_F(PatchCheckerTest, CreationAddsThePatchComponentsInOrder) {
    auto* checker = host->addComponent<PatchChecker>();
    EXPECT_EQ(PatchChecker::inst.get(), checker);
    auto comps = host->components();
    // Index 1 is the checker itself and the other five follow it. The assertion also guards the
    // fixed indexes below.
    ASSERT_EQ(comps.size(), 7u);  // the transform first
    EXPECT_NE(dynamic_cast<LuaABLoader*>(comps[2]), nullptr);
    EXPECT_NE(dynamic_cast<Patches::Patcher*>(comps[3]), nullptr);
    EXPECT_NE(dynamic_cast<Patches::DownLoader*>(comps[4]), nullptr);
    EXPECT_NE(dynamic_cast<Patches::FileUtil*>(comps[5]), nullptr);
    EXPECT_NE(dynamic_cast<UserDefault*>(comps[6]), nullptr);
    EXPECT_EQ(checker->getBaseVersion(), "2.0.0");

    auto* ab = host->getComponent<LuaABLoader>();
    // A missing path is remembered too, which gives clearPathCache something to empty.
    ab->checkFileExist(w("nothing"));
    ASSERT_FALSE(ab->fileExistMemo().empty());
    checker->clearPathCache();
    EXPECT_TRUE(ab->fileExistMemo().empty());

    size_t opened = engine::Application::openedURLs().size();
    checker->openURL("");
    checker->openURL("https://example.org/notice");
    ASSERT_EQ(engine::Application::openedURLs().size(), opened + 1);
    EXPECT_EQ(engine::Application::openedURLs().back(), "https://example.org/notice");
}

TEST_F(PatchCheckerTest, RestartClosesTheVmInTheNextFrame) {
    LuaProxy* proxy = VantorSingleton<LuaProxy>::create();
    auto* checker = proxy->gameObject()->addComponent<PatchChecker>();
    proxy->gameObject()->addComponent<LuaLoader>();
    lua::Vm* old = lua::ScriptClient::mainState();
    ASSERT_NE(old, nullptr);
    // Held separately because `old` must not be used once the VM is closed, while this record
    // still tells whether it is open.
    auto life = old->life();
    checker->restartLua();
    // restartLua only requests the restart, so the VM calling it can finish; the next step closes
    // it.
    EXPECT_TRUE(life->open);
    world.step(1.0 / 30);
    EXPECT_FALSE(life->open);
    // The loader is replaced, not joined by a second one.
    EXPECT_EQ(proxy->gameObject()->getComponents<LuaLoader>().size(), 1u);
    EXPECT_NE(lua::ScriptClient::mainState(), nullptr);
    VantorSingleton<LuaProxy>::terminate();
}

TEST_F(PatchCheckerTest, UserDefaultReadsZeroesAndEmptyWhenAbsent) {
    auto* ud = host->addComponent<UserDefault>();
    EXPECT_EQ(UserDefault::inst.get(), ud);
    // Only hasKey tells an absent key from a stored 0 or empty string.
    EXPECT_FALSE(ud->hasKey("k"));
    EXPECT_EQ(ud->getInt("k"), 0);
    EXPECT_EQ(ud->getFloat("k"), 0.0f);
    EXPECT_EQ(ud->getString("k"), "");
    ud->setString("k", "v");
    EXPECT_TRUE(ud->hasKey("k"));
    EXPECT_EQ(ud->getString("k"), "v");
    engine::Settings::deleteKey("k");
}

}  // namespace
