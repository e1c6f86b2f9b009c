// The interface loader: the preload list, panels, icons, shared assets and atlas lookups.
#include "resources/ui_resource.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/errors.h"
#include "resource_fixture.h"
#include "resources/magic_number_util.h"

namespace {

using engine::ui::Sprite;
using Material = engine::assets::Material;

// Lowest byte first, whatever the byte order of the machine: le32(2) gives 02 00 00 00. The braces
// build the string from a list of chars, so its zero bytes are kept.
std::string le32(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }

// Puts the length in front, seven bits a byte with the low bits first, and sets the high bit while
// more bytes follow. A length of 200 gives C8 (0x48 with the high bit) and then 01; an empty
// string gives a single 00.
std::string prefixed(const std::string& s) {
    std::string out;
    for (uint32_t n = uint32_t(s.size());; n >>= 7) {
        out += char((n & 0x7F) | (n >= 0x80 ? 0x80 : 0));
        if (n < 0x80) break;
    }
    return out + s;
}

// The count comes from the entries, so a list built here is consistent. The damaged lists below
// are put together by hand for that reason.
std::string list(const std::vector<std::string>& entries) {
    std::string out = "UICM" + le32(1) + le32(uint32_t(entries.size()));
    for (const auto& e : entries) out += prefixed(e);
    return out;
}

// The texture's name is the part the tests vary: it shows which atlas a sprite came from, and an
// "_Alpha" ending marks an alpha texture.
std::string sprite(const std::string& texture) {
    return R"({"texture":{"name":")" + texture + R"(","width":64,"height":64},"rect":[0,0,8,8]})";
}

// The explicit length 24 keeps the zero bytes. They are the 8-byte signature, the chunk length and
// type, then width 16 and height 8; no pixel data follows.
std::string png() { return std::string("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x00\x10\x00\x00\x00\x08", 24); }

class UIResourceTest : public ResourceFixture {
protected:
    UIResourceTest() { ui = loader<UIResource>(); }

    // Writes only the archive on disk. A loader that has already opened the list must drop its
    // archives first, or it goes on reading the old one.
    void config(const std::string& bytes) { install.archive("ui/common/commonconfig.ab", {{"config.bytes", bytes}}); }

    int preload() {
        int steps = 0;
        // Must come first: reading the count fills preloadPaths, the list the preload goes
        // through.
        ui->getPreloadFileCount();
        auto h = ui->startRoutine(ui->preloadAsync([&] { ++steps; }));
        // At most 50 frames, so a preload that hangs fails the check below. The callback refers to
        // the local steps, so the routine has to be over before the return.
        for (int i = 0; i < 50 && !h.done(); ++i) frames(1);
        EXPECT_TRUE(h.done());
        return steps;
    }

    // Two common atlases; "Glow" lies on an alpha texture only.
    void atlases() {
        // Hero lies in both atlases, spelled differently and on textures named a and b, so a test
        // can tell which atlas answered. Sword lies in b alone.
        install.archive("ui/common/atlas/a.ab",
                        {{"a.mat", ""}, {"Hero.sprite", sprite("a")}, {"Glow.sprite", sprite("a_Alpha")}});
        install.archive("ui/common/atlas/b.ab",
                        {{"b.mat", ""}, {"hero.sprite", sprite("b")}, {"Sword.sprite", sprite("b")}});
        // The order of the list counts: with nothing built yet, a is tried before b.
        config(list({"common/atlas/a.ab", "common/atlas/b.ab"}));
        preload();
    }

    // The number of calls tells "not answered yet" from "answered with nothing", since a lookup
    // that fails also calls back, with two null pointers.
    struct Answer {
        int calls = 0;
        std::shared_ptr<Sprite> sprite;
        std::shared_ptr<Material> material;
    };
    // The callback refers to the Answer it was given, which therefore has to live until the
    // callback has run.
    UIResource::SpriteCallback into(Answer& a) {
        return [&a](std::shared_ptr<Sprite> s, std::shared_ptr<Material> m) {
            ++a.calls;
            a.sprite = std::move(s);
            a.material = std::move(m);
        };
    }
    Answer lookUp(const std::string& atlas, const std::string& name) {
        Answer a;
        RecorderSprite r{name, atlas};
        ui->loadSprite(&r, into(a));
        // Waits for the callback, because both the record and the answer are locals of this
        // method. If none comes within 30 frames, calls stays 0 and the caller's check fails.
        for (int i = 0; i < 30 && a.calls == 0; ++i) frames(1);
        return a;
    }

