/*
 * Runs the sound engine against bank files in a temporary folder and checks its visible records:
 * bank counts, the call log, the playing list and callbacks. A post needs an initialized engine
 * and a registered object; it returns a playing id, or 0 when refused. Time moves only through
 * world.step, which delivers the bank completions, markers and ends that earlier calls queued. The
 * tests therefore check state right after a call and again after a step.
 */
#include "platform/sound/sound_engine.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "platform/sound/sound_components.h"
#include "support/temp_dir.h"

namespace engine::sound {
namespace {

namespace fs = std::filesystem;

// Member order matters. The world is built before the engine is looked up and is destroyed last,
// and root is a reference into tmp, so tmp must come before it.
class SoundEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root / "base");
        fs::create_directories(root / "patch");
        e.init({});
    }
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // load reads it. The content has no event line, so such a bank holds no events.
    void bank(const fs::path& dir, const std::string& name) { std::ofstream(dir / name) << "bank"; }

    World world;
    SoundEngine& e = SoundEngine::current();
    testsupport::TempDir tmp;
    const fs::path& root = tmp.path();
};

// For "a", the offset basis 0x811c9dc5 times the prime 0x01000193 is 0x050c5d1f modulo 2^32, and
// the xor with 0x61 gives 0x050c5d7e. FNV-1 multiplies before the xor; the other order is FNV-1a
// and gives different ids. Both spellings of Play_Sound must share one id.
TEST(SoundHash, GoldenTable) {
    // FNV-1, 32 bits, over lower-cased names.
    const std::pair<const char*, UniqueId> cases[] = {
        {"", 0u},
        {"a", 0x050c5d7eu},
        {"Play_Sound", 3288114727u},
        {"play_sound", 3288114727u},
        {"Stop_All_Sound", 4152547857u},
        {"Sound_Volume", 495870151u},
    };
    for (auto& [name, id] : cases) EXPECT_EQ(hashName(name), id) << name;
}

TEST_F(SoundEngineTest, BanksAreCountedAndTheLastAddedFolderWins) {
    bank(root / "base", "A.bnk");
    bank(root / "base", "B.bnk");
    bank(root / "patch", "B.bnk");
    ASSERT_EQ(e.setBasePath((root / "base").string()), Success);
    ASSERT_EQ(e.addBasePath((root / "patch").string()), Success);
    // A failed setBasePath leaves the folder list as it was: base is still first below.
    EXPECT_EQ(e.setBasePath((root / "missing").string()), Fail);
    // Adding a folder does not require it to exist. This one is last and so searched first, and
    // the loads below must fall through it to patch and base.
    EXPECT_EQ(e.addBasePath((root / "later").string()), Success);
    EXPECT_EQ(e.bankFolders(), (std::vector<std::string>{(root / "base").string(), (root / "patch").string(),
                                                         (root / "later").string()}));

    EXPECT_EQ(e.loadBank("A"), Success);
    EXPECT_EQ(e.loadBank("B.bnk"), Success);
    EXPECT_EQ(e.bankFile("A"), (root / "base" / "A.bnk").string());
    EXPECT_EQ(e.bankFile("B.bnk"), (root / "patch" / "B.bnk").string());

    // Later loads only count; each unload releases one.
    EXPECT_EQ(e.loadBank("A"), Success);
    EXPECT_EQ(e.bankCount("A"), 2);
    EXPECT_EQ(e.unloadBank("A"), Success);
    EXPECT_EQ(e.bankCount("A"), 1);
    EXPECT_EQ(e.unloadBank("A"), Success);
    EXPECT_EQ(e.bankCount("A"), 0);
    // An unload at count zero fails, so the count cannot go negative.
    EXPECT_EQ(e.unloadBank("A"), Fail);

    // "../base/A" would lead to a file that exists, so it is the name itself that is refused. The
    // explicit length 3 keeps the NUL inside the string; without it the name would end at "A" and
    // load.
    for (std::string bad : {std::string("Missing"), std::string("../base/A"), std::string("sub/A"),
                            std::string("sub\\A"), std::string("A\0x", 3), std::string()})
        EXPECT_EQ(e.loadBank(bad), Fail) << bad;
}

