/*
 * Steps a World through frames and compares the order of callbacks with the expected one. Small
 * components append "tag:step" to a shared trace, which g_trace points to while a fixture test
 * runs. The tests follow objects from creation through enabling, frame steps, sleeping and
 * destruction, then cover lookups, scenes, time, the component registry, drivers and services.
 * Callbacks caused by a direct call, such as setActive or destroyNow, appear in the trace at once,
 * while frame steps and deferred destroys need world.step. Tests about the lifetime of a world do
 * without the fixture, since two worlds cannot exist together.
 */
#include "platform/engine/world.h"

#include <cmath>
#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/component_registry.h"
#include "platform/engine/log.h"
#include "platform/engine/rect_transform.h"
#include "platform/runtime/errors.h"

using ::testing::ElementsAre;
using namespace engine;

namespace {

// Components are made by the world without arguments, so they reach the trace of the running test
// through this pointer.
std::vector<std::string>* g_trace = nullptr;

// The null check in rec matters at the end of a test: TearDown clears the pointer before the
// fixture's world goes, and any callback from then on must find nothing to write to.
struct Recorder : Component {
    std::string tag = "r";
    void rec(const char* s) {
        if (g_trace) g_trace->push_back(tag + ":" + s);
    }
    void awake() override { rec("awake"); }
    void onEnable() override { rec("onEnable"); }
    void onDisable() override { rec("onDisable"); }
    void start() override { rec("start"); }
    void fixedUpdate() override { rec("fixedUpdate"); }
    void update() override { rec("update"); }
    void lateUpdate() override { rec("lateUpdate"); }
    void onDestroy() override { rec("onDestroy"); }
    void onApplicationFocus(bool f) override { rec(f ? "focus" : "blur"); }
};

// Counts before it throws, so the count shows that the component is called again in the next
// frame.
struct Thrower : Component {
    int updates = 0;
    void update() override {
        ++updates;
        throw InvalidOperationError("boom");
    }
};

struct Counter : Component {
    int updates = 0;
    void update() override { ++updates; }
};

// Components that have only some of the frame steps.
struct LateOnly : Component {
    std::string tag;
    // No null check here: frame steps run only inside world.step, while the trace is set.
    void lateUpdate() override { g_trace->push_back(tag + ":lateUpdate"); }
};
struct UpdateOnly : Component {
    std::string tag;
    void update() override { g_trace->push_back(tag + ":update"); }
};
struct UpdateAndFixed : UpdateOnly {
    void fixedUpdate() override { g_trace->push_back(tag + ":fixedUpdate"); }
};

// TearDown runs before the members are destroyed, and the world, declared last, goes first. The
// trace and the log capture are therefore still there while it is torn down.
class WorldTest : public ::testing::Test {
protected:
    void SetUp() override { g_trace = &trace; }
    void TearDown() override { g_trace = nullptr; }
    std::vector<std::string> trace;
    Log::Capture log;
    World world;
};

TEST_F(WorldTest, LifecycleRunsInFrameOrder) {
    GameObject* o = GameObject::create("a");
    // Adding to an active object calls awake and onEnable inside addComponent; start waits for the
    // next frame.
    o->addComponent<Recorder>();
    EXPECT_THAT(trace, ElementsAre("r:awake", "r:onEnable"));
    trace.clear();
    world.step(0.02);  // exactly one fixed step
    EXPECT_THAT(trace, ElementsAre("r:start", "r:fixedUpdate", "r:update", "r:lateUpdate"));
    trace.clear();
    world.step(0.01);  // no fixed step due
    EXPECT_THAT(trace, ElementsAre("r:update", "r:lateUpdate"));
    trace.clear();
    o->setActive(false);
    // Even added up, the steps after the first give 0.01 + 0.005 + 0.001 = 0.016, less than the
    // 0.02 a fixed step needs, so no fixedUpdate appears again in this test.
    world.step(0.005);
    o->setActive(true);
    EXPECT_THAT(trace, ElementsAre("r:onDisable", "r:onEnable"));
    trace.clear();
    destroy(o);
    EXPECT_TRUE(trace.empty());  // deferred
    world.step(0.001);
    EXPECT_THAT(trace, ElementsAre("r:update", "r:lateUpdate", "r:onDisable", "r:onDestroy"));
}

TEST_F(WorldTest, InactiveObjectDefersAwakeUntilActivated) {
    GameObject* parent = GameObject::create("p");
    GameObject* child = GameObject::create("c");
    child->transform()->setParent(parent->transform());
    parent->setActive(false);
    // The child is active itself, but its parent is not, so not even awake may run. Activating the
    // parent later makes up for both calls.
    child->addComponent<Recorder>();
    world.step(0.01);
    EXPECT_TRUE(trace.empty());
    EXPECT_FALSE(child->activeInHierarchy());
    parent->setActive(true);
    EXPECT_THAT(trace, ElementsAre("r:awake", "r:onEnable"));
}

TEST_F(WorldTest, DisabledComponentStartsWhenEnabled) {
    auto* r = GameObject::create("a")->addComponent<Recorder>();
    r->setEnabled(false);
    world.step(0.001);
    trace.clear();
    // awake ran when the component was added and is not repeated. start was held back while it was
    // off, and now comes right before its first update.
    r->setEnabled(true);
    world.step(0.001);
    EXPECT_THAT(trace, ElementsAre("r:onEnable", "r:start", "r:update", "r:lateUpdate"));
}

TEST_F(WorldTest, FailingCallbackIsLoggedAndFrameGoesOn) {
    GameObject* o = GameObject::create("bad");
    auto* t = o->addComponent<Thrower>();
    // Made after the failing object, so it is visited later in the same update. Its count shows
    // that the exception did not end the phase.
    auto* c = GameObject::create("good")->addComponent<Counter>();
    world.step(0.01);
    world.step(0.01);
    EXPECT_EQ(t->updates, 2);
    EXPECT_EQ(c->updates, 2);
    // One line for each failing call, two frames in all. A component that throws is neither
    // removed nor turned off.
    EXPECT_EQ(log.count("boom"), 2u);
    EXPECT_TRUE(log.contains("update of"));
    EXPECT_TRUE(log.contains("'bad'"));
}

TEST_F(WorldTest, RefReadsNullAfterDestroy) {
    GameObject* o = GameObject::create("a");
    Ref<GameObject> ro(o);
    Ref<Counter> rc(o->addComponent<Counter>());
    // A handle to the base class copied from one to the derived class must go null together with
    // it.
    Ref<Component> base = rc;
    destroy(o);
    EXPECT_TRUE(ro && rc);  // until the end of the frame
    world.step(0.01);
    EXPECT_FALSE(ro);
    EXPECT_FALSE(rc);
    EXPECT_EQ(base, nullptr);

    GameObject* b = GameObject::create("b");
    Ref<Counter> now(b->addComponent<Counter>());
    // Destroying a component at once takes it off its object but leaves the object alive.
    destroyNow(now.get());
    EXPECT_FALSE(now);
    EXPECT_EQ(b->getComponent<Counter>(), nullptr);
    EXPECT_TRUE(b->alive());
}

// Holders of handles skip their liveness checks while the count stays: a death it missed would
// leave them reading a dead handle as live.
TEST_F(WorldTest, EveryDeathMovesTheDeathCount) {
    GameObject* o = GameObject::create("a");
    GameObject* child = GameObject::create("child");
    child->transform()->setParent(o->transform());
    Counter* c = o->addComponent<Counter>();
    // Taken after the set-up, so that only deaths from here on count.
    const uint64_t start = EngineObject::deaths();
    world.step(0.01);
    EXPECT_EQ(EngineObject::deaths(), start);

    destroyNow(c);
    const uint64_t afterComponent = EngineObject::deaths();
    // The checks ask only whether the count moved, not by how much: that is all a holder of
    // handles needs in order to know that it must look again.
    EXPECT_NE(afterComponent, start);
    destroy(o);
    EXPECT_EQ(EngineObject::deaths(), afterComponent);  // until the end of the frame
    Ref<GameObject> rc(child);
    world.step(0.01);
    EXPECT_FALSE(rc);
    EXPECT_NE(EngineObject::deaths(), afterComponent);
}

TEST_F(WorldTest, DestroyTakesTheSubtree) {
    GameObject* p = GameObject::create("p");
    GameObject* c = GameObject::create("c");
    c->transform()->setParent(p->transform());
    c->addComponent<Recorder>();
    Ref<GameObject> rc(c);
    trace.clear();
    destroyNow(p);
    EXPECT_FALSE(rc);
    // The child's component gets its callbacks although only the parent was named in the call.
    EXPECT_THAT(trace, ElementsAre("r:onDisable", "r:onDestroy"));
    EXPECT_TRUE(world.objects().empty());
}

// Reports from its destructor, which tells being freed apart from being destroyed: a destroyed
// object stays in memory until the frame ends.
struct FreedFlag : Component {
    bool* freed = nullptr;
    ~FreedFlag() override {
        if (freed) *freed = true;
    }
};

// The live objects keep their creation order through destroys of every kind, a subtree whose
// child is older than its parent included, new objects come after the survivors, and what was
// destroyed is freed at the end of the frame.
TEST_F(WorldTest, ObjectsKeepCreationOrderThroughDestroys) {
    std::vector<GameObject*> o;
    for (int i = 0; i < 10; ++i) o.push_back(GameObject::create(std::to_string(i)));
    // Object 1 is now a child of object 8, so destroying 8 has to take out two entries that are
    // not neighbours in the list.
    o[1]->transform()->setParent(o[8]->transform());
    bool childFreed = false;
    o[1]->addComponent<FreedFlag>()->freed = &childFreed;
    destroyNow(o[8]);
    EXPECT_THAT(world.objects(), ElementsAre(o[0], o[2], o[3], o[4], o[5], o[6], o[7], o[9]));
    destroyNow(o[0]);
    // 5 is marked before 3, against creation order, and the rest must still close up in order: 2,
    // 4, 6, 7, 9.
    destroy(o[5]);
    destroy(o[3]);
    world.step(0.001);
    EXPECT_TRUE(childFreed);
    EXPECT_THAT(world.objects(), ElementsAre(o[2], o[4], o[6], o[7], o[9]));
    GameObject* late = GameObject::create("late");
    destroyNow(o[9]);
    // The last of the old objects is gone, and the new one follows the survivors instead of
    // filling a gap. Pointers to destroyed objects are not followed after a step, since what they
    // pointed to has been freed.
    EXPECT_THAT(world.objects(), ElementsAre(o[2], o[4], o[6], o[7], late));
    for (GameObject* g : {o[2], o[4], o[7]}) destroyNow(g);
    EXPECT_THAT(world.objects(), ElementsAre(o[6], late));
    destroyNow(late);
    EXPECT_THAT(world.objects(), ElementsAre(o[6]));
}

// Destroys the parent from inside the child's own destruction, so the parent's subtree contains an
// object that is already on its way out.
struct ParentKiller : Component {
    void onDestroy() override { destroyNow(gameObject()->parentObject()); }
};

TEST_F(WorldTest, OnDestroyMayDestroyAnAncestor) {
    GameObject* p = GameObject::create("p");
    GameObject* c = GameObject::create("c");
    c->transform()->setParent(p->transform());
    p->addComponent<Recorder>()->tag = "p";
    c->addComponent<Recorder>()->tag = "c";
    c->addComponent<ParentKiller>();
    Ref<GameObject> rp(p);
    trace.clear();
    destroyNow(c);
    EXPECT_FALSE(rp);
    // The child is reached twice, by the direct call and through its parent, yet each onDestroy
    // may run only once.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "c:onDestroy"), 1);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "p:onDestroy"), 1);
    EXPECT_TRUE(world.objects().empty());
    // The frame's end frees what was destroyed, so this step also goes through the clean-up of
    // both objects.
    world.step(0.001);
}

TEST_F(WorldTest, FindByNameAndPathSkipsInactive) {
    GameObject* a = GameObject::create("A");
    GameObject* b = GameObject::create("B");
    GameObject* c = GameObject::create("C");
    b->transform()->setParent(a->transform());
    c->transform()->setParent(b->transform());
    EXPECT_EQ(world.find("C"), c);
    EXPECT_EQ(world.find("A/B/C"), c);
    // A path without a leading slash may start at any depth, so B need not be a root. With the
    // slash the first name has to be a root, so "/B" finds nothing.
    EXPECT_EQ(world.find("B/C"), c);
    EXPECT_EQ(world.find("/A/B"), b);
    EXPECT_EQ(world.find("/B"), nullptr);
    // An empty name between two slashes matches no object, and is not skipped over.
    EXPECT_EQ(world.find("A//C"), nullptr);
    EXPECT_EQ(world.find(""), nullptr);
    EXPECT_EQ(a->transform()->find("B/C"), c->transform());
    b->setActive(false);
    // C is active itself but hidden by its inactive parent.
    EXPECT_EQ(world.find("C"), nullptr);
    EXPECT_EQ(a->transform()->find("B/C"), c->transform());  // transform search sees inactive
    // C is below A, so this would close a loop in the hierarchy; it is refused with an exception.
    EXPECT_THROW(a->transform()->setParent(c->transform()), InvalidOperationError);
}

TEST_F(WorldTest, FindObjectOfTypeSeesActiveComponentsOnly) {
    GameObject* a = GameObject::create("a");
    auto* c1 = a->addComponent<Counter>();
    GameObject* b = GameObject::create("b");
    auto* c2 = b->addComponent<Counter>();
    a->setActive(false);
    EXPECT_EQ(world.findObjectOfType<Counter>(), c2);
    // With inactive ones included, the older object's component comes first, so the answer changes
    // from c2 to c1.
    EXPECT_EQ(world.findObjectOfType<Counter>(true), c1);
    EXPECT_EQ(world.findObjectsOfType<Counter>().size(), 1u);
    EXPECT_EQ(a->getComponentInChildren<Counter>(), nullptr);
    // The object has no children: the search includes the object it starts from.
    EXPECT_EQ(a->getComponentInChildren<Counter>(true), c1);
}

// Not a Component, so finding it by type needs a check of the real class and not just a walk
// through component bases.
struct Marked {
    virtual ~Marked() = default;
};
struct MarkedCounter : Counter, Marked {};

TEST_F(WorldTest, LookupsByTypeFindTheTransformOnlyAsOneOfItsKinds) {
    GameObject* plain = GameObject::create("plain");
    auto* marked = plain->addComponent<MarkedCounter>();
    GameObject* rect = GameObject::createRect("rect");
    Transform* t = plain->transform();
    // The transform counts as a component and comes before the added ones, so asking for a general
    // base class gives the transform.
    EXPECT_EQ(plain->getComponent<Component>(), t);
    EXPECT_EQ(plain->getComponent<EngineObject>(), t);
    EXPECT_EQ(plain->getComponent<Transform>(), t);
    EXPECT_EQ(plain->getComponent<RectTransform>(), nullptr);
    EXPECT_EQ(plain->getComponent<Counter>(), marked);
    // The Marked part lies at another address than the component itself; the cast adjusts the
    // pointer so that the two can be compared.
    EXPECT_EQ(plain->getComponent<Marked>(), static_cast<Marked*>(marked));
    EXPECT_THAT(plain->getComponents<Component>(), ElementsAre(t, marked));
    EXPECT_THAT(plain->getComponents<Transform>(), ElementsAre(t));
    EXPECT_EQ(rect->getComponent<RectTransform>(), rect->transform());
    EXPECT_EQ(rect->getComponent<Transform>(), rect->transform());
    EXPECT_EQ(rect->getComponent<Counter>(), nullptr);
}

TEST_F(WorldTest, KeepAcrossLoadsSurvivesSceneUnload) {
    Scene* s = world.createScene("level");
    // New objects go into the active scene, so this has to come before they are created.
    world.setActiveScene(s);
    GameObject* kept = GameObject::create("kept");
    GameObject* child = GameObject::create("child");
    child->transform()->setParent(kept->transform());
    GameObject* gone = GameObject::create("gone");
    // The child moves along with its root, which the checks after the unload confirm.
    dontDestroyOnLoad(kept);
    dontDestroyOnLoad(child);  // not a root: refused with a warning
    EXPECT_TRUE(log.contains("not a root object"));
    Ref<GameObject> rg(gone);
    world.unloadScene(s);
    EXPECT_FALSE(rg);
    // Destroyed objects lose their scene at once, and the plain pointer may still be read here
    // because no frame has ended since.
    EXPECT_EQ(gone->scene(), nullptr);  // still in memory until the end of the frame
    EXPECT_TRUE(kept->alive() && kept->keptAcrossLoads());
    EXPECT_TRUE(child->keptAcrossLoads());
    EXPECT_EQ(world.find("kept/child"), child);
    EXPECT_THROW(world.unloadScene(world.keepAcrossLoadsScene()), InvalidOperationError);
}

TEST_F(WorldTest, TimeScalesDeltaAndCountsFixedSteps) {
    auto* r = GameObject::create("a")->addComponent<Recorder>();
    (void)r;
    Time::setTimeScale(0.5f);
    world.step(0.1);
    // 0.1 s at half speed is 0.05 s of scaled time. Fixed steps are counted from the scaled time,
    // so two steps of 0.02 fit.
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
    EXPECT_DOUBLE_EQ(Time::time(), 0.05);
    EXPECT_DOUBLE_EQ(Time::unscaledTime(), 0.1);
    EXPECT_EQ(Time::frameCount(), 1);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "r:fixedUpdate"), 2);  // 0.05 / 0.02
    EXPECT_THROW(Time::setTimeScale(-1), ArgumentOutOfRangeError);
    // NaN fails every comparison, so a bare test for "less than zero" would let it through.
    for (double bad : {-1.0, std::nan(""), double(INFINITY)}) EXPECT_THROW(world.step(bad), ArgumentOutOfRangeError);
    EXPECT_THROW(Time::setTimeScale(INFINITY), ArgumentOutOfRangeError);
}

