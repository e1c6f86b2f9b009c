/*
 * Checks raycasts, trigger contacts, overlap of turned boxes and layer masks against small scenes.
 * Raycasts and overlap tests answer at once from the current state of the objects, while trigger
 * contacts are found during World::step and delivered through onTriggerEnter. Most scenes use
 * boxes of size 1, so a face lies 0.5 from the centre and distances are easy to check.
 */
#include "platform/engine/physics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/collider.h"
#include "platform/engine/layer_mask.h"
#include "platform/engine/world.h"

using namespace engine;

namespace {

BoxCollider* box(const char* name, glm::vec3 at, int layer = 0, glm::vec3 size = {1, 1, 1}) {
    GameObject* o = GameObject::create(name);
    o->transform()->setPosition(at);
    o->setLayer(layer);
    auto* c = o->addComponent<BoxCollider>();
    c->size = size;
    return c;
}

SphereCollider* sphere(const char* name, glm::vec3 at, float radius) {
    GameObject* o = GameObject::create(name);
    o->transform()->setPosition(at);
    auto* c = o->addComponent<SphereCollider>();
    c->radius = radius;
    return c;
}

// Gives the name of the object hit, or a dash for a miss, so that both fit in one table. The
// default mask of -1 has all bits set and lets each layer through.
std::string hitName(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, int32_t mask = -1) {
    auto hit = Physics::raycast(origin, dir, maxDistance, mask);
    return hit ? hit->gameObject->name() : "-";
}

TEST(PhysicsTest, RaycastFindsTheNearestUsableShape) {
    World world;
    box("far", {0, 0, 10});
    box("near", {0, 0, 5}, 3);
    sphere("ball", {0, 0, 20}, 1);
    struct Case {
        const char* what;
        glm::vec3 origin;
        float max;
        int32_t mask;
        // The near box's front face is at 5 - 0.5 = 4.5, so a ray of exactly 4.5 still hits and
        // one of 4.4 does not.
        const char* want;
    } cases[] = {
        {"nearest", {0, 0, 0}, 50, -1, "near"},
        {"mask skips layer 3", {0, 0, 0}, 50, ~int32_t(1 << 3), "far"},
        {"within max distance", {0, 0, 0}, 4.5f, -1, "near"},
        {"beyond max distance", {0, 0, 0}, 4.4f, -1, "-"},
        {"starting inside skips that box", {0, 0, 5}, 50, -1, "far"},
        {"sphere", {0, 0, 12}, 50, -1, "ball"},
        {"only layer 0", {0, 0, 0}, 50, int32_t(LayerMask::bit(0)), "far"},
    };
    for (auto& c : cases) EXPECT_EQ(hitName(c.origin, {0, 0, 1}, c.max, c.mask), c.want) << c.what;

    // With a direction of length 2 the distance must still come out in world units: 4.5, not 2.25.
    auto hit = Physics::raycast({0, 0, 0}, {0, 0, 2}, 50);  // direction is normalised
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-5f);
    EXPECT_NEAR(hit->point.z, 4.5f, 1e-5f);
    EXPECT_EQ(hit->collider->gameObject()->name(), "near");

    // A disabled collider and an inactive object both drop out of raycasts, each uncovering the
    // next shape behind.
    world.find("near")->getComponent<BoxCollider>()->setEnabled(false);
    EXPECT_EQ(hitName({0, 0, 0}, {0, 0, 1}, 50), "far");
    world.find("far")->setActive(false);
    EXPECT_EQ(hitName({0, 0, 0}, {0, 0, 1}, 50), "ball");
}

TEST(PhysicsTest, BoxesFollowTheirObjectsFrame) {
    World world;
    BoxCollider* b = box("turned", {0, 0, 10}, 0, {4, 1, 1});
    // The centre offset is turned with the object: +x becomes -z, so the box is centred at 10 - 1
    // = 9 and its near face is at 9 - 2 = 7.
    b->center = {1, 0, 0};
    b->transform()->setEulerAngles({0, 90, 0});  // the long axis now runs along z, the centre at z 9
    auto hit = Physics::raycast({0, 0, 0}, {0, 0, 1}, 50);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 7.f, 1e-4f);
    // Across the ray the turned box is only 0.5 wide to each side, so x = 0.6 misses.
    EXPECT_EQ(hitName({0.6f, 0, 0}, {0, 0, 1}, 50), "-");
}

