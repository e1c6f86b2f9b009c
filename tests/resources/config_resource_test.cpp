/*
 * Checks the config loader against a small archive of JSON assets that the fixture writes before
 * it asks for the loader. The two config structs read their fields over member defaults, so a test
 * can tell a loaded object from a default one by its numbers. The tests go from a plain load by
 * path, through failing loads, to two caches, one keyed by class and one by path. The last two
 * also unload the archive and look at which cached objects come back.
 */
#include "resources/config_resource.h"

#include <gtest/gtest.h>

#include "resources/resource_fixture.h"

namespace {

struct BattleConfig : ConfigAsset {
    using ConfigAsset::ConfigAsset;
    int rounds = 3;
    std::string title = "default";
    // The current member value is the fallback for an absent key, so b.asset, which has just
    // rounds, keeps the title "default". A value of the wrong type, such as "many" for rounds,
    // makes value() throw; the broken asset relies on that.
    void readFields(const nlohmann::json& f) override {
        rounds = f.value("rounds", rounds);
        title = f.value("title", title);
    }
};
struct ShopConfig : ConfigAsset {
    using ConfigAsset::ConfigAsset;
    int slots = 5;
    void readFields(const nlohmann::json& f) override { slots = f.value("slots", slots); }
};

class ConfigResourceTest : public ResourceFixture {
protected:
    ConfigResourceTest() {
        ConfigAsset::registerClass<BattleConfig>("BattleConfig");
        ConfigAsset::registerClass<ShopConfig>("ShopConfig");
        install.archive("scriptassets.ab",
                        {{"a.asset", R"({"class":"BattleConfig","fields":{"rounds":7,"title":"from a"}})"},
                         {"b.asset", R"({"class":"BattleConfig","fields":{"rounds":9}})"},
                         {"shop.asset", R"({"class":"ShopConfig","fields":{"slots":8}})"},
                         {"broken.asset", R"({"class":"BattleConfig","fields":{"rounds":"many"}})"}});
        cfg = loader<ConfigResource>();
    }
    ConfigResource* cfg = nullptr;
};

TEST_F(ConfigResourceTest, LoadsByPathAndNamesItsArchive) {
    EXPECT_EQ(ConfigResource::instance.get(), cfg);
    EXPECT_EQ(cfg->getRoot(), "ScriptAssets");
    EXPECT_EQ(cfg->getFileABType("ScriptAssets/x/y"), FolderABType::Root);
    // The archive entry is plain a.asset, without a cfg folder, and is still found: the last part
    // of the path decides.
    auto a = cfg->loadConfig<BattleConfig>("ScriptAssets/cfg/a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->rounds, 7);
    EXPECT_EQ(a->title, "from a");
    EXPECT_EQ(cfg->loadConfig<BattleConfig>("ScriptAssets/b")->title, "default");  // member kept
}

TEST_F(ConfigResourceTest, MissingAssetGivesAFreshDefaultAndAnErrorLine) {
    // Three failures with one outcome: no such asset, a field of the wrong type, and an asset of
    // another class.
    for (const char* path : {"ScriptAssets/none", "ScriptAssets/broken", "ScriptAssets/shop"}) {
        log.clear();
        auto c = cfg->loadConfig<BattleConfig>(path);
        ASSERT_TRUE(c) << path;
        EXPECT_EQ(c->rounds, 3) << path;
        const std::string want = std::string("Load config error. path: ") + path;
        bool found = false;
        for (const auto& l : log.lines()) found |= l.level == engine::LogLevel::Error && l.text.ends_with(want);
        EXPECT_TRUE(found) << path;
    }
}

TEST_F(ConfigResourceTest, ClassCacheKeepsTheFirstPathUntilForced) {
    auto first = cfg->getConfig<BattleConfig>("ScriptAssets/a", false);
    EXPECT_EQ(first->rounds, 7);
    // The class is the key, so path b is not followed while a BattleConfig entry exists: the
    // object with 7 comes back, not one with 9.
    EXPECT_EQ(cfg->getConfig<BattleConfig>("ScriptAssets/b", false), first);
    auto forced = cfg->getConfig<BattleConfig>("ScriptAssets/b", true);
    EXPECT_EQ(forced->rounds, 9);
    // Forcing replaced the entry, so an unforced ask for a now yields the object read from b.
    EXPECT_EQ(cfg->getConfig<BattleConfig>("ScriptAssets/a", false), forced);
    EXPECT_EQ(cfg->getConfig<ShopConfig>("ScriptAssets/shop", false)->slots, 8);  // own entry

    // a missing asset's default object is cached like a loaded one
    auto fresh = cfg->getConfig<BattleConfig>("ScriptAssets/none", true);
    EXPECT_EQ(cfg->getConfig<BattleConfig>("ScriptAssets/a", false), fresh);
}

TEST_F(ConfigResourceTest, PathCache) {
    auto a = cfg->getConfigInPathCache<BattleConfig>("ScriptAssets/a");
    EXPECT_EQ(a->rounds, 7);
    EXPECT_EQ(cfg->getConfigInPathCache<BattleConfig>("ScriptAssets/a"), a);
    // the same path asked as another class: the first class's object stays, the ask gives null
    EXPECT_EQ(cfg->getConfigInPathCache<ShopConfig>("ScriptAssets/a"), nullptr);

    // unload(false) leaves the objects usable: the cached one comes back without a load
    cfg->getConfig<BattleConfig>("ScriptAssets/a", false);
    cfg->unload(false);
    // This map is emptied by the unload, yet the object is found again below, so the path cache
    // does not depend on it.
    EXPECT_TRUE(cfg->_scriptObjects.empty());
    log.clear();
    EXPECT_EQ(cfg->getConfigInPathCache<BattleConfig>("ScriptAssets/a"), a);
    EXPECT_FALSE(a->destroyed());
}

TEST_F(ConfigResourceTest, PathCacheReloadsObjectsDestroyedByUnload) {
    auto a = cfg->getConfigInPathCache<BattleConfig>("ScriptAssets/a");
    auto fresh = cfg->getConfigInPathCache<BattleConfig>("ScriptAssets/none");
    cfg->unload(true);
    EXPECT_TRUE(a->destroyed());
    auto again = cfg->getConfigInPathCache<BattleConfig>("ScriptAssets/a");
    ASSERT_TRUE(again);
    // The cache has to notice that its entry was destroyed and load the asset again instead of
    // handing out the dead object.
    EXPECT_NE(again, a);
    EXPECT_FALSE(again->destroyed());
    EXPECT_EQ(again->rounds, 7);
    // a default object was never in an archive: it survives and is kept
    EXPECT_EQ(cfg->getConfigInPathCache<BattleConfig>("ScriptAssets/none"), fresh);
}

}  // namespace
