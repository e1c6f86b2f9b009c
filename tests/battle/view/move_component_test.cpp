// Jumps, turns and the pointer follower of a piece.
#include "battle/view/move_component.h"

#include <cmath>

#include <gtest/gtest.h>

#include "audio/audio_ctrl.h"
#include "audio/audio_manager.h"
#include "audio/listener_manager.h"
#include "battle/view/i_animation.h"
#include "battle/view/scene_view_access.h"
#include "platform/engine/application.h"
#include "platform/engine/camera.h"
#include "platform/engine/collider.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/sound/sound_components.h"
#include "platform/sound/sound_engine.h"

namespace {

using engine::GameObject;
using namespace GameSceneView;

// Stands in for the model's animation and keeps the values written to "move" in order: 1 on
// take-off, 0 on landing. Other parameters are ignored.
struct AnimRecorder : engine::Component, IAnimation {
    std::vector<int> moves;
    void SetInt(const std::string& name, int v) override {
        if (name == "move") moves.push_back(v);
    }
    void SetTrigger(const std::string&) override {}
    void Play(const std::string&) override {}
    void OnReset() override {}
    void SetAttackSpeed(float) override {}
};

// The components sit on the model but move its parent, so the tests read the root's transform.
// Audio goes through process-wide singletons, which are reset on both sides of each test.
class MoveTest : public ::testing::Test {
protected:
    MoveTest() {
        Sorvane::ListenerManager::reset();
        sound.init({});
        GameObject* facade = GameObject::create("ResourceManager");
        facade->addComponent<AudioCtrl>();
        // The facade is known to the sound engine before the audio manager is initialised with it.
        sound.registerObject(facade, "Global SoundObject");
        Sorvane::AudioManager::Instance()->Init(facade);

        root = GameObject::create("piece");
        model = GameObject::create("model");
        model->transform()->setParent(root->transform(), false);
        anim = model->addComponent<AnimRecorder>();
        mover = model->addComponent<MoveComponent>();
        turner = model->addComponent<RotateComponent>();
        // Jump sounds depend on this UID matching the owner of the focused board, so focus(7)
        // makes them audible.
        mover->InitPlayerUID(7);
        Sorvane::AudioManager::Instance()->RegisterGameObj(model, "model");
    }
    ~MoveTest() override {
        // The body runs before the members are destroyed, so the global focus source and the audio
        // singletons are let go while the world still exists.
        SetFocusOwnerSource(nullptr);
        Sorvane::AudioManager::destroy();
        Sorvane::ListenerManager::reset();
    }
    std::vector<std::string> sounds() const {
        std::vector<std::string> out;
        for (auto& p : sound.playing()) out.push_back(p.eventName);
        return out;
    }
    void focus(std::optional<uint64_t> owner) {
        SetFocusOwnerSource([owner] { return owner; });
    }

