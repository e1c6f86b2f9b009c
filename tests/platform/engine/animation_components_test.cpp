#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/animator.h"
#include "platform/engine/debug_draw.h"
#include "platform/engine/legacy_clip_player.h"
#include "platform/engine/log.h"
#include "platform/engine/particle_system.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"

using ::testing::ElementsAre;
using namespace engine;

namespace {

struct Listener : Component {
    std::vector<int> got;
    void Hit(int n) { got.push_back(n); }
    const MethodTable& methods() const override {
        static const MethodTable t = MethodTable(Component::methods()).add("Hit", &Listener::Hit);
        return t;
    }
};

Animator* machine(GameObject* o) {
    auto* a = o->addComponent<Animator>();
    a->applyFields(nlohmann::json::parse(R"({
        "layers": [{"name": "Base", "states": [{"name": "idle", "wrapMode": 2}, {"name": "attack", "clip": "atk1"}]},
                   {"name": "Upper", "states": [{"name": "wave"}]}],
        "parameters": [{"name": "move", "type": "int"}, {"name": "attackSpeed", "type": "float", "value": 1},
                       {"name": "hit", "type": "trigger"}]})"));
    return a;
}

TEST(AnimatorTest, ParametersStatesAndRecord) {
    World world;
    Animator* a = machine(GameObject::create("m"));
    EXPECT_EQ(a->layerCount(), 2);
    EXPECT_TRUE(a->hasState(1, "wave"));
    EXPECT_FALSE(a->hasState(0, "wave"));
    EXPECT_FALSE(a->hasState(5, "idle"));
    EXPECT_EQ(a->currentClip()->name, "idle");
    EXPECT_EQ(a->currentClip()->wrapMode, 2);

    a->setInteger("move", 1);
    a->setFloat("attackSpeed", 1.5f);
    a->setTrigger("hit");
    a->play("attack", 0, 0.25f);
    EXPECT_EQ(a->getInteger("move"), 1);
    EXPECT_FLOAT_EQ(a->getFloat("attackSpeed"), 1.5f);
    EXPECT_TRUE(a->isTriggerSet("hit"));
    EXPECT_EQ(a->currentState(0), "attack");
    EXPECT_EQ(a->currentClip()->name, "atk1");
    EXPECT_FLOAT_EQ(a->normalizedTime(0), 0.25f);

    Log::Capture log;
    a->setFloat("move", 2);  // wrong type: recorded, refused
    a->play("wave", 0, 0);   // not on layer 0
    EXPECT_EQ(a->getInteger("move"), 1);
    EXPECT_EQ(log.count("Animator."), 2u);

    // Re-enabling starts over.
    a->setEnabled(false);
    a->setEnabled(true);
    EXPECT_EQ(a->currentState(0), "idle");
    EXPECT_FALSE(a->isTriggerSet("hit"));
    EXPECT_FLOAT_EQ(a->getFloat("attackSpeed"), 1);
    EXPECT_THAT(a->calls(), ElementsAre("enable", "setInteger move 1", "setFloat attackSpeed 1.5", "setTrigger hit",
                                        "play attack 0 0.25", "setFloat move 2", "play wave 0 0", "disable", "enable"));
}

// The record read part way keeps its lines and goes on after them; clearing starts it afresh.
TEST(AnimatorTest, RecordReadBetweenCalls) {
    World world;
    Log::Capture log;
    Animator* a = machine(GameObject::create("m"));
    a->setTrigger("hit");
    const std::vector<std::string>& lines = a->calls();
    EXPECT_THAT(lines, ElementsAre("enable", "setTrigger hit"));
    a->setInteger("nothing", -3);
    a->setFloat("attackSpeed", 0.01f);
    a->play("wave", -1, 1e-7f);
    EXPECT_THAT(a->calls(), ElementsAre("enable", "setTrigger hit", "setInteger nothing -3",
                                        "setFloat attackSpeed 0.01", "play wave -1 1e-07"));
    EXPECT_EQ(&lines, &a->calls());
    a->clearCalls();
    a->resetTrigger("hit");
    a->setEnabled(false);
    EXPECT_THAT(a->calls(), ElementsAre("resetTrigger hit", "disable"));

    // Many names, each used twice: every line keeps its own name.
    a->clearCalls();
    std::vector<std::string> want;
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 40; ++i) {
            a->setInteger("p" + std::to_string(i), i);
            want.push_back("setInteger p" + std::to_string(i) + " " + std::to_string(i));
        }
    EXPECT_EQ(a->calls(), want);
    // Calls that differ only in a float's sign keep their own text.
    a->clearCalls();
    a->setFloat("attackSpeed", 0.f);
    a->setFloat("attackSpeed", -0.f);
    a->setFloat("attackSpeed", 0.f);
    ASSERT_EQ(a->calls().size(), 3u);
    EXPECT_NE(a->calls()[0], a->calls()[1]);
    EXPECT_EQ(a->calls()[0], a->calls()[2]);
}

