/*
 * Tests the sounds a character makes and how the ground beneath it is identified. One group sets
 * animator parameters or calls the component directly and reads the posted events, switches and
 * parameters from the engine. Another maps material names to ground types. The last steps a world
 * with a floor and a walker, and records in which frame the checker reports a material. The
 * checker probes only while something is subscribed to it, so those tests choose when to
 * subscribe.
 */
#include "audio/character_sound.h"

#include <gtest/gtest.h>

#include "audio/ground_material_checker.h"
#include "audio/physic_material_util.h"
#include "audio_fixture.h"
#include "platform/engine/collider.h"
#include "platform/engine/transform.h"

namespace {

using engine::Animator;
using engine::GameObject;

class CharacterSoundTest : public AudioFixture {
protected:
    CharacterSoundTest() {
        hero = GameObject::create("hero");
        engine.registerObject(hero, "hero");
        animator = hero->addComponent<Animator>();
        // MoveY and MoveX read these parameters from the animator, so they are declared before the
        // sound component is added.
        for (const char* p : {"RunOrMove", "VelocityX", "VelocityY"})
            animator->addParameter(p, Animator::ParameterType::Float);
        sound = hero->addComponent<CharacterSound>();
        engine.clearCalls();
    }
    // Names of the events posted since the last check, on the hero ("h:") or elsewhere ("g:").
    std::vector<std::string> posted() {
        std::vector<std::string> out;
        // Starts where the previous call stopped, so each call returns just the new events. The
        // prefix tells sounds on the hero from those posted on another object.
        for (size_t i = seen; i < engine.playing().size(); ++i) {
            const auto& p = engine.playing()[i];
            out.push_back((p.object == engine.objectId(hero) ? "h:" : "g:") + p.eventName);
        }
        seen = engine.playing().size();
        return out;
    }
    GameObject* hero = nullptr;
    Animator* animator = nullptr;
    CharacterSound* sound = nullptr;
    size_t seen = 0;
};

TEST_F(CharacterSoundTest, MovementStepsByTheLargerVelocity) {
    // The sizes of the velocities are compared without their signs. 0.5 against -0.5 is a tie,
    // which goes to Y and sends 0.5; -0.8 against 0.2 goes to X and sends 0.8. A run value of 0
    // still steps, while -1 silences both.
    struct Case {
        const char* what;
        float run, vx, vy;
        std::vector<std::string> want;
        std::optional<float> moveY, moveX;
    } cases[] = {
        {"forward", 1, 0.5f, -0.5f, {"h:StepY"}, 0.5f, std::nullopt},
        {"sideways", 0, -0.8f, 0.2f, {"h:StepX"}, std::nullopt, 0.8f},
        {"still", 0, 0, 0, {"h:StepY"}, 0.f, std::nullopt},
        {"not moving", -1, 3, 1, {}, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new object for each row means that a parameter set by an earlier row cannot be read
        // here; one that was not sent reads as empty.
        GameObject* o = GameObject::create(c.what);
        engine.registerObject(o, c.what);
        auto* a = o->addComponent<Animator>();
        for (const char* p : {"RunOrMove", "VelocityX", "VelocityY"})
            a->addParameter(p, Animator::ParameterType::Float);
        auto* s = o->addComponent<CharacterSound>();
        a->setFloat("RunOrMove", c.run);
        a->setFloat("VelocityX", c.vx);
        a->setFloat("VelocityY", c.vy);
        size_t before = engine.playing().size();
        // Both are called every time, as either could be triggered by an animation; at most one of
        // them may post.
        s->PlaySound_MoveY("StepY");
        s->PlaySound_MoveX("StepX");
        std::vector<std::string> got;
        for (size_t i = before; i < engine.playing().size(); ++i) got.push_back("h:" + engine.playing()[i].eventName);
        EXPECT_EQ(got, c.want);
        EXPECT_EQ(engine.rtpc("Move_Y", o), c.moveY);
        EXPECT_EQ(engine.rtpc("Move_X", o), c.moveX);
    }
    auto* bare = GameObject::create("bare")->addComponent<CharacterSound>();  // no animator: silent
    bare->PlaySound_MoveY("StepY");
    bare->PlaySound_MoveX("StepX");
    // Three of the four rows posted one step each, and the object without an animator added none.
    EXPECT_EQ(engine.playing().size(), 3u);
}

TEST_F(CharacterSoundTest, SwitchesPosturesAndItems) {
    sound->SetPlayerCharacter(true);
    sound->SetGroundTexture(GroundTextureType::Wood);
    // The empty name comes before the real one, so this also shows that it does not get in the way
    // of the next call.
    sound->SetGunType("");
    sound->SetGunType("AK");
    sound->SetGunSilencer(false);
    sound->SetBagState(true);
    auto value = [&](const char* group) { return engine.switchValue(group, hero); };
    EXPECT_EQ(value("PlayerCharacter"), engine::sound::hashName("P1"));
    EXPECT_EQ(value("GroundTexture"), engine::sound::hashName("Wood"));
    EXPECT_EQ(value("Gun_Type"), engine::sound::hashName("AK"));
    EXPECT_EQ(value("Silencer"), engine::sound::hashName("Off"));
    EXPECT_EQ(value("Bag"), engine::sound::hashName("Have"));
    sound->SetPlayerCharacter(false);
    sound->SetBagState(false);
    EXPECT_EQ(value("PlayerCharacter"), engine::sound::hashName("P3"));
    EXPECT_EQ(value("Bag"), engine::sound::hashName("Non"));

    sound->PlaySound_Stand2Crouch();
    sound->PlaySound_Crouch2Stand();
    sound->PlaySound_Rush("Rush");
    // An empty name posts nothing, so the expected list has a single "Rush". The same holds for
    // the two empty item names below.
    sound->PlaySound_Rush("");
    sound->StopSound_Item();
    // The first name is posted on the global object and the second on the hero, which is why the
    // prefixes differ.
    sound->playUseItemSound("Use2D", "Use3D");
    sound->playUseItemSound("", "");
    EXPECT_EQ(posted(), (std::vector<std::string>{"h:Crouch_ToStand", "h:Stand_ToCrouch", "h:Rush", "h:Item_Sound_Stop",
                                                  "g:Use2D", "h:Use3D"}));
}

TEST(PhysicMaterialUtilTest, MaterialsByExactName) {
    // Matching is exact, including case: "Road" is not "road" and falls back to Dirt, as do an
    // empty name and a collider without a material.
    struct Case {
        const char* name;  // null: no material
        GroundTextureType want;
    } cases[] = {{"cement", GroundTextureType::Cement}, {"dirt", GroundTextureType::Dirt},
                 {"metal", GroundTextureType::Metal},   {"road", GroundTextureType::Road},
                 {"wood", GroundTextureType::Wood},     {"Road", GroundTextureType::Dirt},
                 {"", GroundTextureType::Dirt},         {nullptr, GroundTextureType::Dirt}};
    engine::World world;
    auto* c = GameObject::create("floor")->addComponent<engine::BoxCollider>();
    for (const auto& k : cases) {
        c->sharedMaterial = k.name ? std::make_shared<engine::PhysicMaterial>(k.name) : nullptr;
        EXPECT_EQ(PhysicMaterialUtil::getGroundTexture(c), k.want) << (k.name ? k.name : "none");
    }
    // The cast chooses between the overloads for a collider and for a material, which a plain
    // nullptr would leave ambiguous.
    EXPECT_EQ(PhysicMaterialUtil::getGroundTexture(static_cast<const engine::Collider*>(nullptr)),
              GroundTextureType::Dirt);
    EXPECT_EQ(PhysicMaterialUtil::getGroundTexture(static_cast<const engine::PhysicMaterial*>(nullptr)),
              GroundTextureType::Dirt);
    // Just the three values tested here are pinned: Road and Dirt count as ground, Wood does not.
    EXPECT_TRUE(PhysicMaterialUtil::isGround(GroundTextureType::Road));
    EXPECT_TRUE(PhysicMaterialUtil::isGround(GroundTextureType::Dirt));
    EXPECT_FALSE(PhysicMaterialUtil::isGround(GroundTextureType::Wood));
}

class GroundMaterialCheckerTest : public ::testing::Test {
protected:
    GroundMaterialCheckerTest() {
        floor = GameObject::create("floor")->addComponent<engine::BoxCollider>();
        // The box is 1 high and centred at -0.5, so it spans -1 to 0.
        floor->transform()->setPosition({0, -0.5f, 0});  // top face at y 0
        floor->size = {10, 1, 10};
        floor->sharedMaterial = std::make_shared<engine::PhysicMaterial>("wood");
        walker = GameObject::create("walker");
        checker = walker->addComponent<GroundMaterialChecker>();
    }
    // Kept out of the constructor because subscribing is what starts the probing. The frame number
    // is stored with the material so that tests can check the timing.
    void listen() {
        checker->onChanged.add([this](GroundTextureType t) { reports.push_back({engine::Time::frameCount(), t}); });
    }
    engine::World world;
    engine::BoxCollider* floor;
    GameObject* walker;
    GroundMaterialChecker* checker;
    std::vector<std::pair<int64_t, GroundTextureType>> reports;
};

TEST_F(GroundMaterialCheckerTest, ProbeReachesEightUnitsFromTwoAbove) {
    listen();
    // The ray starts at 7 + 2 = 9 and ends 8 lower, at 1, above the floor's top at 0. From a
    // height of 5 it runs from 7 down to -1 and hits.
    walker->transform()->setPosition({0, 7, 0});  // the ray ends 1 unit short of the floor
    world.step(1.0 / 60);
    EXPECT_TRUE(reports.empty());
    walker->transform()->setPosition({0, 5, 0});
    // Ninety frames are 1.5 seconds, enough for several probes. There is still one report, because
    // the material stays the same.
    for (int i = 0; i < 90; ++i) world.step(1.0 / 60);
    ASSERT_EQ(reports.size(), 1u);  // reported once
    EXPECT_EQ(reports[0].second, GroundTextureType::Wood);
    EXPECT_EQ(checker->lastMaterial, GroundTextureType::Wood);
}

TEST_F(GroundMaterialCheckerTest, WithoutSubscriberTheTimerStands) {
    walker->transform()->setPosition({0, 1, 0});
    for (int i = 0; i < 10; ++i) world.step(1.0 / 60);
    // The timer stays at the full interval while nobody listens, so the first frame after
    // subscribing probes at once: ten silent frames, then a report in frame 11.
    EXPECT_EQ(checker->timer, GroundMaterialChecker::interval);
    EXPECT_EQ(checker->mask, 1);  // of the seven layers only "Default" is named here
    listen();
    world.step(1.0 / 60);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].first, 11);
}