std::vector<std::string> g_entered;

struct TriggerProbe : Component {
    // Records the receiver first and the other collider second, as in body<rock.
    void onTriggerEnter(Collider* other) override { g_entered.push_back(name() + "<" + other->name()); }
};

TEST(PhysicsTest, TriggerEnterOncePerPairToTheBodyObject) {
    World world;
    g_entered.clear();
    GameObject* body = GameObject::create("body");
    body->addComponent<RigidBody>();
    body->addComponent<TriggerProbe>();
    SphereCollider* zone = sphere("zone", {0, 0, 0}, 1);
    zone->isTrigger = true;
    zone->transform()->setParent(body->transform());
    zone->gameObject()->addComponent<TriggerProbe>();  // not the body: hears nothing
    BoxCollider* rock = box("rock", {5, 0, 0});
    rock->gameObject()->addComponent<TriggerProbe>();                   // not a trigger: hears nothing
    box("mine", {0, 0, 0})->transform()->setParent(body->transform());  // same body: no contact

    world.step(0.02);
    EXPECT_TRUE(g_entered.empty());
    rock->transform()->setPosition({1.4f, 0, 0});  // box face at 0.9: overlaps
    world.step(0.02);
    // A second step in the same overlap must not report the pair again.
    world.step(0.02);
    EXPECT_EQ(g_entered, std::vector<std::string>{"body<rock"});
    rock->transform()->setPosition({5, 0, 0});
    // This step sees the pair apart, which makes the next overlap a new contact with its own
    // event.
    world.step(0.02);
    rock->transform()->setPosition({0, 1.2f, 0});
    world.step(0.02);
    EXPECT_EQ(g_entered, (std::vector<std::string>{"body<rock", "body<rock"}));

    g_entered.clear();
    GameObject* lone = GameObject::create("lone");  // no body up the tree: the collider's own object
    lone->addComponent<TriggerProbe>();
    auto* t = lone->addComponent<BoxCollider>();
    t->isTrigger = true;
    // Delivers the event by itself, with no step and no search for contacts.
    Physics::injectTriggerEnter(t, rock);
    EXPECT_EQ(g_entered, std::vector<std::string>{"lone<rock"});
}

TEST(PhysicsTest, TriggersSwitchedOnAfterFramesWithoutAnyStillMeetTheirContacts) {
    // The count covers all flags in the process, so it is compared with its starting value and not
    // with 0.
    const size_t before = TriggerFlag::setCount();
    {
        World world;
        g_entered.clear();
        box("rock", {0, 0, 0});
        BoxCollider* zone = box("zone", {0.5f, 0, 0});
        zone->gameObject()->addComponent<TriggerProbe>();
        // The boxes already overlap here, but without a trigger there is nothing to report. The
        // contact must still count as new once the flag is set.
        world.step(0.02);
        EXPECT_TRUE(g_entered.empty());
        zone->isTrigger = true;
        world.step(0.02);
        EXPECT_EQ(g_entered, std::vector<std::string>{"zone<rock"});

        // The only trigger goes; one made later, its flag copied from a set one, is seen.
        g_entered.clear();
        BoxCollider* gate = box("gate", {-0.5f, 0, 0});
        gate->gameObject()->addComponent<TriggerProbe>();
        // Copying a set flag must count as one more: zone and gate make 2, destroying zone leaves
        // 1, clearing gate leaves 0, and setting it again gives 1. If a step of this were missed,
        // a trigger could go unseen.
        gate->isTrigger = zone->isTrigger;
        destroyNow(zone->gameObject());
        gate->isTrigger = false;
        world.step(0.02);
        EXPECT_TRUE(g_entered.empty());
        gate->isTrigger = true;
        world.step(0.02);
        EXPECT_EQ(g_entered, std::vector<std::string>{"gate<rock"});
    }
    EXPECT_EQ(TriggerFlag::setCount(), before);  // destroyed colliders take their flags along
}