TEST(AnimatorTest, ClipEventsCallMethodsByNameOnTheObject) {
    World world;
    GameObject* o = GameObject::create("m");
    Animator* a = machine(o);
    auto* l1 = o->addComponent<Listener>();
    auto* l2 = o->addComponent<Listener>();
    auto* elsewhere = GameObject::create("other")->addComponent<Listener>();
    EXPECT_TRUE(a->fireEvent("Hit", 7));
    EXPECT_FALSE(a->fireEvent("Miss", 1));
    EXPECT_THAT(l1->got, ElementsAre(7));
    EXPECT_THAT(l2->got, ElementsAre(7));
    EXPECT_TRUE(elsewhere->got.empty());
}

// A piece's machine: idle loops, attack plays once at attackSpeed and returns to idle, hit is
// reachable from any state.
Animator* timeline(GameObject* o) {
    auto* a = o->addComponent<Animator>();
    a->applyFields(nlohmann::json::parse(R"({
        "layers": [{"name": "Base", "anyState": [{"trigger": "hit", "to": "hit"}],
            "states": [
              {"name": "idle", "wrapMode": 2, "length": 0.5, "events": [{"time": 0, "function": "Hit", "int": 100}],
               "transitions": [{"trigger": "attack", "to": "attack"}, {"parameter": "move", "equals": 1, "to": "jump"}]},
              {"name": "attack", "length": 1, "speedParameter": "attackSpeed", "next": "idle",
               "events": [{"time": 0.4, "function": "Hit", "int": 7}, {"time": 1, "function": "Hit", "int": 8}]},
              {"name": "hit", "length": 0.25, "next": "idle"},
              {"name": "jump", "wrapMode": 2, "transitions": [{"parameter": "move", "equals": 0, "to": "idle"}]}]}],
        "parameters": [{"name": "move", "type": "int"}, {"name": "attackSpeed", "type": "float", "value": 1},
                       {"name": "attack", "type": "trigger"}, {"name": "hit", "type": "trigger"}]})"));
    return a;
}

struct TimelineTest : ::testing::Test {
    World world;
    GameObject* o = GameObject::create("m");
    Animator* a = timeline(o);
    Listener* l = o->addComponent<Listener>();
    std::vector<std::string> ended;
    void SetUp() override {
        a->onClipEnd.add([this](int layer, const std::string& s) { ended.push_back(std::to_string(layer) + " " + s); });
        world.step(0.125);  // idle entered: its event at 0 fires once
        l->got.clear();
    }
    // The frame (1-based) in which the event with this int fires, stepping dt; 0 when none in n.
    int frameOf(int arg, double dt, int n) {
        for (int f = 1; f <= n; ++f) {
            world.step(dt);
            if (std::find(l->got.begin(), l->got.end(), arg) != l->got.end()) return f;
        }
        return 0;
    }
};