TEST_F(WorldTest, FocusReachesActiveComponentsThenTheSignal) {
    GameObject::create("a")->addComponent<Recorder>();
    bool signalled = false;
    Application::focusChanged().add([&](bool f) {
        // Stores the opposite of the flag, so true shows both that the signal came and that it
        // carried false.
        signalled = !f;
        trace.push_back("signal");
    });
    trace.clear();
    Application::setFocus(false);
    EXPECT_THAT(trace, ElementsAre("r:blur", "signal"));
    EXPECT_TRUE(signalled);
}

TEST_F(WorldTest, RegistryAddsByTypeName) {
    ComponentRegistry::instance().add<Counter>("Test.Counter");
    GameObject* o = GameObject::create("a");
    Component* c = ComponentRegistry::instance().addTo(*o, "Test.Counter");
    ASSERT_NE(c, nullptr);
    // The name is the one it was registered under, not one worked out from the C++ type.
    EXPECT_EQ(c->typeName(), "Test.Counter");
    EXPECT_NE(dynamic_cast<Counter*>(c), nullptr);
    EXPECT_EQ(ComponentRegistry::instance().addTo(*o, "Test.Missing"), nullptr);
}

struct SpecialCounter : Counter {};

TEST_F(WorldTest, RegistryNamesMatchDerivedClassesAndUniqueSimpleNames) {
    auto& r = ComponentRegistry::instance();
    // An earlier test registers the same name on the same registry instance, so adding a name
    // again has to be accepted.
    r.add<Counter>("Test.Counter");
    r.add<SpecialCounter>("Test.Special.SpecialCounter");
    r.add<Recorder>("Test.A.Twin");
    r.add<Thrower>("Test.B.Twin");
    // A bare factory tells the registry no type. The matcher for it can only compare the name that
    // a component was added under.
    r.add("Test.Plain", [] { return std::unique_ptr<Component>(std::make_unique<Counter>()); });
    GameObject* o = GameObject::create("a");
    Component* special = o->addComponent<SpecialCounter>();
    Component* counter = o->addComponent<Counter>();
    Component* plain = r.addTo(*o, "Test.Plain");

    auto byFull = r.matcher("Test.Counter");
    ASSERT_TRUE(byFull);
    EXPECT_TRUE(byFull(*special));  // a derived class is one of its base
    EXPECT_TRUE(byFull(*counter));
    // The last part of a name is enough as long as one registered type ends in it.
    auto bySimple = r.matcher("SpecialCounter");
    ASSERT_TRUE(bySimple);
    EXPECT_TRUE(bySimple(*special));
    EXPECT_FALSE(bySimple(*counter));
    auto byPlain = r.matcher("Test.Plain");  // no type test: the name it was added under
    ASSERT_TRUE(byPlain);
    EXPECT_TRUE(byPlain(*plain));
    // Same C++ class as plain, but it was added directly and not under this name, so it does not
    // match.
    EXPECT_FALSE(byPlain(*counter));
    EXPECT_FALSE(r.matcher("Twin"));  // two registered types end in it
    EXPECT_FALSE(r.matcher("Nothing"));
    EXPECT_FALSE(r.matcher(""));
}