TEST(PhysicsTest, OverlapOfTurnedBoxes) {
    World world;
    BoxCollider* a = box("a", {0, 0, 0}, 0, {4, 0.2f, 0.2f});
    BoxCollider* b = box("b", {2.3f, 0, 0}, 0, {1, 1, 1});
    // a reaches x = 2 and b starts at 2.3 - 0.5 = 1.8.
    EXPECT_TRUE(Physics::overlaps(*a, *b));
    a->transform()->setEulerAngles({0, 90, 0});  // a now lies along z
    EXPECT_FALSE(Physics::overlaps(*a, *b));
    a->transform()->setEulerAngles({0, 45, 0});    // along (1, 0, -1)
    // Across a's thin direction the centres are about 1.70 apart, while b reaches 0.71 and a 0.1
    // towards each other, so a gap remains. A test of world bounds alone would report an overlap.
    b->transform()->setPosition({1.2f, 0, 1.2f});  // inside a's world bounds, clear of a itself
    EXPECT_FALSE(Physics::overlaps(*a, *b));
    // Now b's centre lies on a's long axis, 1.70 from the middle, within its half length of 2.
    b->transform()->setPosition({1.2f, 0, -1.2f});
    EXPECT_TRUE(Physics::overlaps(*a, *b));
}

TEST(LayerMaskTest, NamesAndMasks) {
    World world;
    LayerMask::setLayerName(8, "Map");
    LayerMask::setLayerName(9, "Player");
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Player"), 9);
    EXPECT_EQ(LayerMask::NameToLayer("player"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
    // The unknown name adds no bit and does not spoil the others: 256 | 512.
    EXPECT_EQ(LayerMask::GetMask({"Map", "Player", "Nope"}), (1 << 8) | (1 << 9));
    EXPECT_EQ(LayerMask::GetMask({"Nope"}), 0);
    // The layer number wraps at 32, so -1 means bit 31 and 33 means bit 1. Naming a layer does not
    // wrap: 32 throws.
    EXPECT_EQ(LayerMask::bit(-1), 1u << 31);
    EXPECT_EQ(LayerMask::bit(33), 2u);
    EXPECT_EQ(LayerMask::bit(31), 1u << 31);
    EXPECT_THROW(LayerMask::setLayerName(32, "x"), ArgumentOutOfRangeError);
}

}  // namespace

TEST(PhysicsTest, RaycastSeesCollidersAsTheyComeAndGo) {
    World world;
    // Created before the boxes but given its collider only later, to show that one added to an old
    // object is found.
    GameObject* late = GameObject::create("late");
    late->transform()->setPosition({0, 0, 3});
    box("a", {0, 0, 5});
    box("b", {0, 0, 5});  // as near as a: the older one is hit
    GameObject* parent = GameObject::create("parent");
    // The child itself stays active; its inactive parent alone must hide it from the ray, though
    // it is the nearest box.
    parent->setActive(false);
    BoxCollider* hidden = box("hidden", {0, 0, 1});
    hidden->gameObject()->transform()->setParent(parent->transform());
    auto hit = [] { return hitName({0, 0, 0}, {0, 0, 1}, 50); };
    EXPECT_EQ(hit(), "a");
    auto* added = late->addComponent<BoxCollider>();
    EXPECT_EQ(hit(), "late");
    destroyNow(added);
    EXPECT_EQ(hit(), "a");
    parent->setActive(true);
    EXPECT_EQ(hit(), "hidden");
    hidden->gameObject()->transform()->setParent(nullptr);
    hidden->gameObject()->transform()->setPosition({0, 0, 30});
    // Deferred removal: the object stays hittable until the step ends, unlike with destroyNow
    // above.
    destroy(world.find("a"));
    EXPECT_EQ(hit(), "a");  // until the end of the frame
    world.step(0.01);
    EXPECT_EQ(hit(), "b");
    destroyNow(world.find("b"));
    world.step(0.01);
    EXPECT_EQ(hit(), "hidden");
}