    UIResource* ui = nullptr;
};

// ---- preload list ----

TEST(MagicNumberUtil, TagsAndPrefix) {
    // The letters UICM are the bytes 55 49 43 4D, which read as a little-endian number give
    // 0x4D434955.
    static_assert(MagicNumberUtil::generateUICommonConfig() == 0x4D434955);
    static_assert(MagicNumberUtil::generateSceneConfig() == 0x53504D58);
    // The first argument lands in the lowest byte. FF and 80 are negative where char is signed, so
    // each has to be cut to eight bits before it is shifted, or its sign would fill the bytes
    // above.
    static_assert(MagicNumberUtil::generate('\xff', 0, 0, '\x80') == 0x800000FFu);
    EXPECT_STREQ(BaseConfig::AssetBundleNamePrefix, "Assets/RawResources/");
}

TEST_F(UIResourceTest, PreloadListGoldenBytes) {
    // The prefixes 14 and 0F are the lengths 20 and 15. They stand in literals of their own
    // because the c of "common" is a hex digit and would otherwise become part of the escape.
    const std::string golden = std::string("\x55\x49\x43\x4D\x01\x00\x00\x00\x02\x00\x00\x00", 12) +
                               "\x14"
                               "common/atlas/main.ab" +
                               "\x0F"
                               "common/other.ab";
    EXPECT_EQ(golden, list({"common/atlas/main.ab", "common/other.ab"}));  // the test writer agrees
    config(golden);
    EXPECT_EQ(ui->getPreloadFileCount(), 2);
    // The entries are stored without the "ui/" folder, which the loader puts in front.
    EXPECT_EQ(ui->preloadPaths, (std::vector<std::string>{"ui/common/atlas/main.ab", "ui/common/other.ab"}));
    EXPECT_EQ(ui->getPreloadFileCount(), 2);  // read afresh, same paths
    EXPECT_EQ(ui->preloadPaths.size(), 2u);

    // An entry of 200 bytes carries the prefix C8 01.
    std::string longName(200, 'x');
    EXPECT_EQ(prefixed(longName).substr(0, 2), "\xC8\x01");
    ui->removeAllAssetbundles(false);  // the list archive stays cached otherwise
    // With a count of 1, reading stops after the first entry, so the bytes behind it do no harm.
    config("UICM" + le32(1) + le32(1) + "\xC8\x01" + longName + "ignored trailing bytes");
    EXPECT_EQ(ui->getPreloadFileCount(), 1);
    EXPECT_EQ(ui->preloadPaths[0], "ui/" + longName);
}

TEST_F(UIResourceTest, PreloadListFailuresGiveAnEmptyListAndTheirLine) {
    // The count is signed: 0xFFFFFFFF is -1 and gives an empty list without a line, as 0 does,
    // while 0x7FFFFFFF is positive and runs out of data after one entry. The prefix FF FF FF FF 0F
    // decodes to 0xFFFFFFFF, which is more than an int32 holds.
    struct Case {
        const char* what;
        std::string bytes;
        const char* line;  // "" for none
    } cases[] = {
        {"big-endian tag", "MCIU" + le32(1) + le32(0), "UI commonconfig.ab MagicNumber 不匹配"},
        {"version 2", "UICM" + le32(2) + le32(0), "UI commonconfig.ab 版本 不匹配"},
        {"count 0", "UICM" + le32(1) + le32(0), ""},
        {"negative count", "UICM" + le32(1) + le32(0xFFFFFFFF) + prefixed("a.ab"), ""},
        {"ends inside the tag", "UIC", "config.bytes damaged"},
        {"ends before the count", "UICM" + le32(1), "config.bytes damaged"},
        {"fewer entries than counted", "UICM" + le32(1) + le32(2) + prefixed("common/a.ab"), "config.bytes damaged"},
        {"string longer than the data",
         "UICM" + le32(1) + le32(1) +
             "\x10"
             "abc",
         "config.bytes damaged"},
        {"length prefix of six bytes",
         "UICM" + le32(1) + le32(1) +
             "\xFF\xFF\xFF\xFF\xFF\x01"
             "abc",
         "config.bytes damaged"},
        {"length past int32",
         "UICM" + le32(1) + le32(1) +
             "\xFF\xFF\xFF\xFF\x0F"
             "abc",
         "config.bytes damaged"},
        {"ends inside a length prefix", "UICM" + le32(1) + le32(1) + "\x80", "config.bytes damaged"},
        {"huge count", "UICM" + le32(1) + le32(0x7FFFFFFF) + prefixed("a.ab"), "config.bytes damaged"},
    };
    for (const auto& c : cases) {
        // Each case starts from a list that reads well, so the empty result afterwards shows that
        // the old path was dropped and not merely that none was added.
        config(list({"common/old.ab"}));
        ASSERT_EQ(ui->getPreloadFileCount(), 1);
        ui->removeAllAssetbundles(false);
        config(c.bytes);
        log.clear();
        EXPECT_EQ(ui->getPreloadFileCount(), 0) << c.what;
        EXPECT_TRUE(ui->preloadPaths.empty()) << c.what;
        // An empty expected line means that nothing at all may be logged.
        if (*c.line) {
            EXPECT_TRUE(log.contains(c.line)) << c.what;
        } else {
            EXPECT_TRUE(log.texts().empty()) << c.what;
        }
        ui->removeAllAssetbundles(false);
    }
}

TEST_F(UIResourceTest, MissingListArchiveOrAsset) {
    // Two failures with a line each: first there is no archive, then there is one that lacks
    // config.bytes.
    EXPECT_EQ(ui->getPreloadFileCount(), 0);
    EXPECT_TRUE(log.contains("commonconfig.ab is null"));
    ui->removeAllAssetbundles(false);
    install.archive("ui/common/commonconfig.ab", {{"other.bytes", "x"}});
    EXPECT_EQ(ui->getPreloadFileCount(), 0);
    EXPECT_TRUE(log.contains("UI commonconfig.ab config.bytes is null"));
}

TEST_F(UIResourceTest, PreloadOpensEveryListedArchiveAndCollectsCommonAtlases) {
    install.archive("ui/common/atlas/main.ab", {{"x.sprite", sprite("main")}});
    install.archive("ui/common/other.ab", {{"y", "y"}});
    config(list({"common/atlas/main.ab", "common/missing.ab", "common/other.ab"}));
    EXPECT_EQ(preload(), 3);  // the missing archive still counts its step
    EXPECT_TRUE(log.contains("AB is null : ui/common/missing.ab"));
    // Only the archive under common/atlas/ is collected for sprite lookups; other.ab is opened as
    // well but stays an ordinary bundle.
    ASSERT_EQ(ui->commonAtlasABs.size(), 1u);
    EXPECT_EQ(ui->builtName(ui->commonAtlasABs[0]), "ui/common/atlas/main.ab");
    EXPECT_EQ(ui->systemBundles().count("ui/common/other.ab"), 1u);
    ui->unload(false);
    EXPECT_TRUE(ui->commonAtlasABs.empty());
    EXPECT_TRUE(ui->systemBundles().empty());
}

// ---- sprites ----

TEST_F(UIResourceTest, SpriteLookupsNamedAtlasFirstThenOthersThenCommonArchives) {
    atlases();
    // Nothing built yet: a is built (no Sword), then b.
    Answer sword = lookUp("nowhere", "Sword");
    ASSERT_EQ(sword.calls, 1);
    ASSERT_NE(sword.sprite, nullptr);
    EXPECT_EQ(sword.sprite->name(), "Sword");
    ASSERT_EQ(ui->atlass.size(), 2u);
    // Sprite and material have to come from the same atlas, here b, the second one built.
    EXPECT_EQ(sword.material, ui->atlass[1]->material);
    EXPECT_EQ(ui->atlass[0]->name, "ui/common/atlas/a.ab");
    EXPECT_TRUE(ui->atlass[0]->compressed);
    // A loader record exists only while its atlas is being built.
    EXPECT_TRUE(ui->atlasLoaders.empty());

    // Loaded atlases answer at once: the named one first (atlas names exact, sprite names in any case).
    Answer named;
    // Atlas a was built first and has a Hero too, so the texture name b shows that the named atlas
    // goes before build order.
    RecorderSprite inB{"HERO", "ui/common/atlas/b.ab"};
    ui->loadSprite(&inB, into(named));
    // No frame has run since the call, so the answer came before loadSprite returned.
    EXPECT_EQ(named.calls, 1);
    EXPECT_EQ(named.sprite->texture()->name(), "b");
    EXPECT_EQ(named.material->name(), "b");
    Answer other;
    // The capital "UI" matches no atlas name, so the search falls back to the loaded atlases in
    // build order and a answers.
    RecorderSprite wrongCase{"hero", "UI/common/atlas/b.ab"};
    EXPECT_TRUE(ui->loadSpriteFromAtlas(&wrongCase, into(other)));
    EXPECT_EQ(other.sprite->texture()->name(), "a");
    EXPECT_EQ(other.material->name(), "a");

    // A sprite on an alpha texture is never found.
    log.clear();
    Answer glow = lookUp("ui/common/atlas/a.ab", "Glow");
    EXPECT_EQ(glow.calls, 1);
    EXPECT_EQ(glow.sprite, nullptr);
    EXPECT_EQ(glow.material, nullptr);
    EXPECT_TRUE(log.contains("啥子都没找到!!!请检查图集。图集名：ui/common/atlas/a.ab  图片名：Glow"));
    // Both atlases were already built, so the failed search adds no record.
    EXPECT_EQ(ui->atlass.size(), 2u);
}

TEST_F(UIResourceTest, TwoLookupsInOneFrameBuildTheAtlasOnce) {
    atlases();
    Answer first, second;
    RecorderSprite hero{"Hero", "x"};
    ui->loadSprite(&hero, into(first));
    ui->loadSprite(&hero, into(second));
    // The second call finds the build of a under way and waits for it instead of starting another.
    ASSERT_EQ(ui->atlasLoaders.size(), 1u);
    EXPECT_TRUE(ui->atlasLoaders[0]->loading);
    for (int i = 0; i < 30 && (first.calls == 0 || second.calls == 0); ++i) frames(1);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(first.sprite, second.sprite);
    // Hero was found in a, so b did not have to be built.
    EXPECT_EQ(ui->atlass.size(), 1u);
}

TEST_F(UIResourceTest, SpriteChecks) {
    atlases();
    Answer a;
    RecorderSprite empty{"", "x"};
    ui->loadSprite(nullptr, into(a));
    ui->loadSprite(&empty, into(a));
    // A null record and an empty sprite name share one line.
    EXPECT_EQ(log.count("sprite is null"), 2u);
    RecorderSprite r{"Hero", "x"};
    ui->loadSprite(&r, nullptr);
    EXPECT_FALSE(ui->loadSpriteFromAtlas(&r, nullptr));
    EXPECT_EQ(log.count("callback is null"), 2u);
    // Gives a late callback the chance to show itself before the calls are counted.
    frames(5);
    EXPECT_EQ(a.calls, 0);
    EXPECT_TRUE(ui->atlass.empty());
    // This method looks only through atlases that are already loaded; building them is left to
    // loadSprite.
    EXPECT_FALSE(ui->loadSpriteFromAtlas(&r, into(a)));  // nothing loaded: false, no line
    EXPECT_THROW(ui->loadSprite(std::string("x")), engine::NotSupportedError);
    try {
        ui->LoadItemIcon(12);
    } catch (const engine::NotSupportedError& e) {
        EXPECT_STREQ(e.what(), "2017.10.26-log:该接口已经失效。请更改调用方式  12");
    }
}

TEST_F(UIResourceTest, UnloadAtlasDropsTheRecordsSoNoReleasedSpriteIsHandedOut) {
    atlases();
    Answer before = lookUp("ui/common/atlas/a.ab", "Hero");
    ASSERT_NE(before.sprite, nullptr);
    ui->unloadAtlas();
    // The answer still holds its pointers, but unloading destroys the objects behind them, so
    // holding a sprite does not keep it usable.
    EXPECT_TRUE(before.sprite->destroyed());
    EXPECT_TRUE(before.material->destroyed());
    // A record left here would let the next lookup hand out the destroyed sprite instead of
    // building the atlas again.
    EXPECT_TRUE(ui->atlass.empty());
    Answer after = lookUp("ui/common/atlas/a.ab", "Hero");
    ASSERT_NE(after.sprite, nullptr);
    EXPECT_FALSE(after.sprite->destroyed());
    EXPECT_FALSE(after.material->destroyed());
    EXPECT_EQ(ui->atlass.size(), 1u);
}

// Unloaded while an atlas is being built: nothing is recorded, and after the next preload the
// atlas is built again and its sprites are found.
TEST_F(UIResourceTest, AnUnloadDuringAnAtlasBuildLeavesNoEmptyRecord) {
    atlases();
    Answer during;
    RecorderSprite hero{"Hero", "x"};
    ui->loadSprite(&hero, into(during));
    // Confirms that the build is still under way, since the unload below has to fall in the middle
    // of it.
    ASSERT_EQ(ui->atlasLoaders.size(), 1u);
    ui->unload(false);
    // Enough frames for the interrupted build to finish, if it were still going to record its
    // atlas.
    frames(30);
    EXPECT_TRUE(ui->atlass.empty());
    // Needed because the unload also emptied commonAtlasABs, the archives from which lookups build
    // their atlases.
    preload();
    Answer after = lookUp("ui/common/atlas/a.ab", "Hero");
    ASSERT_NE(after.sprite, nullptr);
    EXPECT_EQ(ui->atlass.size(), 1u);
}

TEST_F(UIResourceTest, AtlasOfAnUncompressedArchive) {
    install.archive("ui/common/atlas/Uncompressed_x.ab", {{"s.sprite", sprite("x")}, {"t.sprite", sprite("x_Alpha")}});
    // Opened directly and handed to loadAtlas, with no preload list involved.
    auto ab = engine::assets::AssetBundle::LoadFromFile(install / "ui/common/atlas/Uncompressed_x.ab");
    auto h = ui->startRoutine(ui->loadAtlas(ab));
    frames(3);
    ASSERT_TRUE(h.done());
    ASSERT_EQ(ui->atlass.size(), 1u);
    EXPECT_EQ(ui->atlass[0]->name, "ui/common/atlas/Uncompressed_x.ab");
    EXPECT_FALSE(ui->atlass[0]->compressed);
    // The archive has no .mat entry, so there is no material to pair with the sprites.
    EXPECT_EQ(ui->atlass[0]->material, nullptr);
    // One of the two sprites is kept; t lies on an alpha texture and is left out, as in the
    // compressed atlases.
    ASSERT_EQ(ui->atlass[0]->sprites.size(), 1u);
    EXPECT_EQ(ui->atlass[0]->sprites[0]->name(), "s");
}

TEST(UIAtlasTest, GetSpriteAndContains) {
    engine::Log::Capture log;
    auto s = [](const char* n) { return std::make_shared<Sprite>(n, nullptr, engine::Rect{}, glm::vec2{}); };
    UIAtlas atlas;
    EXPECT_EQ(atlas.getSprite("a"), nullptr);  // no sprites: nothing, no line
    EXPECT_TRUE(log.texts().empty());
    atlas.sprites = {s("Icon"), s("ICON"), s("other")};
    // Case is ignored, so both Icon and ICON match and the first in the list is returned.
    EXPECT_EQ(atlas.getSprite("icon"), atlas.sprites[0]);
    // The whole name has to match; a longer name that merely begins with it does not count.
    EXPECT_EQ(atlas.getSprite("icons"), nullptr);
    EXPECT_EQ(atlas.getSprite(""), nullptr);
    EXPECT_TRUE(log.contains("name is null"));

    atlas.panel = "bag";
    // While the atlas is not common, the first flag has to be false and the panel has to match:
    // "shop" fails where "bag" succeeds.
    EXPECT_TRUE(atlas.contains(false, false, "OTHER", "bag"));
    EXPECT_FALSE(atlas.contains(false, false, "other", "shop"));
    EXPECT_FALSE(atlas.contains(true, false, "other", "bag"));
    atlas.common = true;
    // For a common atlas asked for as common the panel plays no part, so "anything" is accepted.
    EXPECT_TRUE(atlas.contains(true, false, "other", "anything"));
    EXPECT_FALSE(atlas.contains(true, true, "other", "bag"));
    EXPECT_FALSE(atlas.contains(true, false, "", "bag"));
    EXPECT_TRUE(log.contains("sprite is null"));
}

// ---- panels, icons, shared assets ----

TEST_F(UIResourceTest, PanelPaths) {
    install.archive("ui/panel/login.ab", {{"login.prefab", R"({"name":"login"})"}, {"bg.png", png()}});
    // The item has an archive of its own below the panel's folder, while bg.png lies inside the
    // panel's archive.
    install.archive("ui/panel/login/item.ab", {{"item.prefab", R"({"name":"item"})"}});
    std::shared_ptr<engine::assets::Template> panel;
    ui->loadPanel("login", [&](auto t) { panel = t; });
    frames(4);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->root().name, "login");