TEST(WorldCurrent, OneWorldAtATime) {
    // tryCurrent answers null where current throws. Both are asked before the first world exists,
    // which is why this test does without the fixture.
    EXPECT_EQ(World::tryCurrent(), nullptr);
    EXPECT_THROW(World::current(), InvalidOperationError);
    {
        World w;
        EXPECT_EQ(&World::current(), &w);
        // The constructor itself refuses, so no second world ever comes into being.
        EXPECT_THROW(World(), InvalidOperationError);
    }
    EXPECT_EQ(World::tryCurrent(), nullptr);
}

TEST(TypeName, JoinsNamespacesWithDots) {
    EXPECT_EQ(typeName<Transform>(), "engine.Transform");
    EXPECT_EQ(typeName<int>(), "int");
}

TEST_F(WorldTest, TransformComposesParentPose) {
    GameObject* p = GameObject::create("p");
    GameObject* c = GameObject::create("c");
    p->transform()->setPosition({1, 2, 3});
    p->transform()->setLocalScale({2, 2, 2});
    c->transform()->setParent(p->transform(), false);
    c->transform()->setLocalPosition({1, 0, 0});
    // The parent's scale doubles the child's offset: 1 + 2 * 1 = 3 along x, with y and z taken
    // from the parent. Small whole numbers are exact in floats, so plain equality works.
    EXPECT_EQ(c->transform()->position(), glm::vec3(3, 2, 3));
    c->transform()->setParent(nullptr);  // world pose stays
    EXPECT_EQ(c->transform()->position(), glm::vec3(3, 2, 3));
    // To keep the world pose without its parent, the child has to take over the parent's scale of
    // 2 as its own.
    EXPECT_EQ(c->transform()->localScale(), glm::vec3(2, 2, 2));
}