TEST_F(TimelineTest, EventFiresInTheFrameThatCrossesItsTimeOnTheScaledClock) {
    struct Case {
        float speed, timeScale;
        double dt;
        int frame;  // crossing 0.4 s of clip time
    } cases[] = {
        {1, 1, 0.125, 4},     // 0.375 s -> 0.5 s
        {2, 1, 0.125, 2},     // at speed 2, 0.2 s of scaled time: 0.125 -> 0.25
        {1, 0.5f, 0.125, 7},  // half time scale: 0.375 s -> 0.4375 s of scaled time
        {1, 1, 0.4, 1},       // landing exactly on it counts
    };
    for (const Case& c : cases) {
        a->play("idle", 0, 0);
        world.step(0);
        Time::setTimeScale(c.timeScale);
        a->setFloat("attackSpeed", c.speed);
        a->setTrigger("attack");
        l->got.clear();
        EXPECT_EQ(frameOf(7, c.dt, 20), c.frame) << c.speed << " " << c.timeScale << " " << c.dt;
        EXPECT_EQ(std::count(l->got.begin(), l->got.end(), 7), 1);
        Time::setTimeScale(1);
    }
}

TEST_F(TimelineTest, OnceClipEndsFiresItsEndAndGoesOn) {
    a->setTrigger("attack");
    world.step(0.5);
    EXPECT_EQ(a->currentState(0), "attack");
    EXPECT_FLOAT_EQ(a->normalizedTime(0), 0.5f);
    world.step(0.5);  // reaches 1: the event at 1, the end, then idle
    EXPECT_THAT(l->got, ElementsAre(7, 8));
    EXPECT_THAT(ended, ElementsAre("0 attack"));
    EXPECT_EQ(a->currentState(0), "idle");
    world.step(0.25);
    EXPECT_THAT(l->got, ElementsAre(7, 8, 100));  // idle entered fresh: its event at 0
    EXPECT_THAT(ended, ElementsAre("0 attack"));  // loops never end

    // Without a next state a once clip holds at its end, and ends once.
    a->play("attack", 0, 0.9f);
    auto& state = const_cast<Animator::State&>(a->layers()[0].states[1]);
    state.next.clear();
    world.step(1);
    world.step(1);
    EXPECT_EQ(a->currentState(0), "attack");
    EXPECT_FLOAT_EQ(a->normalizedTime(0), 1);
    EXPECT_THAT(ended, ElementsAre("0 attack", "0 attack"));
}

TEST_F(TimelineTest, TriggersAreConsumedByTheTransitionTheyStart) {
    a->setTrigger("hit");
    world.step(0.125);
    EXPECT_EQ(a->currentState(0), "hit");
    EXPECT_FALSE(a->isTriggerSet("hit"));
    EXPECT_FLOAT_EQ(a->normalizedTime(0), 0.5f);
    world.step(0.125);  // not started again: hit runs to its end
    EXPECT_EQ(a->currentState(0), "idle");
    EXPECT_THAT(ended, ElementsAre("0 hit"));

    // A trigger no transition of the state takes stays set; so does any-state into itself.
    a->setInteger("move", 1);
    world.step(0.125);
    EXPECT_EQ(a->currentState(0), "jump");
    a->setTrigger("attack");
    world.step(0.125);
    EXPECT_EQ(a->currentState(0), "jump");
    EXPECT_TRUE(a->isTriggerSet("attack"));
    a->setInteger("move", 0);
    world.step(0.125);
    world.step(0.125);  // idle, then attack on the pending trigger
    EXPECT_EQ(a->currentState(0), "attack");
    EXPECT_FALSE(a->isTriggerSet("attack"));
}

