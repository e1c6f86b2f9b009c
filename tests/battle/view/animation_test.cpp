/*
 * Drives the animation component and the clip event listener against an Animator that records the
 * calls made on it. The component's tests call it directly and read back the recorded calls,
 * trigger flags, parameters and log lines. The listener's tests fire clip events by hand, then let
 * a model parsed from a template produce them as the world is stepped. Each test declares its
 * World before it creates objects.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "battle/view/animation_component.h"
#include "battle/view/animation_event_listener.h"
#include "battle/view/view_components.h"
#include "platform/assets/object_tree.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"

using ::testing::ElementsAre;

namespace {

using engine::Animator;
using engine::GameObject;

// A model whose animator sits on a child, as loaded models have it.
Animator* modelAnimator(GameObject* model) {
    GameObject* body = GameObject::create("body");
    // The model's root gets no animator of its own, so a component added to the root finds this
    // one only by searching its children.
    body->transform()->setParent(model->transform());
    auto* a = body->addComponent<Animator>();
    a->addLayer("Base", {{"run", "run", 2}});
    // "idle" exists on this second layer only, so a reset that looked at layer 0 alone would not
    // find it.
    a->addLayer("Upper", {{"cast", "cast", 1}, {"idle", "idle", 2}});
    a->addParameter("attackSpeed", Animator::ParameterType::Float, 1);
    a->addParameter("move", Animator::ParameterType::Int);
    a->addParameter("hit", Animator::ParameterType::Trigger);
    return a;
}

TEST(AnimationComponentTest, ResetRestartsIntoIdleWithAttackSpeedOne) {
    engine::World world;
    GameObject* model = GameObject::create("model");
    Animator* a = modelAnimator(model);
    // The component goes on after the child animator exists, because it does not pick up an
    // animator that arrives later.
    auto* anim = model->addComponent<GameSceneView::AnimationComponent>();
    ASSERT_EQ(anim->animator.get(), a);

    anim->SetInt("move", 1);
    anim->SetAttackSpeed(2.5f);
    anim->Play("hit");
    EXPECT_TRUE(a->isTriggerSet("hit"));
    // Drops the calls made by the setup and the three lines above, so that the exact list below
    // holds only what OnReset does.
    a->clearCalls();
    anim->OnReset();
    EXPECT_FALSE(a->isTriggerSet("hit"));
    EXPECT_EQ(a->currentState(1), "idle");  // the first layer that has it
    EXPECT_EQ(a->getInteger("move"), 0);
    EXPECT_FLOAT_EQ(a->getFloat("attackSpeed"), 1);
    // The order is part of the check: the speed is written last, after idle has started. No
    // integer write is listed, so "move" falls from 1 to 0 through the other calls, not through a
    // set of its own.
    EXPECT_THAT(a->calls(), ElementsAre("disable", "enable", "play idle 1 0", "setFloat attackSpeed 1"));
}

TEST(AnimationComponentTest, EmptyNamesAreRefusedAndNoAnimatorDoesNothing) {
    engine::World world;
    engine::Log::Capture log;
    GameObject* model = GameObject::create("model");
    Animator* a = modelAnimator(model);
    auto* anim = model->addComponent<GameSceneView::AnimationComponent>();
    // Adding the component may already have recorded calls; with the list emptied, any entry left
    // after the three refused calls must come from them.
    a->clearCalls();
    anim->Play("");
    anim->SetTrigger("");
    anim->SetInt("", 3);
    EXPECT_TRUE(a->calls().empty());
    for (const char* line : {"Play name is null", "SetTrigger name is null", "SetInt name is null"})
        EXPECT_TRUE(log.contains(line)) << line;

    auto* bare = GameObject::create("bare")->addComponent<GameSceneView::AnimationComponent>();
    EXPECT_FALSE(bare->animator);
    // Forgets the refusals logged above, so the empty log shows that a component without an
    // animator stays silent as well as idle.
    log.clear();
    bare->Play("hit");
    bare->SetInt("move", 1);
    bare->SetAttackSpeed(2);
    bare->OnReset();
    EXPECT_TRUE(log.lines().empty());

    // An animator added after creation is not seen.
    modelAnimator(bare->gameObject());
    bare->Play("hit");
    EXPECT_FALSE(bare->animator);
}

TEST(AnimationEventListenerTest, ClipEventsWithPositiveIdsOncePerSubscriber) {
    engine::World world;
    GameObject* body = GameObject::create("body");
    Animator* a = body->addComponent<Animator>();
    auto* l = body->addComponent<GameSceneView::AnimationEventListener>();
    std::vector<std::string> got;
    l->OnAttack.add([&](int id) { got.push_back("first " + std::to_string(id)); });
    l->OnAttack.add([&](int id) { got.push_back("second " + std::to_string(id)); });
    l->OnPlaySkillEffect.add([&](int id) { got.push_back("effect " + std::to_string(id)); });
    // Ids 0 and -3 are dropped before any subscriber runs; 7 reaches both, in the order they were
    // added.
    for (int id : {0, -3, 7}) a->fireEvent("Attack", id);
    a->fireEvent("PlaySkillEffect", 0);
    a->fireEvent("PlaySkillEffect", 12);
    EXPECT_THAT(got, ElementsAre("first 7", "second 7", "effect 12"));
}

// A model as content carries it: the clips' events reach the listener in the frames that cross
// their times, and the cast trigger is used up by the transition it starts.
TEST(AnimationEventListenerTest, ModelTemplateClipEventsArriveOnTheirFrames) {
    engine::World world;
    // The template names its components by type string, so the types are registered before it is
    // parsed and instantiated.
    GameSceneView::RegisterComponents();
    const std::string model = R"({"name": "hero", "components": [
        {"type": "GameSceneView.AnimationComponent"}], "children": [{"name": "body", "components": [
        {"type": "engine.Animator", "fields": {
            "layers": [{"name": "Base", "states": [
                {"name": "idle", "wrapMode": 2, "transitions": [{"trigger": "skill1", "to": "skill1"}]},
                {"name": "skill1", "length": 1, "speedParameter": "attackSpeed", "next": "idle", "events": [
                    {"time": 0.25, "function": "PlaySkillEffect", "int": 12}, {"time": 0.75, "function": "Attack", "int": 7}]}]}],
            "parameters": [{"name": "attackSpeed", "type": "float", "value": 1}, {"name": "skill1", "type": "trigger"}]}},
        {"type": "GameSceneView.AnimationEventListener"}]}]})";
    // Capturing starts before the parse, so the empty log at the end covers loading the template
    // as well as playing it.
    engine::Log::Capture log;
    auto t = engine::assets::Template::parse("hero.prefab", engine::Bytes(model.begin(), model.end()));
    GameObject* hero = t->instantiate();
    auto* anim = hero->getComponent<GameSceneView::AnimationComponent>();
    auto* l = hero->getComponentInChildren<GameSceneView::AnimationEventListener>();
    ASSERT_TRUE(anim && l && anim->animator);
    std::vector<std::string> got;
    l->OnPlaySkillEffect.add(
        [&](int id) { got.push_back(std::to_string(engine::Time::frameCount()) + " effect " + std::to_string(id)); });
    l->OnAttack.add(
        [&](int id) { got.push_back(std::to_string(engine::Time::frameCount()) + " attack " + std::to_string(id)); });
    // The first frame passes in idle, before the speed and the trigger are set, so the cast starts
    // on frame 2.
    world.step(0.1);
    anim->SetAttackSpeed(2);
    anim->Play("skill1");
    for (int i = 0; i < 6; ++i) world.step(0.1);  // frame 2 enters skill1: 0.2, 0.4, 0.6 (crosses 0.25), 0.8 (0.75)
    // At speed 2 a 0.1 step moves the clip by 0.2. Frame 2 reaches 0.2, frame 3 passes 0.25 on its
    // way to 0.4, and frame 5 passes 0.75 on its way to 0.8. The clip of length 1 is over by frame
    // 7, which is why idle is current again below.
    EXPECT_THAT(got, ElementsAre("3 effect 12", "5 attack 7"));
    EXPECT_FALSE(anim->animator->isTriggerSet("skill1"));
    EXPECT_EQ(anim->animator->currentState(0), "idle");
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