// A recorder whose steps may also act on the world, for the phase-order tests.
struct Actor : Recorder {
    std::function<void(const char*)> act;
    // Records before acting, so whatever the action causes comes after its own entry in the trace.
    void step(const char* s) {
        rec(s);
        if (act) act(s);
    }
    void start() override { step("start"); }
    void fixedUpdate() override { step("fixedUpdate"); }
    void update() override { step("update"); }
    void lateUpdate() override { step("lateUpdate"); }
};

Actor* actor(GameObject* o, const char* tag) {
    auto* a = o->addComponent<Actor>();
    a->tag = tag;
    return a;
}

TEST_F(WorldTest, PhasesVisitObjectsInCreationOrderAndComponentsInAddOrder) {
    GameObject* first = GameObject::create("first");
    GameObject* second = GameObject::create("second");
    // Components are added to the second object first, so that an order by adding would differ
    // from the expected one by object.
    actor(second, "s1");
    actor(first, "f1");
    GameObject* child = GameObject::create("child");
    child->transform()->setParent(first->transform());  // keeps its place after second
    actor(child, "c1");
    actor(second, "s2");
    trace.clear();
    world.step(0.02);
    // Picks one step out of the trace and gives the tags in the order they ran: from "f1:update",
    // asking for "update" gives "f1".
    auto phase = [&](const char* s) {
        std::vector<std::string> out;
        for (auto& t : trace)
            if (t.substr(t.find(':') + 1) == s) out.push_back(t.substr(0, t.find(':')));
        return out;
    };
    for (const char* s : {"start", "fixedUpdate", "update", "lateUpdate"})
        EXPECT_THAT(phase(s), ElementsAre("f1", "s1", "s2", "c1")) << s;
    // Four actors times four steps. Entries 0 to 3 are the starts, so the first fixed step can be
    // no earlier than entry 4.
    ASSERT_EQ(trace.size(), 16u);
    EXPECT_EQ(trace[3], "c1:start");
    EXPECT_EQ(trace[4], "f1:fixedUpdate");  // every start before the first fixed step
    trace.clear();
    world.step(0.05);  // two fixed steps, each over every component
    // Each fixed step goes through all components before the next begins; no component runs its
    // two steps back to back.
    EXPECT_THAT(phase("fixedUpdate"), ElementsAre("f1", "s1", "s2", "c1", "f1", "s1", "s2", "c1"));
}