TEST_F(TimelineTest, EnteredStatesAreToldOnceEachInTheFrameTheyStart) {
    std::vector<std::string> entered;
    a->onStateEnter.add([&](int layer, const std::string& s) { entered.push_back(std::to_string(layer) + " " + s); });
    a->setTrigger("hit");
    EXPECT_TRUE(entered.empty());  // the trigger alone enters nothing
    world.step(0.125);
    EXPECT_THAT(entered, ElementsAre("0 hit"));
    world.step(0.125);  // hit ends: its next state
    EXPECT_THAT(entered, ElementsAre("0 hit", "0 idle"));
    a->play("attack");
    EXPECT_THAT(entered, ElementsAre("0 hit", "0 idle", "0 attack"));
    world.step(0.125);
    EXPECT_EQ(entered.size(), 3u);
    // Re-enabling starts over in the first state without telling of it.
    a->setEnabled(false);
    a->setEnabled(true);
    world.step(0.125);
    EXPECT_EQ(entered.size(), 3u);
    // A handler that destroys the object stops the step cleanly.
    Ref<GameObject> model(o);
    a->onStateEnter.add([this](int, const std::string&) { World::current().destroyNow(o); });
    a->setTrigger("hit");
    world.step(0.125);
    EXPECT_FALSE(model);
}

TEST_F(TimelineTest, LoopEventsFireOncePerWrapAndHandlersMayChangeTheMachine) {
    world.step(0.5);  // one wrap of idle: its event at 0 once
    world.step(0.25);
    EXPECT_THAT(l->got, ElementsAre(100));
    world.step(100);  // a long frame fires a bounded number of wraps
    EXPECT_EQ(l->got.size(), 1u + Animator::kMaxWrapsPerFrame);

    // A handler that destroys the object mid-event stops the step cleanly.
    struct Killer : Component {
        void Hit(int) { World::current().destroyNow(gameObject()); }
        const MethodTable& methods() const override {
            static const MethodTable t = MethodTable(Component::methods()).add("Hit", &Killer::Hit);
            return t;
        }
    };
    o->addComponent<Killer>();
    Ref<GameObject> model(o);
    a->setTrigger("attack");
    world.step(1);
    EXPECT_FALSE(model);
}

// A machine whose once clips have all ended has nothing to do in its frame step; every change
// must still reach it in the step it would have reached it otherwise.
TEST(AnimatorTest, FinishedClipsStillSeeEveryChange) {
    World world;
    struct Poker : Component {
        std::function<void()> act;
        void update() override {
            if (act) act();
        }
    };
    auto* poke = GameObject::create("poker")->addComponent<Poker>();  // steps before the machine
    auto* a = GameObject::create("m")->addComponent<Animator>();
    a->applyFields(nlohmann::json::parse(R"({
        "layers": [{"name": "Base", "states": [
            {"name": "idle", "length": 0.25,
             "transitions": [{"trigger": "attack", "to": "attack"}, {"parameter": "move", "equals": 1, "to": "jump"}]},
            {"name": "attack", "length": 0.25, "transitions": [{"trigger": "attack", "to": "idle"}]},
            {"name": "jump", "length": 0.25}]}],
        "parameters": [{"name": "move", "type": "int"}, {"name": "attack", "type": "trigger"}]})"));
    std::vector<std::string> ended;
    a->onClipEnd.add([&](int, const std::string& s) { ended.push_back(s); });
    auto settle = [&] {
        for (int i = 0; i < 3; ++i) world.step(0.25);
    };
    settle();
    EXPECT_THAT(ended, ElementsAre("idle"));

    // Set by a component that steps earlier in the same frame.
    poke->act = [&] { a->setTrigger("attack"); };
    world.step(0.125);
    poke->act = nullptr;
    EXPECT_EQ(a->currentState(0), "attack");
    EXPECT_FLOAT_EQ(a->normalizedTime(0), 0.5f);
    settle();
    EXPECT_THAT(ended, ElementsAre("idle", "attack"));

    // A loop clip moves on from its end; back to once, it holds where it is.
    a->setClipWrapMode("attack", 2);
    world.step(0.125);
    EXPECT_FLOAT_EQ(a->normalizedTime(0), 1.5f);
    a->setClipWrapMode("attack", 1);
    world.step(0.125);
    EXPECT_FLOAT_EQ(a->normalizedTime(0), 1.5f);
    EXPECT_THAT(ended, ElementsAre("idle", "attack"));

    a->setTrigger("attack");
    world.step(0.125);
    EXPECT_EQ(a->currentState(0), "idle");
    settle();
    a->setInteger("move", 1);
    world.step(0.125);
    EXPECT_EQ(a->currentState(0), "jump");
    settle();
    EXPECT_THAT(ended, ElementsAre("idle", "attack", "idle", "jump"));
    // A trigger that no transition of the state takes waits for a state that takes it.
    a->setTrigger("attack");
    settle();
    EXPECT_TRUE(a->isTriggerSet("attack"));
    a->setInteger("move", 0);
    a->play("idle", 0, 0.5f);
    world.step(0.125);
    EXPECT_EQ(a->currentState(0), "attack");
    EXPECT_FALSE(a->isTriggerSet("attack"));
    settle();

    // Re-enabling starts over in the first state.
    a->setEnabled(false);
    a->setEnabled(true);
    world.step(0.125);
    EXPECT_EQ(a->currentState(0), "idle");
    EXPECT_FLOAT_EQ(a->normalizedTime(0), 0.5f);
}