    // Members are initialised in declaration order, so this one, placed first, destroys an audio
    // manager left by an earlier test before the new world and sound engine come up. The comma
    // expression just supplies a value for the bool.
    bool fresh = (Sorvane::AudioManager::destroy(), true);
    engine::World world;
    engine::sound::SoundEngine& sound = engine::sound::SoundEngine::current();
    engine::Log::Capture log;
    GameObject* root = nullptr;
    GameObject* model = nullptr;
    AnimRecorder* anim = nullptr;
    MoveComponent* mover = nullptr;
    RotateComponent* turner = nullptr;
};

// A distance of 4 at speed 2 takes 2 s, so a half-second step covers one unit. A step shows the
// time gathered before it, which is why the first row is still at the start. Heights follow a
// parabola with its top of 2 halfway: at x = 1 it is 2 * (1 - 0.25) = 1.5.
TEST_F(MoveTest, JumpFollowsTheArcAndLandsOnTheTarget) {
    focus(7);
    mover->Move({4, 0, 0}, 2, 0);
    EXPECT_EQ(sounds(), std::vector<std::string>{"Play_UI_Jump"});
    EXPECT_EQ(anim->moves, std::vector<int>{1});
    struct Row {
        float along, height;
    };
    for (Row r : {Row{0, 0}, {1, 1.5f}, {2, 2}, {3, 1.5f}}) {
        world.step(0.5);
        // The fourth step completes the 2 s and lands the piece, so the loop leaves here before
        // comparing a height in the air.
        if (!mover->moving) break;
        EXPECT_NEAR(root->transform()->position().x, r.along, 1e-5f);
        EXPECT_NEAR(root->transform()->position().y, r.height, 1e-5f);
    }
    EXPECT_FALSE(mover->moving);
    EXPECT_EQ(root->transform()->position(), glm::vec3(4, 0, 0));
    EXPECT_EQ(anim->moves, (std::vector<int>{1, 0}));
    EXPECT_EQ(sounds(), (std::vector<std::string>{"Play_UI_Jump", "Play_UI_landing"}));
}

// The jump from 0 to 2 at speed 2 lasts 1 s, so an elapsed time of 1 or more is already over. A
// speed that is zero, negative, NaN or infinite gives no usable duration and also goes straight to
// the target. In these cases "move" is set to 0 without a 1 before it, and just the landing
// sounds.
TEST_F(MoveTest, ImmediateCompletions) {
    focus(7);
    struct Case {
        glm::vec3 target;
        float speed, elapse;
    };
    for (Case c : {Case{{2, 0, 0}, 2, 1.5f},
                   {{2, 0, 0}, 2, 1.f},
                   {{2, 0, 0}, 0, 0},
                   {{2, 0, 0}, -1, 0},
                   {{2, 0, 0}, NAN, 0},
                   {{2, 0, 0}, INFINITY, 0}}) {
        root->transform()->setPosition({0, 0, 0});
        anim->moves.clear();
        size_t before = sound.playing().size();
        mover->Move(c.target, c.speed, c.elapse);
        EXPECT_FALSE(mover->moving) << c.speed << " " << c.elapse;
        EXPECT_EQ(root->transform()->position(), c.target) << c.speed;
        EXPECT_EQ(anim->moves, std::vector<int>{0});
        ASSERT_EQ(sound.playing().size(), before + 1);
        EXPECT_EQ(sound.playing().back().eventName, "Play_UI_landing");
    }
    // The last case left the root on this very target, so the distance is 0.
    mover->Move({2, 0, 0}, 2, 0);  // already there
    EXPECT_FALSE(mover->moving);
    EXPECT_EQ(sound.playing().back().eventName, "Play_UI_landing");
}

// Three ways to stay silent: the focused board belongs to someone else, there is no focused owner,
// or no source is set at all. The last jump has speed 0 and so tests the immediate landing as
// well.
TEST_F(MoveTest, SoundsOnlyForTheOwnersFocusedBoard) {
    for (std::optional<uint64_t> owner : {std::optional<uint64_t>(8), std::optional<uint64_t>()}) {
        focus(owner);
        mover->Move(root->transform()->position() + glm::vec3(1, 0, 0), 10, 0);
        for (int i = 0; i < 5; ++i) world.step(0.1);
        EXPECT_FALSE(mover->moving);
    }
    SetFocusOwnerSource(nullptr);
    mover->Move(root->transform()->position() + glm::vec3(1, 0, 0), 0, 0);
    EXPECT_TRUE(sounds().empty());
}

// OnReset stops the jump without landing it: the piece keeps its place at height 1.5. The next
// jump takes x and z from there but counts its height from 0, so its first frame drops the piece
// to the ground.
TEST_F(MoveTest, ResetMidJumpStaysInTheAirAndANewJumpStartsFromHeightZero) {
    mover->Move({4, 0, 0}, 2, 0);
    world.step(0.5);
    world.step(0.5);
    glm::vec3 air = root->transform()->position();
    EXPECT_NEAR(air.y, 1.5f, 1e-5f);
    mover->OnReset();
    world.step(0.5);
    EXPECT_EQ(root->transform()->position(), air);
    EXPECT_EQ(anim->moves, std::vector<int>{1});  // "move" left at 1

    mover->Move({air.x + 4, 0, 0}, 2, 0);
    world.step(0.5);
    EXPECT_NEAR(root->transform()->position().y, 0.f, 1e-5f);
}

// The turn crosses 0 when that is shorter: from 350 to 10 is 20 degrees, which at 90 degrees per
// second takes 2/9 s. A target of 540 is first reduced to 180.
TEST_F(MoveTest, TurnsTheShortWay) {
    struct Case {
        float from, to, time, halfway, end;
    };
    for (Case c : {Case{350, 10, 2.f / 9, 0, 10}, {10, 350, 2.f / 9, 0, 350}, {0, 540, 2, 90, 180}}) {
        root->transform()->setEulerAngles({0, c.from, 0});
        turner->Rotate(c.to, 90, c.time / 2);  // half the turn already behind it
        EXPECT_TRUE(turner->rotating);
        EXPECT_NEAR(turner->rotateTime, c.time, 1e-6f) << c.from << "->" << c.to;
        world.step(0);  // a frame without time: the heading for the half turn
        // Adding 360 before the remainder turns a negative heading into its positive equal.
        EXPECT_NEAR(std::fmod(root->transform()->eulerAngles().y + 360.f, 360.f), c.halfway, 1e-3f) << c.to;
        // The bound covers more than the 1 s left of the longest turn and makes a turner that
        // never stops fail the test instead of hanging it.
        for (int i = 0; i < 20 && turner->rotating; ++i) world.step(1.0 / 9);
        EXPECT_NEAR(root->transform()->eulerAngles().y, c.end, 1e-3f) << c.to;
    }

    root->transform()->setEulerAngles({0, 30, 0});
    // Negative and NaN targets are refused and leave the heading as it was.
    turner->Rotate(-90, 90, 0);
    EXPECT_TRUE(log.contains("Rotate targetAngle < 0 -90"));
    EXPECT_NEAR(root->transform()->eulerAngles().y, 30.f, 1e-4f);
    turner->Rotate(NAN, 90, 0);
    EXPECT_NEAR(root->transform()->eulerAngles().y, 30.f, 1e-4f);

    turner->Rotate(100, 0, 0);  // speed 0: at once
    EXPECT_FALSE(turner->rotating);
    EXPECT_NEAR(root->transform()->eulerAngles().y, 100.f, 1e-4f);
}

TEST_F(MoveTest, IdleFramesDoNotKeepTheMoverOrTurnerFromTheNextOrder) {
    for (int i = 0; i < 3; ++i) world.step(0.1);  // idle: nothing to step
    root->transform()->setPosition({0, 0, 0});
    root->transform()->setEulerAngles({0, 0, 0});
    mover->Move({2, 0, 0}, 2, 0);
    turner->Rotate(90, 90, 0);
    world.step(0.5);
    // Both orders last 1 s. The half-second step above gathers the time, and this empty one shows
    // it: half of 2 units and half of 90 degrees.
    world.step(0);
    EXPECT_NEAR(root->transform()->position().x, 1.f, 1e-5f);  // half way, half turned
    EXPECT_NEAR(root->transform()->eulerAngles().y, 45.f, 1e-3f);
    for (int i = 0; i < 4; ++i) world.step(0.5);
    EXPECT_FALSE(mover->moving);
    EXPECT_FALSE(turner->rotating);
    EXPECT_EQ(root->transform()->position(), glm::vec3(2, 0, 0));
}

// The camera looks straight down, so the screen's centre hits the ground at the origin, and the
// callback moves that point to the cell centre (0.5, 0, 0.5).
TEST(MouseFollowerTest, SnapsToCellCentresAndStaysWithoutAHit) {
    engine::World world;
    engine::Application::setScreenSize(200, 100);
    GameObject* cam = GameObject::create("cam");
    cam->setTag("MainCamera");
    cam->addComponent<engine::Camera>();
    cam->transform()->setPosition({0, 10, 0});
    cam->transform()->setEulerAngles({90, 0, 0});  // looking down
    GameObject* ground = GameObject::create("ground");
    auto* box = ground->addComponent<engine::BoxCollider>();
    box->size = {100, 0.1f, 100};

    GameObject* piece = GameObject::create("piece");
    auto* f = piece->addComponent<MouseFollower>();
    f->Layer = -1;
    f->OnAlign2Grid = [](const glm::vec3& p) { return glm::vec3(std::floor(p.x) + 0.5f, 0, std::floor(p.z) + 0.5f); };
    f->setEnabled(false);
    f->setEnabled(true);
    EXPECT_FALSE(f->OnAlign2Grid);  // cleared when enabled
    // Has to be set again after enabling, because enabling drops the callback.
    f->OnAlign2Grid = [](const glm::vec3& p) { return glm::vec3(std::floor(p.x) + 0.5f, 0, std::floor(p.z) + 0.5f); };

    engine::Input::setMousePosition({100, 50});
    world.step(0.1);
    EXPECT_EQ(piece->transform()->position(), glm::vec3(0.5f, 0, 0.5f));
    engine::Input::setMousePosition({110, 50});
    world.step(0.1);
    glm::vec3 snapped = piece->transform()->position();
    EXPECT_EQ(std::fmod(snapped.x, 1.f), 0.5f);
    EXPECT_EQ(snapped.y, 0.f);

    // With the ground gone at once the ray meets nothing, and the piece must keep its last cell
    // although the pointer moves on.
    engine::destroyNow(ground);
    engine::Input::setMousePosition({150, 80});
    world.step(0.1);
    EXPECT_EQ(piece->transform()->position(), snapped);
}

}  // namespace
