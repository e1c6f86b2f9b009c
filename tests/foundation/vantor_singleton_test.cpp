/*
 * Exercises two singleton bases: VantorSingleton, whose instance is a component on a game object
 * in the current world, and Singleton, which is used here without a world. The tests follow
 * creation, the init hook, terminate and the uninit hook, and check which component is found,
 * adopted, replaced or destroyed on the way. Each fixture test has its own World, while static
 * members of the probes last across tests.
 */
#include "foundation/vantor_singleton.h"

#include <gtest/gtest.h>

#include "foundation/singleton.h"
#include "platform/engine/world.h"
#include "platform/runtime/errors.h"

namespace probe {

// The counters belong to the instance, so a replacement starts again from zero.
struct Mgr : VantorSingleton<Mgr> {
    int inits = 0;
    int uninits = 0;
    void onInit() override { ++inits; }
    void onUnInit() override { ++uninits; }
};

// The flag is static so that a test can set it before an instance exists; while it is set, both
// hooks throw.
struct Failing : VantorSingleton<Failing> {
    static inline bool fail = true;
    void onInit() override {
        if (fail) throw engine::InvalidOperationError("init failed");
    }
    void onUnInit() override {
        if (fail) throw engine::InvalidOperationError("uninit failed");
    }
};

// Answering true has two effects, tested below: the object is not kept across loads, and terminate
// destroys it.
struct Disposable : VantorSingleton<Disposable> {
    bool canDestroy() const override { return true; }
};

struct NotAManager : engine::Component {};

// Static counters outlive the instance and so add up across create and terminate.
struct Plain : Singleton<Plain> {
    static inline int inits = 0;
    static inline int uninits = 0;
    void onInit() override { ++inits; }
    void onUnInit() override { ++uninits; }
};

}  // namespace probe

namespace {

using probe::Mgr;

size_t objectsNamed(const std::string& name) {
    size_t n = 0;
    for (auto* o : engine::World::current().objects()) n += o->name() == name;
    return n;
}

class VantorSingletonTest : public ::testing::Test {
protected:
    engine::World world;
};

TEST_F(VantorSingletonTest, CreateTwiceGivesOneInstanceInitialisedOnce) {
    Mgr* a = Mgr::create();
    Mgr* b = Mgr::create();
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->inits, 1);
    EXPECT_TRUE(a->Initialized());
    EXPECT_EQ(a->gameObject()->name(), "probe.Mgr");  // full type name, namespace included
    EXPECT_TRUE(a->gameObject()->keptAcrossLoads());
    EXPECT_EQ(a->gameObject()->hideFlags(), engine::HideFlags::None);
}

TEST_F(VantorSingletonTest, InstanceCreatesOnFirstUse) {
    EXPECT_FALSE(Mgr::exists());
    Mgr* m = Mgr::instance();
    EXPECT_EQ(m->inits, 1);
    EXPECT_EQ(Mgr::instance(), m);
    EXPECT_EQ(m->inits, 1);
}

TEST_F(VantorSingletonTest, TerminateKeepsTheComponentAndInstanceFindsItAgain) {
    Mgr* m = Mgr::create();
    // Runs the uninit hook and clears the instance but leaves the component in the world, which is
    // why instance() finds the same one later and initialises it a second time.
    Mgr::terminate();
    EXPECT_FALSE(Mgr::exists());
    EXPECT_FALSE(m->Initialized());
    EXPECT_EQ(m->uninits, 1);
    EXPECT_TRUE(m->alive());
    Mgr::terminate();  // nothing set: nothing happens
    EXPECT_EQ(m->uninits, 1);
    EXPECT_EQ(Mgr::instance(), m);
    EXPECT_EQ(m->inits, 2);
    EXPECT_EQ(objectsNamed("probe.Mgr"), 1u);
}

TEST_F(VantorSingletonTest, ExistingComponentIsAdoptedAndNotKeptAcrossLoads) {
    engine::GameObject* placed = engine::GameObject::create("placed");
    Mgr* existing = placed->addComponent<Mgr>();
    EXPECT_EQ(Mgr::create(), existing);
    EXPECT_EQ(existing->inits, 1);
    EXPECT_FALSE(placed->keptAcrossLoads());
    // No object named after the type was made, as the component already on `placed` was used.
    EXPECT_EQ(objectsNamed("probe.Mgr"), 0u);
}

TEST_F(VantorSingletonTest, DestroyedInstanceIsReplaced) {
    Mgr* m = Mgr::create();
    engine::destroyNow(m->gameObject());
    EXPECT_FALSE(Mgr::exists());
    Mgr* again = Mgr::create();
    EXPECT_TRUE(again->alive());
    EXPECT_EQ(again->inits, 1);
}

TEST_F(VantorSingletonTest, FailingHooksPropagateAndLeaveTheFlag) {
    probe::Failing::fail = true;
    EXPECT_THROW(probe::Failing::create(), engine::InvalidOperationError);
    // The component was added before the hook threw, so it stays in the world uninitialised, and
    // the next create adopts it instead of adding another.
    auto* f = engine::World::current().findObjectOfType<probe::Failing>();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->Initialized());
    probe::Failing::fail = false;
    EXPECT_EQ(probe::Failing::create(), f);
    EXPECT_TRUE(f->Initialized());
    probe::Failing::fail = true;
    EXPECT_THROW(probe::Failing::terminate(), engine::InvalidOperationError);
    // A throwing uninit hook leaves both the flag and the instance as they were.
    EXPECT_TRUE(f->Initialized());
    EXPECT_TRUE(probe::Failing::exists());
    probe::Failing::fail = false;
}

TEST_F(VantorSingletonTest, DestroyableManagerIsDestroyedOnTerminate) {
    auto* d = probe::Disposable::create();
    EXPECT_FALSE(d->gameObject()->keptAcrossLoads());
    // Taken before terminate, because the Ref turns false once its object is destroyed, which a
    // plain pointer could not show.
    engine::Ref<engine::GameObject> o(d->gameObject());
    probe::Disposable::terminate();
    EXPECT_FALSE(o);
}

TEST_F(VantorSingletonTest, FactoryRefusesAComponentThatIsNoManager) {
    VantorManagerFactory<probe::NotAManager> f;
    EXPECT_THROW(f.create(), engine::InvalidCastError);
}

TEST(Singleton, CreateInitialisesOnceAndTerminateDrops) {
    auto a = probe::Plain::create();
    auto b = probe::Plain::instance();
    EXPECT_EQ(a, b);
    EXPECT_EQ(probe::Plain::inits, 1);
    EXPECT_TRUE(a->Initialized());
    probe::Plain::terminate();
    EXPECT_EQ(probe::Plain::uninits, 1);
    EXPECT_FALSE(a->Initialized());
    auto c = probe::Plain::create();
    // Unlike the component version, terminate drops the old object, so the next create makes a new
    // one.
    EXPECT_NE(c, a);
    EXPECT_EQ(probe::Plain::inits, 2);
    probe::Plain::terminate();
}

}  // namespace