TEST_F(WorldTest, ComponentsWithSomeStepsKeepTheirPlaceInEachStep) {
    GameObject* o = GameObject::create("o");
    o->addComponent<LateOnly>()->tag = "late";
    // Sits between the recorders but writes nothing to the trace. Its count at the end shows that
    // it was updated in all three frames.
    o->addComponent<Counter>();
    auto* both = o->addComponent<UpdateAndFixed>();
    both->tag = "both";
    GameObject* p = GameObject::create("p");
    p->addComponent<UpdateOnly>()->tag = "upd";
    auto* late2 = p->addComponent<LateOnly>();
    late2->tag = "late2";
    std::vector<std::vector<std::string>> frames;
    for (int f = 0; f < 3; ++f) {
        trace.clear();
        if (f == 2) {
            late2->setEnabled(false);
            // Added last, but to the older object, so it runs after that object's own components
            // and before those of p.
            o->addComponent<UpdateOnly>()->tag = "added";
        }
        world.step(0.02);
        frames.push_back(trace);
    }
    const std::vector<std::string> steady{"both:fixedUpdate", "both:update", "upd:update", "late:lateUpdate",
                                          "late2:lateUpdate"};
    EXPECT_EQ(frames[0], steady);
    EXPECT_EQ(frames[1], steady);  // the steps they lack are no longer called, the rest stay in order
    EXPECT_EQ(frames[2], (std::vector<std::string>{"both:fixedUpdate", "both:update", "added:update", "upd:update",
                                                   "late:lateUpdate"}));
    EXPECT_EQ(o->getComponent<Counter>()->updates, 3);
}