TEST_F(SoundEngineTest, AsyncBankCompletesInALaterFrame) {
    bank(root / "base", "A.bnk");
    e.setBasePath((root / "base").string());
    std::vector<std::pair<std::string, Result>> done;
    // Success here means only that the request was taken. The outcome of the load reaches the
    // callback, as the Fail for "Nope" shows.
    EXPECT_EQ(e.loadBankAsync("A", [&](const std::string& n, Result r) { done.emplace_back(n, r); }), Success);
    e.loadBankAsync("Nope", [&](const std::string& n, Result r) { done.emplace_back(n, r); });
    EXPECT_TRUE(done.empty());
    world.step(0.016);
    // Both completions arrive in one step, in the order of the requests.
    EXPECT_EQ(done, (std::vector<std::pair<std::string, Result>>{{"A", Success}, {"Nope", Fail}}));
    EXPECT_EQ(e.bankCount("A"), 1);
}

TEST_F(SoundEngineTest, PostsOnUnregisteredObjectsAreRefused) {
    GameObject* o = GameObject::create("Piece");
    EXPECT_EQ(e.postEvent("Play_A", o), 0u);
    EXPECT_EQ(e.postEvent("Play_A", nullptr), 0u);
    // A null object is logged with the id 0.
    EXPECT_EQ(e.calls().back(), "PostEvent(Play_A, 0) refused: object not registered");

    // The id can be asked for before registration, and registering must not change it.
    GameObjectId id = e.objectId(o);
    ASSERT_EQ(e.registerObject(o, "Piece"), Success);
    EXPECT_EQ(e.objectId(o), id);
    PlayingId first = e.postEvent("Play_A", o);
    PlayingId second = e.postEvent(hashName("Play_A"), o);
    EXPECT_NE(first, 0u);
    EXPECT_EQ(second, first + 1);
    // The latest post passed only the hash, yet its record carries the readable name.
    EXPECT_EQ(e.playing().back().eventName, "Play_A");

    e.unregisterObject(o);
    EXPECT_EQ(e.postEvent("Play_A", o), 0u);
    EXPECT_EQ(e.objectId(o), id);  // fixed for the object's life
}

TEST_F(SoundEngineTest, CallbacksComeInALaterFrameNeverInsideThePost) {
    GameObject* o = GameObject::create("Voice");
    e.registerObject(o, "Voice");
    // The event lasts 0.05 s with markers at 0 and 0.02 s. The steps below bring the elapsed time
    // to 0.01, 0.02 and 0.07 s, so each one makes exactly one callback due.
    e.setEventTiming("Play_Voice", 0.05, {0.0, 0.02});
    std::vector<std::string> got;
    auto cb = [&](const Value& cookie, CallbackType type, const CallbackInfo& info) {
        got.push_back((type == Marker ? info.label : std::string("End")) + ":" + cookie.toString());
    };
    PlayingId id = e.postEvent("Play_Voice", o, Marker | EndOfEvent, cb, Value(std::int32_t{7}));
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(got.empty());  // not inside the post, even with a zero delay

    world.step(0.01);
    EXPECT_EQ(got, (std::vector<std::string>{"Marker0:7"}));
    world.step(0.01);
    EXPECT_EQ(got, (std::vector<std::string>{"Marker0:7", "Marker1:7"}));
    world.step(0.05);
    EXPECT_EQ(got, (std::vector<std::string>{"Marker0:7", "Marker1:7", "End:7"}));

    // Without the flag nothing comes; a stopped instance drops its markers.
    got.clear();
    e.postEvent("Play_Voice", o, 0, cb);
    // Stopped before any step, so even the marker with a zero delay must be dropped.
    PlayingId stopped = e.postEvent("Play_Voice", o, Marker, cb);
    e.stopPlayingID(stopped, 0, Curve::Linear);
    // Five steps make 0.1 s, twice the event's length, so a late callback would show up.
    for (int i = 0; i < 5; ++i) world.step(0.02);
    EXPECT_TRUE(got.empty());
}

TEST_F(SoundEngineTest, BankRecordsTheFlagsOfTheLoadThatReadIt) {
    bank(root / "base", "A.bnk");
    bank(root / "base", "B.bnk");
    e.setBasePath((root / "base").string());
    ASSERT_EQ(e.loadBank("A", true, true), Success);
    // The default flags of this call must not overwrite those recorded by the first load.
    ASSERT_EQ(e.loadBank("A"), Success);  // only counts
    ASSERT_EQ(e.loadBank("B", true, false), Success);
    EXPECT_TRUE(e.bankDecoded("A"));
    EXPECT_TRUE(e.bankSavedDecoded("A"));
    EXPECT_TRUE(e.bankDecoded("B"));
    EXPECT_FALSE(e.bankSavedDecoded("B"));
    e.unloadBank("B");
    EXPECT_FALSE(e.bankDecoded("B"));
}