    int syncCalls = 0;
    std::shared_ptr<engine::assets::Template> sync, missing;
    ui->loadPanelSync("login", [&](auto t) { ++syncCalls, sync = t; });
    ui->loadPanelSync("nothere", [&](auto t) { ++syncCalls, missing = t; });
    // No frames run in between: the sync form calls back before it returns, and for a missing
    // panel it does so with null.
    EXPECT_EQ(syncCalls, 2);
    // The panel loaded earlier is handed out again, not a second copy.
    EXPECT_EQ(sync, panel);
    EXPECT_EQ(missing, nullptr);

    std::shared_ptr<Sprite> bg;
    std::shared_ptr<engine::assets::Template> item;
    ui->loadPanelAsset<Sprite>("login", "bg.png", [&](auto s) { bg = s; });
    // A template asset is of kind File: it lies in the archive named by its own path.
    ui->loadPanelAsset<engine::assets::Template>("login", "item.prefab", [&](auto t) { item = t; });
    frames(6);
    ASSERT_NE(bg, nullptr);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->root().name, "item");

    // Takes hold of the bundle before the unload, because afterwards it can no longer be reached
    // through systemBundles.
    auto ab = ui->systemBundles().at("ui/panel/login.ab");
    ui->unloadPanel("login");
    EXPECT_TRUE(ab->unloaded());
    // The test still holds the panel, yet unloading destroys it along with its archive.
    EXPECT_TRUE(panel->destroyed());
    EXPECT_EQ(ui->systemBundles().count("ui/panel/login.ab"), 0u);
    ui->unloadPanel("never");  // nothing
}