TEST_F(WorldTest, ComponentsAddedDuringAPhaseStartOnTheirFirstFrame) {
    GameObject* o = GameObject::create("o");
    Actor* a = actor(o, "a");
    a->act = [&](const char* s) {
        // Made during the start pass, so it is started in that same pass and takes part in the
        // rest of the frame.
        if (std::string(s) == "start") actor(GameObject::create("fromStart"), "bs");
        // Made after the start pass of this frame is over, so it has to wait: no update or
        // lateUpdate until it is started in the next frame.
        if (std::string(s) == "update") actor(o, "bu");
        // Here the first frame reads as 1, so the counter has already moved on when the steps run.
        if (std::string(s) == "lateUpdate" && Time::frameCount() == 1) actor(GameObject::create("fromLate"), "bl");
    };
    trace.clear();
    world.step(0.001);
    // (the tag is set after the add, so awake and onEnable read "r")
    EXPECT_THAT(trace, ElementsAre("a:start", "r:awake", "r:onEnable", "bs:start", "a:update", "r:awake", "r:onEnable",
                                   "bs:update", "a:lateUpdate", "r:awake", "r:onEnable", "bs:lateUpdate"));
    a->act = nullptr;
    trace.clear();
    world.step(0.001);
    // bu starts before bl although both were waiting: o is the older object. The update order then
    // follows the objects too, with bs between them.
    EXPECT_THAT(trace, ElementsAre("bu:start", "bl:start", "a:update", "bu:update", "bs:update", "bl:update",
                                   "a:lateUpdate", "bu:lateUpdate", "bs:lateUpdate", "bl:lateUpdate"));
}

TEST_F(WorldTest, ChangesDuringAPhaseReachLaterComponentsOfThatPhase) {
    GameObject* killer = GameObject::create("killer");
    Actor* k = actor(killer, "k");
    GameObject* now = GameObject::create("now");
    actor(now, "n");
    GameObject* later = GameObject::create("later");
    actor(later, "l");
    GameObject* sleeper = GameObject::create("sleeper");
    actor(sleeper, "z");
    Actor* woken = actor(GameObject::create("woken"), "w");
    // Gets every start out of the way, so that the trace below holds only the effects of the
    // changes.
    world.step(0.001);
    woken->setEnabled(false);
    Ref<GameObject> rn(now), rl(later);
    k->act = [&](const char* s) {
        if (std::string(s) != "update") return;
        destroyNow(now);            // gone at once: no further step
        destroy(later);             // gone at the end of the frame: its steps of this frame still run
        sleeper->setActive(false);  // skipped from now on
        woken->setEnabled(true);    // not in this update (it was off when the phase began), in the late step
    };
    trace.clear();
    world.step(0.001);
    // The callbacks of n, z and w stand right after k:update because they run inside its action.
    // Those of l come last, once the frame's steps are over.
    EXPECT_THAT(trace, ElementsAre("k:update", "n:onDisable", "n:onDestroy", "z:onDisable", "w:onEnable", "l:update",
                                   "k:lateUpdate", "l:lateUpdate", "w:lateUpdate", "l:onDisable", "l:onDestroy"));
    EXPECT_FALSE(rn);
    EXPECT_FALSE(rl);
    k->act = nullptr;
    trace.clear();
    // onEnable comes at once, and no second start follows. In the steps z is back in its old place
    // between k and w.
    sleeper->setActive(true);
    world.step(0.001);
    EXPECT_THAT(trace, ElementsAre("z:onEnable", "k:update", "z:update", "w:update", "k:lateUpdate", "z:lateUpdate",
                                   "w:lateUpdate"));
}

// Each step: a component disabled or destroyed (alone or with its object) by an earlier one of
// the same step is passed over from there on.
TEST_F(WorldTest, ComponentsTurnedOffDuringAStepAreSkippedForTheRestOfIt) {
    // Three ways to turn off a component, each tried in three steps, which makes nine runs.
    const std::function<void(Actor*)> turnOff[] = {
        [](Actor* a) { a->setEnabled(false); },
        [](Actor* a) { destroyNow(a); },
        [](Actor* a) { destroyNow(a->gameObject()); },
    };
    for (const char* step : {"fixedUpdate", "update", "lateUpdate"})
        for (size_t how = 0; how < std::size(turnOff); ++how) {
            GameObject* o = GameObject::create("o");
            Actor* k = actor(o, "k");
            GameObject* later = GameObject::create("later");
            Actor* off = actor(later, "d");
            GameObject* kept = GameObject::create("kept");
            actor(kept, "x");
            // Handles, because one way of turning off destroys the middle object. The clean-up
            // must see that it is gone and not destroy it twice.
            const Ref<GameObject> objects[] = {Ref<GameObject>(o), Ref<GameObject>(later), Ref<GameObject>(kept)};
            world.step(0.02);
            // A delta of 0.02 gives one fixed step a frame, so the action runs once. A second run
            // would use a component that may already be destroyed.
            k->act = [&](const char* s) {
                if (std::string(s) == step) turnOff[how](off);
            };
            trace.clear();
            world.step(0.02);
            // The colon keeps "update" from matching the ends of "fixedUpdate" and "lateUpdate".
            const std::string at = std::string(":") + step;
            std::vector<std::string> stepped;
            for (const std::string& t : trace)
                if (t.ends_with(at)) stepped.push_back(t);
            // x comes after the component that was turned off, so its entry shows that only that
            // one was passed over and the step went on.
            EXPECT_THAT(stepped, ElementsAre("k" + at, "x" + at)) << step << " " << how;
            for (const Ref<GameObject>& g : objects)
                if (g) destroyNow(g.get());
            // Ends the frame so that the destroyed objects are freed before the next run makes its
            // own.
            world.step(0.02);
        }
}