TEST_F(SoundEngineTest, PostsNameTheLoadedBankThatHoldsTheirEvent) {
    // The lines mix a comment, a CRLF ending, a double blank and a trailing blank, which the
    // reader must tolerate. The last line lacks the "event" keyword and so declares nothing.
    std::ofstream(root / "base" / "UI.bnk") << "# UI sounds\nevent Play_Click\r\nevent  Play_Open \nPlay_Close\n";
    // One byte over the limit. The content is a single comment line, so only its size can make the
    // load fail.
    std::ofstream(root / "base" / "Big.bnk") << std::string(SoundEngine::kMaxBankBytes + 1, '#');
    e.setBasePath((root / "base").string());
    ASSERT_EQ(e.loadBank("UI"), Success);
    EXPECT_EQ(e.loadBank("Big"), Fail);
    // Found in lower case because event names are compared by their case-blind hash.
    EXPECT_EQ(e.bankOfEvent("play_click"), "UI");
    EXPECT_EQ(e.bankOfEvent(hashName("Play_Open")), "UI");
    EXPECT_EQ(e.bankOfEvent("Play_Close"), "");  // not an event line

    GameObject* o = GameObject::create("Button");
    e.registerObject(o, "Button");
    Log::Capture log;
    e.postEvent("Play_Click", o);
    e.postEvent("Play_Missing", o);
    e.postEvent("Play_Missing", o);
    ASSERT_EQ(e.playing().size(), 3u);
    EXPECT_EQ(e.playing()[0].bank, "UI");
    EXPECT_EQ(e.playing()[1].bank, "");
    EXPECT_NE(e.playing()[1].id, 0u);  // still plays
    EXPECT_EQ(e.postCount(), 3u);
    ASSERT_EQ(log.lines().size(), 1u);  // once per event
    EXPECT_EQ(log.lines()[0].text, "Sound engine: event Play_Missing is in no loaded bank");
    // A script posting ever new names warns a bounded number of times.
    for (std::size_t i = 0; i < SoundEngine::kMaxUnbankedWarnings + 10; ++i)
        e.postEvent("Play_" + std::to_string(i), o);
    EXPECT_EQ(log.lines().size(), SoundEngine::kMaxUnbankedWarnings);

    e.unloadBank("UI");
    EXPECT_EQ(e.bankOfEvent("Play_Click"), "");
}

TEST_F(SoundEngineTest, PostRecordKeepsFlagsCookieAndPositionAfterUnregistering) {
    GameObject* o = GameObject::create("Piece");
    o->transform()->setPosition({1, 2, 3});
    e.registerObject(o, "Piece");
    // The engine's position is set explicitly. The post copies it into its record, so neither
    // unregistering nor moving the object changes what findPlaying returns.
    e.setPosition(o, SoundEngine::positionOf(*o));
    PlayingId id = e.postEvent(
        "Play_Land", o, Marker, [](const Value&, CallbackType, const CallbackInfo&) {}, Value(std::string("c")));
    e.unregisterObject(o);
    o->transform()->setPosition({9, 9, 9});

    const SoundEngine::Playing* p = e.findPlaying(id);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->flags, static_cast<std::uint32_t>(Marker));
    EXPECT_EQ(p->cookie.toString(), "c");
    ASSERT_TRUE(p->position);
    EXPECT_EQ(p->position->position, glm::vec3(1, 2, 3));
    EXPECT_EQ(e.position(o), std::nullopt);

    // Never positioned: the record has no position.
    GameObject* flat = GameObject::create("Flat");
    e.registerObject(flat, "Flat");
    // Registering alone supplies no position; it takes a setPosition call before the post.
    EXPECT_FALSE(e.findPlaying(e.postEvent("Play_A", flat))->position);
}