TEST_F(UIResourceTest, IconsAndSharedAssets) {
    install.archive("ui/common/icon.ab", {{"gold.png", png()}});
    install.archive("ui/common/other.ab", {{"frame.prefab", R"({"name":"frame"})"}});
    auto icon = ui->loadIcon("gold.png");
    ASSERT_NE(icon, nullptr);
    // An asset's name leaves out the file extension.
    EXPECT_EQ(icon->name(), "gold");

    std::shared_ptr<Sprite> viaCallback;
    engine::Value viaScript, otherViaScript;
    std::shared_ptr<engine::assets::Template> frame;
    ui->loadIcon("gold.png", [&](std::shared_ptr<Sprite> s) { viaCallback = s; });
    ui->loadIcon("gold.png", UIResource::ScriptFunction([&](const engine::Value& v) { viaScript = v; }));
    ui->loadOtherAsset<engine::assets::Template>("frame.prefab", [&](auto t) { frame = t; });
    ui->loadOtherAsset("frame.prefab", UIResource::ScriptFunction([&](const engine::Value& v) { otherViaScript = v; }));
    frames(8);
    EXPECT_EQ(viaCallback, icon);
    // The script forms receive the asset wrapped as an object value.
    EXPECT_EQ(viaScript.kind(), engine::Value::Kind::Object);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(otherViaScript.kind(), engine::Value::Kind::Object);

    // Checks: each failure writes its line and loads nothing.
    log.clear();
    EXPECT_EQ(ui->loadIcon(""), nullptr);
    ui->loadIcon("", [](std::shared_ptr<Sprite>) {});
    ui->loadIcon("gold.png", std::function<void(std::shared_ptr<Sprite>)>());
    ui->loadIcon("gold.png", UIResource::ScriptFunction());
    ui->loadOtherAsset<engine::assets::Asset>("", [](auto) {});
    ui->loadOtherAsset<engine::assets::Asset>("x", nullptr);
    ui->loadOtherAsset("x", UIResource::ScriptFunction());
    ui->loadPanelAsset("", "a", UIResource::ScriptFunction([](const engine::Value&) {}));
    ui->loadPanelSprite("p", "", UIResource::ScriptFunction([](const engine::Value&) {}));
    ui->loadPanelSprite("p", "a", UIResource::ScriptFunction());
    // Ten calls above, ten lines. The count matches part of a line, so "callback is null" and
    // "func is null" each take in the loadOtherAsset line as well.
    EXPECT_EQ(log.count("Icon name is null == "), 2u);
    EXPECT_EQ(log.count("callback is null"), 3u);  // icon, other asset and panel sprite
    EXPECT_EQ(log.count("func is null"), 2u);      // icon and other-asset script forms
    EXPECT_EQ(log.count("loadOtherAsset name is null"), 1u);
    EXPECT_EQ(log.count("loadOtherAsset callback is null"), 1u);
    EXPECT_EQ(log.count("loadOtherAsset func is null"), 1u);
    EXPECT_EQ(log.count("panelName is null"), 1u);
    EXPECT_EQ(log.count("assetName is null"), 1u);
    for (const auto& l : log.lines()) EXPECT_EQ(l.level, engine::LogLevel::Error) << l.text;
}

}  // namespace