// A sleeper whose update the world passes over until it is woken.
struct Sleeper : Recorder {
    bool sleepy = true;
    void update() override {
        rec("update");
        // Goes back to sleep each time it runs while sleepy is set, so waking it gives a single
        // update.
        setUpdateAsleep(sleepy);
    }
    void wake() { setUpdateAsleep(false); }
};

// Woken during the update step, a sleeper runs in that step when it comes later in it and was on
// when the step began; the late step and the next frame see it either way.
TEST_F(WorldTest, SleepersWokenDuringUpdateRunWhereAnAwakeOneWould) {
    // An empty function means nothing happens at that point; the loop checks both before calling.
    // wakerFirst decides which of the two objects holds the waker, and so whether the sleeper's
    // turn is still to come.
    struct Case {
        const char* name;
        std::function<void(Sleeper*)> before;  // after the sleeper fell asleep, before the frame
        std::function<void(Sleeper*)> during;  // from the waker's update
        bool wakerFirst;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"woken by an earlier one", nullptr, [](Sleeper* z) { z->wake(); }, true, {"k:update", "z:update"}},
        {"woken by a later one", nullptr, [](Sleeper* z) { z->wake(); }, false, {"k:update"}},
        {"left asleep", nullptr, nullptr, true, {"k:update"}},
        {"enabled and woken",
         [](Sleeper* z) { z->setEnabled(false); },
         [](Sleeper* z) {
             // Enabled and awake, but off when the step began, so it gets onEnable and no update
             // in this frame.
             z->setEnabled(true);
             z->wake();
         },
         true,
         {"k:update", "z:onEnable"}},
        {"turned off and on, then woken",
         nullptr,
         [](Sleeper* z) {
             // Off and on again within the step: it was on when the step began, so unlike in the
             // case above it still runs.
             z->gameObject()->setActive(false);
             z->gameObject()->setActive(true);
             z->wake();
         },
         true,
         {"k:update", "z:onDisable", "z:onEnable", "z:update"}},
        {"woken, then disabled",
         nullptr,
         [](Sleeper* z) {
             // Being awake does not outweigh being disabled: the sleeper is passed over although
             // its turn comes later.
             z->wake();
             z->setEnabled(false);
         },
         true,
         {"k:update", "z:onDisable"}},
    };
    for (const Case& c : cases) {
        GameObject* first = GameObject::create("first");
        GameObject* second = GameObject::create("second");
        Actor* k = actor(c.wakerFirst ? first : second, "k");
        auto* z = (c.wakerFirst ? second : first)->addComponent<Sleeper>();
        z->tag = "z";
        world.step(0.001);  // starts both; the sleeper falls asleep in its first update
        if (c.before) c.before(z);
        k->act = [&](const char* s) {
            if (std::string(s) == "update" && c.during) c.during(z);
        };
        // Cleared after the preparation, so callbacks caused by it do not count as part of the
        // frame.
        trace.clear();
        world.step(0.001);
        std::vector<std::string> seen;
        // Late updates are filtered out, as are starts; only updates and the enable and disable
        // callbacks are compared.
        for (const std::string& t : trace)
            if (t.ends_with(":update") || t.ends_with("Enable") || t.ends_with("Disable")) seen.push_back(t);
        EXPECT_EQ(seen, c.expected) << c.name;
        k->act = nullptr;
        destroyNow(first);
        destroyNow(second);
        world.step(0.001);
    }
}

TEST_F(WorldTest, ActiveInHierarchyFollowsParentsAndReparenting) {
    GameObject* off = GameObject::create("off");
    GameObject* on = GameObject::create("on");
    GameObject* mid = GameObject::create("mid");
    GameObject* leaf = GameObject::create("leaf");
    mid->transform()->setParent(on->transform());
    leaf->transform()->setParent(mid->transform());
    actor(leaf, "x");
    off->setActive(false);
    trace.clear();
    // Moving mid under an inactive parent turns off what hangs below it, and leaf's component is
    // told during the call.
    mid->transform()->setParent(off->transform());
    EXPECT_FALSE(leaf->activeInHierarchy());
    EXPECT_THAT(trace, ElementsAre("x:onDisable"));
    world.step(0.001);
    EXPECT_THAT(trace, ElementsAre("x:onDisable"));  // no start while inactive
    // Takes leaf out from under mid, which stays below the inactive object, so from here on the
    // two differ.
    leaf->transform()->setParent(on->transform());
    EXPECT_TRUE(leaf->activeInHierarchy());
    EXPECT_FALSE(mid->activeInHierarchy());
    off->setActive(true);
    EXPECT_TRUE(mid->activeInHierarchy());
    mid->setActive(false);
    EXPECT_FALSE(mid->activeInHierarchy());
    EXPECT_TRUE(off->activeInHierarchy());
    trace.clear();
    world.step(0.001);
    // The actor was added before the inactive spell but had no frame while active until now, so
    // this is its one and only start.
    EXPECT_THAT(trace, ElementsAre("x:start", "x:update", "x:lateUpdate"));
}
}  // namespace