TEST(AnimatorFieldsTest, BadTimelineValuesAreRefused) {
    World world;
    for (const char* bad :
         {R"({"layers": [{"states": [{"name": "a", "length": 0}]}]})",
          R"({"layers": [{"states": [{"name": "a", "next": "b"}]}]})",
          R"({"layers": [{"states": [{"name": "a", "speedParameter": "nope"}]}]})",
          R"({"layers": [{"states": [{"name": "a", "events": [{"time": 1.5, "function": "F"}]}]}]})",
          R"({"layers": [{"states": [{"name": "a", "transitions": [{"to": "a"}]}]}]})",
          R"({"layers": [{"states": [{"name": "a", "transitions": [{"to": "a", "trigger": "t"}]}]}]})"}) {
        auto* a = GameObject::create("m")->addComponent<Animator>();
        EXPECT_THROW(a->applyFields(nlohmann::json::parse(bad)), FormatError) << bad;
        EXPECT_EQ(a->layerCount(), 0) << bad;
    }
}

TEST(ParticleSystemTest, PlayStopClearWithChildrenAndDuration) {
    World world;
    GameObject* root = GameObject::create("fx");
    auto* p = root->addComponent<ParticleSystem>();
    GameObject* child = GameObject::create("spark");
    child->transform()->setParent(root->transform());
    auto* c = child->addComponent<ParticleSystem>();
    c->looping = false;
    c->duration = 0.15f;
    p->play();
    world.step(0.1);
    EXPECT_TRUE(c->isPlaying());
    world.step(0.1);
    EXPECT_FALSE(c->isPlaying());
    EXPECT_TRUE(p->isPlaying());
    EXPECT_NEAR(p->time(), 0.2f, 1e-6f);
    p->stop(false);
    p->clear();
    EXPECT_FALSE(p->isPlaying());
    EXPECT_THAT(p->calls(), ElementsAre("play", "stop", "clear"));
    EXPECT_THAT(c->calls(), ElementsAre("play", "clear"));

    auto* legacy = root->addComponent<LegacyClipPlayer>();
    EXPECT_FALSE(legacy->play());
    legacy->applyFields(nlohmann::json::parse(R"({"clip": "spin", "wrapMode": 2})"));
    EXPECT_TRUE(legacy->play());
    EXPECT_THAT(legacy->calls(), ElementsAre("play spin 2"));
}

struct Liner : Component {
    void onDrawGizmos() override { Debug::drawLine({0, 0, 0}, {1, 2, 3}, {1, 0, 0, 1}); }
};

TEST(DebugDrawTest, LinesOnlyWhileOverlaysAreDrawn) {
    World world;
    Liner* l = GameObject::create("l")->addComponent<Liner>();
    Debug::drawLine({0, 0, 0}, {1, 1, 1}, {1, 1, 1, 1});  // outside a draw: dropped
    auto lines = DebugDraw::drawOverlays();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].to, glm::vec3(1, 2, 3));
    l->setEnabled(false);
    EXPECT_TRUE(DebugDraw::drawOverlays().empty());
}

}  // namespace