TEST_F(GroundMaterialCheckerTest, AtSixtyFramesASecondAtMostTwoProbesASecond) {
    walker->transform()->setPosition({0, 1, 0});
    listen();
    // Each report turns the floor to the other material, so that every probe reports.
    checker->onChanged.add([this](GroundTextureType t) {
        // The recording subscriber was added before this one. Without the swap, only the first
        // probe would be reported and the later ones could not be counted.
        floor->sharedMaterial =
            std::make_shared<engine::PhysicMaterial>(t == GroundTextureType::Wood ? "metal" : "wood");
    });
    std::vector<int64_t> probes;
    for (int frame = 1; frame <= 120; ++frame) world.step(1.0 / 60);
    for (auto& r : reports) probes.push_back(r.first);
    // The lower bound leaves room for a probe that falls a frame late when the summed frame times
    // round just short of the interval.
    ASSERT_GE(probes.size(), 3u);
    EXPECT_EQ(probes[0], 1);
    for (size_t i = 1; i < probes.size(); ++i) EXPECT_GE(probes[i] - probes[i - 1], 30) << i;
    // With gaps of at least 30 frames the earliest possible probes are in frames 1, 31, 61 and 91.
    // The next would be in frame 121, past the 120 that were run.
    EXPECT_LE(probes.size(), 4u);
}

}  // namespace