TEST_F(WorldTest, DriversRunInTheirPhasesByOrderThenAdding) {
    GameObject::create("a")->addComponent<Recorder>();
    world.step(0.001);
    trace.clear();
    // The inner lambda copies the text pointer, since it runs later, when s of the outer one is
    // gone.
    auto rec = [&](const char* s) { return [this, s] { trace.push_back(s); }; };
    // The handles have to be kept in variables: a driver is dropped as soon as its handle goes out
    // of scope.
    DriverHandle late = world.addDriver(DriverPhase::AfterLateUpdate, 0, rec("late"));
    DriverHandle b2 = world.addDriver(DriverPhase::BeforeUpdate, 2, rec("before2"));
    DriverHandle b1 = world.addDriver(DriverPhase::BeforeUpdate, 1, rec("before1"));
    // Same order number as the one before it, so the order of adding decides between them.
    DriverHandle b1again = world.addDriver(DriverPhase::BeforeUpdate, 1, rec("before1'"));
    DriverHandle after = world.addDriver(DriverPhase::AfterUpdate, 0, rec("after"));
    world.step(0.001);
    EXPECT_THAT(trace, ElementsAre("before1", "before1'", "before2", "r:update", "after", "r:lateUpdate", "late"));
}

TEST_F(WorldTest, DriverRemovedOrFailingDoesNotStopTheFrame) {
    // Declared first because the first driver's function refers to it, although it gets its driver
    // only afterwards.
    DriverHandle second;
    int firstRuns = 0, secondRuns = 0, thirdRuns = 0;
    DriverHandle first = world.addDriver(DriverPhase::BeforeUpdate, 0, [&] {
        ++firstRuns;
        second.remove();  // removed while its phase runs: not called this frame
        // The error is logged and the driver stays registered, so it runs and fails once in each
        // of the two frames. In the second frame it also calls remove on a handle that is already
        // empty.
        throw InvalidOperationError("driver boom");
    });
    second = world.addDriver(DriverPhase::BeforeUpdate, 1, [&] { ++secondRuns; });
    {
        // Lives for one frame only; the step after the block must not call it any more.
        DriverHandle third = world.addDriver(DriverPhase::AfterUpdate, 0, [&] { ++thirdRuns; });
        world.step(0.001);
    }
    world.step(0.001);
    EXPECT_EQ(firstRuns, 2);
    EXPECT_EQ(secondRuns, 0);
    EXPECT_EQ(thirdRuns, 1);  // the handle went out of scope
    EXPECT_EQ(log.count("driver boom"), 2u);
    EXPECT_FALSE(second.active());
    EXPECT_TRUE(first.active());
}

TEST(WorldDriverTest, HandleMayOutliveTheWorld) {
    DriverHandle h;
    {
        World w;
        h = w.addDriver(DriverPhase::AfterLateUpdate, 0, [] {});
        EXPECT_TRUE(h.active());
    }
    // The world and its driver list are gone by now, so remove has to notice that and not reach
    // into them.
    h.remove();
    EXPECT_FALSE(h.active());
}

namespace {

// The default of 7 tells a service that was made on demand from one that was set, which holds 9
// below.
struct Knob {
    int value = 7;
};

struct Speaker {
    virtual ~Speaker() = default;
    virtual int say() = 0;
};

struct LoudSpeaker : Speaker {
    int say() override { return 3; }
};

// Looks a service up while the world releases it.
struct Lookout {
    bool* sawKnob;
    // Writes through a pointer to a variable of the test, which has to outlive the world that owns
    // this service.
    ~Lookout() { *sawKnob = findService<Knob>() != nullptr; }
};

}  // namespace

TEST_F(WorldTest, ServicesAreTypedAndBelongToTheirWorld) {
    Services& s = world.services();
    EXPECT_EQ(s.find<Knob>(), nullptr);
    // get makes the service when there is none, while find only looks and gives null.
    EXPECT_EQ(s.get<Knob>().value, 7);  // default-made
    s.set(Knob{9});
    // The free function looks in the world that is alive, so it sees what was set through
    // world.services().
    EXPECT_EQ(findService<Knob>()->value, 9);
    s.put<Speaker>(std::make_shared<LoudSpeaker>());
    EXPECT_EQ(s.find<Speaker>()->say(), 3);
    EXPECT_EQ(s.find<LoudSpeaker>(), nullptr);  // found by the type it was given as
    s.reset<Knob>();
    EXPECT_EQ(s.find<Knob>(), nullptr);
    // Resetting a service that is already gone does nothing.
    s.reset<Knob>();
}

TEST(WorldServices, FreshWorldStartsWithoutAndReleasesThemLast) {
    // Starts as true, so a false afterwards shows that the destructor ran and that its lookup
    // found nothing.
    bool sawKnob = true;
    {
        World first;
        first.services().set(Knob{1});
        first.services().put(std::make_shared<Lookout>(&sawKnob));
    }
    EXPECT_FALSE(sawKnob);                    // released without a half-torn map to read
    EXPECT_EQ(findService<Knob>(), nullptr);  // no world
    World second;
    // Services do not carry over: the Knob set in the first world is unknown here.
    EXPECT_EQ(second.services().find<Knob>(), nullptr);
}
