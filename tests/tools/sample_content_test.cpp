// The sample content as the client loads it: the battle scene, a piece model and the three panels
// from the built archives, with the component types the start-up registers, and the sound banks.
// What stands is read back from the objects; loading them logs no warning or error.
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "battle/view/camera_ctrl.h"
#include "battle/view/game_scene_view.h"
#include "battle/view/shadow_fake.h"
#include "platform/assets/asset_bundle.h"
#include "platform/assets/object_tree.h"
#include "platform/engine/animator.h"
#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/layer_mask.h"
#include "platform/engine/log.h"
#include "platform/engine/render_stubs.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/sound/sound_engine.h"
#include "platform/ui/canvas_group.h"
#include "resources/tables/effect.pb.h"
#include "startup/first_scene.h"
#include "ui/tween_components.h"

namespace {

using engine::GameObject;
using engine::assets::AssetBundle;

// Each test gets its own fixture object, so the world and the log start empty every time. Members
// are built in the order declared: the capture is in place before the world exists, and the
// archives, declared last, are released first.
class SampleContent : public ::testing::Test {
protected:
    // Runs before the test body, so the component types are known before any archive is
    // instantiated.
    void SetUp() override { Startup::registerComponentTypes(); }

    // The archive's asset, instantiated; the archive stays open for the test.
    template <class A>
    std::shared_ptr<A> load(const std::string& archive, const std::string& asset) {
        // The entry is stored before it is checked. An archive that fails to open leaves a null in
        // the list, which TearDown skips, and the caller's ASSERT_TRUE on the null result ends the
        // test.
        bundles_.push_back(AssetBundle::LoadFromFile(std::string(CHESS_SAMPLES_DIR) + "/" + archive));
        if (!bundles_.back()) return nullptr;
        return bundles_.back()->LoadAsset<A>(asset);
    }
    // Google Test runs this even after an ASSERT has ended the body early, so the archives are
    // unloaded and the log is checked for failed tests too.
    void TearDown() override {
        // Unloading comes before the log check, so a warning logged while unloading also fails the
        // test.
        for (auto& b : bundles_)
            if (b) b->Unload(true);
        // One EXPECT for each line: a run reports every line above or below Info with its text,
        // not just the first.
        for (const auto& line : log.lines()) EXPECT_EQ(line.level, engine::LogLevel::Info) << line.text;
    }

    engine::Log::Capture log;
    engine::World world;

private:
    std::vector<std::shared_ptr<AssetBundle>> bundles_;
};

// The scene's roots are instantiated without a parent and stepped once. After that everything is
// found by object name, so renaming an object in the sample scene breaks this test.
TEST_F(SampleContent, TheBattleSceneStandsWithItsBoardsCameraAndShadowRig) {
    auto scene = load<engine::assets::SceneAsset>("map/battle/battle.ab", "Battle.unity");
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->sceneName(), "Battle");
    for (const auto& root : scene->roots()) engine::assets::instantiateNode(root, nullptr);
    world.step(1.0 / 30);

    GameObject* root = world.find("GameSceneView");
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->getComponent<GameSceneView::GameSceneView>());
    // Compares pointers: the singleton must be the component on this very object, not another
    // instance.
    EXPECT_EQ(GameSceneView::GameSceneView::Instance(), root->getComponent<GameSceneView::GameSceneView>());
    // Exactly eight children, named "0" to "7", stand 100 units apart along x; child "3", for
    // example, is at (300, 0, 0). These products are exact in float, so plain equality is enough.
    ASSERT_EQ(root->transform()->childCount(), 8u);
    for (int i = 0; i < 8; ++i) {
        engine::Transform* anchor = root->transform()->find(std::to_string(i));
        ASSERT_TRUE(anchor) << i;
        EXPECT_EQ(anchor->localPosition(), glm::vec3(100.0f * static_cast<float>(i), 0, 0)) << i;
    }
    GameObject* camera = world.find("Main Camera");
    ASSERT_TRUE(camera);
    EXPECT_TRUE(camera->getComponent<engine::Camera>());
    EXPECT_EQ(GameSceneView::CameraCtrl::Instance(), camera->getComponent<GameSceneView::CameraCtrl>());
    GameObject* shadow = world.find("Shadow");
    ASSERT_TRUE(shadow);
    auto* rig = shadow->getComponent<ShadowFake>();
    ASSERT_TRUE(rig);
    // The rig found its camera and projector: the camera renders into the shadow texture.
    engine::Transform* shadowCamera = shadow->transform()->find("ShadowCamera");
    // The && stops before gameObject() is called on a missing child, and ASSERT is needed because
    // the next line dereferences the camera.
    ASSERT_TRUE(shadowCamera && shadowCamera->gameObject()->getComponent<engine::Camera>());
    EXPECT_TRUE(shadowCamera->gameObject()->getComponent<engine::Camera>()->targetTexture);
    EXPECT_TRUE(shadow->transform()->find("ShadowProject")->gameObject()->getComponent<engine::Projector>());
}