TEST_F(SoundEngineTest, PostsEndWhenTheirEndCallbackFires) {
    GameObject* o = GameObject::create("Voice");
    e.registerObject(o, "Voice");
    e.setEventTiming("Play_Long", 0.05);
    PlayingId plain = e.postEvent("Play_A", o);
    bool endedInCallback = false;
    PlayingId timed = e.postEvent("Play_Long", o, EndOfEvent, [&](const Value&, CallbackType, const CallbackInfo& i) {
        // The record must be marked as ended before the callback runs and must still be found from
        // inside it.
        endedInCallback = e.findPlaying(i.playingId)->ended;
    });
    EXPECT_FALSE(e.findPlaying(plain)->ended);

    world.step(0.01);
    EXPECT_TRUE(e.findPlaying(plain)->ended);  // unset timing: one frame later
    EXPECT_FALSE(e.findPlaying(timed)->ended);
    world.step(0.05);
    EXPECT_TRUE(e.findPlaying(timed)->ended);
    EXPECT_TRUE(endedInCallback);
}

TEST_F(SoundEngineTest, LogsAreRingsOfTheLastCalls) {
    GameObject* o = GameObject::create("Piece");
    e.registerObject(o, "Piece");
    // The limit covers the call log and the ended posts; a post that still plays is kept on top of
    // it.
    e.setLogLimit(8);
    // At 1000 s the event outlasts the test, so the oldest post is one that may not be dropped.
    e.setEventTiming("Play_Music", 1000);
    PlayingId music = e.postEvent("Play_Music", o);
    PlayingId last = 0;
    for (int i = 0; i < 100; ++i) {
        last = e.postEvent("Play_A", o);
        // The last step in the loop is at i = 90, so the nine posts after it are still playing
        // until the step below ends them.
        if (i % 10 == 0) world.step(0.01);
    }
    world.step(0.01);

    auto calls = e.calls();
    ASSERT_EQ(calls.size(), 8u);
    EXPECT_EQ(calls.back(),
              "PostEvent(Play_A, " + std::to_string(e.objectId(o)) + ", flags 0) = " + std::to_string(last));
    // What still plays stays; of the ended ones the newest are kept, in order.
    ASSERT_NE(e.findPlaying(music), nullptr);
    EXPECT_FALSE(e.findPlaying(music)->ended);
    // Eight ended posts plus Play_Music.
    EXPECT_LE(e.playing().size(), 9u);
    EXPECT_EQ(e.playing().back().id, last);
    EXPECT_TRUE(std::is_sorted(e.playing().begin(), e.playing().end(),
                               [](const auto& a, const auto& b) { return a.id < b.id; }));
    // Once stopped, Play_Music counts as ended too, so the whole list falls under the limit of 8.
    e.stopPlayingID(music, 0, Curve::Linear);
    EXPECT_LE(e.playing().size(), 8u);
    EXPECT_EQ(e.playing().back().id, last);
}

TEST_F(SoundEngineTest, StoppedEngineRefusesEverything) {
    GameObject* o = GameObject::create("A");
    e.term();
    EXPECT_EQ(e.registerObject(o, "A"), Fail);
    EXPECT_EQ(e.postEvent("Play_A", o), 0u);
    EXPECT_EQ(e.setState("G", "V"), Fail);
    // Refused calls are still logged after term, with the reason.
    EXPECT_EQ(e.calls().back(), "SetState(G, V) refused: not initialized");
}

TEST_F(SoundEngineTest, InitializerStartsWithItsHookAndTerminatorStops) {
    // SetUp has already started the engine; it must be down for the Initializer to be what starts
    // it.
    e.term();
    Log::Capture log;
    // Each start takes one answer from the front: the first Initializer fails and the second
    // succeeds. There must be one entry per start, as front() on an empty vector is undefined.
    std::vector<bool> answers{false, true};
    Initializer::startHook() = [&](SoundEngine&, const InitSettings&) {
        bool ok = answers.front();
        answers.erase(answers.begin());
        return ok;
    };
    GameObject* failing = GameObject::create("AkInitializer");
    failing->addComponent<Initializer>();
    EXPECT_FALSE(e.isInitialized());  // a failing start shuts the engine down again
    EXPECT_TRUE(log.contains("start failed"));

    GameObject* o = GameObject::create("AkInitializer");
    o->addComponent<Terminator>();
    o->addComponent<Initializer>();
    EXPECT_TRUE(e.isInitialized());
    // destroyNow takes effect within the call, so the engine's state can be checked without a
    // step.
    world.destroyNow(o);
    EXPECT_FALSE(e.isInitialized());
}

}  // namespace
}  // namespace engine::sound