TEST_F(SampleContent, TheKnightHasItsAnimatorStatesAndClipEvent) {
    auto knight = load<engine::assets::Template>("models/heroes/knight.ab", "knight.prefab");
    ASSERT_TRUE(knight);
    GameObject* o = knight->instantiate();
    auto* animator = o->getComponent<engine::Animator>();
    ASSERT_TRUE(animator);
    // Must be an ASSERT: layers()[0] is read right after it.
    ASSERT_EQ(animator->layers().size(), 1u);
    const auto& states = animator->layers()[0].states;
    std::vector<std::string> names;
    for (const auto& s : states) names.push_back(s.name);
    // The comparison includes the order, which is what makes index 1 below the attack state.
    EXPECT_EQ(names, (std::vector<std::string>{"idle", "attack", "hit", "win", "death"}));
    const auto& attack = states[1];
    EXPECT_EQ(attack.wrapMode, 1);
    EXPECT_FLOAT_EQ(attack.length, 0.8f);
    EXPECT_EQ(attack.speedParameter, "attackSpeed");
    EXPECT_EQ(attack.next, "idle");
    ASSERT_EQ(attack.events.size(), 1u);
    EXPECT_FLOAT_EQ(attack.events[0].time, 0.4f);
    EXPECT_EQ(attack.events[0].function, "Attack");
    EXPECT_EQ(animator->layers()[0].anyState.size(), 4u);
    // The view's triggers start their states.
    world.step(1.0 / 30);
    // The trigger is set between two steps: the first runs the animator without it, and the second
    // has to take it up and enter the state within a single frame.
    animator->setTrigger("attack");
    world.step(1.0 / 30);
    EXPECT_EQ(animator->currentState(0), "attack");
    for (const char* node : {"fx_root", "fx_hurt"}) EXPECT_TRUE(o->transform()->find(node)) << node;
}

// The archives carry layer numbers and the first scene carries the names for them. The test passes
// only if both were built with the same numbering.
TEST_F(SampleContent, TheFirstSceneNamesTheLayersThatBoardsAndPiecesStandOn) {
    std::ifstream in(std::string(CHESS_SAMPLES_DIR) + "/Main.unity", std::ios::binary);
    // The extra parentheses round the first iterator are needed: without them the line would
    // declare a function instead of a buffer.
    engine::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto main = engine::assets::SceneAsset::parse("Main.unity", bytes);
    // The names go into LayerMask's static table, so this loop has to run before any lookup by
    // name or number below.
    for (const auto& [layer, name] : main->layerNames()) engine::LayerMask::setLayerName(layer, name);
    // A result of 0 or less fails, so each name needs a layer of its own above layer 0.
    for (const char* name : {"Map", "Player", "Equipment"}) EXPECT_GT(engine::LayerMask::NameToLayer(name), 0) << name;
    auto board = load<engine::assets::Template>("map/boards/b1.ab", "b1.prefab");
    auto knight = load<engine::assets::Template>("models/heroes/knight.ab", "knight.prefab");
    ASSERT_TRUE(board && knight);
    EXPECT_EQ(engine::LayerMask::LayerToName(board->instantiate()->layer()), "Map");
    EXPECT_EQ(engine::LayerMask::LayerToName(knight->instantiate()->layer()), "Player");
}

// Each panel is opened in the same world and stepped past the end of its open tweens. An ASSERT
// that fails for one panel leaves the whole test, so the panels after it go unchecked.
TEST_F(SampleContent, ThePanelsOpenWithTheirTweens) {
    for (const char* name : {"login", "hud", "result"}) {
        SCOPED_TRACE(name);
        const std::string n = name;
        auto panel = load<engine::assets::Template>("ui/panel/" + n + ".ab", n + ".prefab");
        ASSERT_TRUE(panel);
        GameObject* o = panel->instantiate();
        // The open tweens play at once; the close one waits for the panel to close.
        auto scales = o->getComponents<TweenScale>();
        // The two tweens are told apart by their show flag, not by component order. If both had it
        // set, the check on close would fail; if neither had, the check on open would.
        ASSERT_EQ(scales.size(), 2u);
        const TweenScale* open = scales[0]->show ? scales[0] : scales[1];
        const TweenScale* close = scales[0]->show ? scales[1] : scales[0];
        EXPECT_TRUE(open->show && open->param->autoPlay);
        EXPECT_FLOAT_EQ(open->param->time, 0.25f);
        EXPECT_EQ(open->param->ease, 6);
        EXPECT_FALSE(close->show || close->param->autoPlay);
        EXPECT_FLOAT_EQ(close->param->time, 0.2f);
        EXPECT_EQ(close->param->ease, 5);
        EXPECT_EQ(close->from, glm::vec3(1, 1, 1));
        EXPECT_EQ(close->to, glm::vec3(0, 0, 0));
        const auto* alpha = o->getComponent<TweenAlpha>();
        ASSERT_TRUE(alpha);
        EXPECT_FLOAT_EQ(alpha->from, 0.0f);
        EXPECT_FLOAT_EQ(alpha->param->time, 0.25f);
        // The scale is already zero before the first step, so the panel does not flash up at full
        // size ahead of its tween.
        EXPECT_EQ(o->transform()->localScale(), glm::vec3(0, 0, 0));
        // 40 steps of 1/30 s make about 1.33 s, well past the 0.25 s open tweens. It also outlasts
        // the 0.2 s close tween, which would have pulled the scale towards zero had it played as
        // well.
        for (int i = 0; i < 40; ++i) world.step(1.0 / 30);
        EXPECT_EQ(o->transform()->localScale(), glm::vec3(1, 1, 1));
        EXPECT_FLOAT_EQ(o->getComponent<engine::ui::CanvasGroup>()->alpha, 1.0f);
    }
}

// The list of events has a fixed part and a part read from the table, so a new dialogue in the
// sample Effect rows is checked without changing this test.
TEST_F(SampleContent, TheSoundBanksHoldEveryEventTheViewsAndTheInterfacePost) {
    // The battle view's own events, then the sounds the sample Effect rows name.
    std::vector<std::string> events = {
        "Play_UI_Jump", "Play_UI_landing",  "Play_UI_compose_ST", "Stop_All_Sound", "Stop_Voice_Dialogue",
        "Sound_On",     "Sound_Off",        "Music_On",           "Music_Off",      "Voice_On",
        "Voice_Off",    "Voice_Play_Begin", "Voice_Play_End"};
    auto table = load<engine::assets::TextAsset>("data.ab", "effect");
    ASSERT_TRUE(table);
    cfg::Effect::tb effects;
    ASSERT_TRUE(effects.ParseFromArray(table->bytes().data(), static_cast<int>(table->bytes().size())));
    // Counted so that a table whose rows lost their dialogues cannot pass by adding nothing to the
    // list.
    int dialogues = 0;
    // Rows without a dialogue are skipped. The comma keeps both the push and the count under the
    // one if.
    for (const auto& row : effects.effect())
        if (!row.dialogue().empty()) events.push_back(row.dialogue()), ++dialogues;
    EXPECT_GE(dialogues, 2);

    auto& sound = engine::sound::SoundEngine::current();
    sound.init({});
    // The base path has to be set before the banks, which are loaded by bare name.
    ASSERT_EQ(sound.setBasePath(std::string(CHESS_SAMPLES_DIR) + "/Audio/GeneratedSoundBanks/Android"),
              engine::sound::Success);
    // Init goes first, ahead of the banks with the events.
    for (const char* bank : {"Init", "UI", "Battle"}) ASSERT_EQ(sound.loadBank(bank), engine::sound::Success) << bank;
    for (const auto& e : events) EXPECT_NE(sound.bankOfEvent(e), "") << e;
    // Shuts the engine down inside the body, so whatever this logs still reaches the check in
    // TearDown.
    sound.term();
}

}  // namespace
