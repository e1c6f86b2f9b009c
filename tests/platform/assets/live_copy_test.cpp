/*
 * Builds a small live tree in code, copies it with instantiateCopy and checks what arrives: object
 * settings, layout data, component fields and references between objects. Components travel
 * through the registry and their own writeFields and applyFields, so one that is not registered
 * does not make it into the copy. References are written as paths from the root of the tree, which
 * is how they end up on the copied object instead of the original.
 */
#include <gtest/gtest.h>

#include "platform/assets/object_tree.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/world.h"

using engine::GameObject;
using engine::assets::instantiateCopy;

namespace {

// A component holding values and a reference to an object of its tree.
class Linked : public engine::Component, public engine::assets::SerializedFields {
public:
    std::string label;
    float weight = 0;
    GameObject* target = nullptr;
    int awakes = 0;
    void applyFields(const nlohmann::json& f) override { applyFields(f, nullptr); }
    void applyFields(const nlohmann::json& f, GameObject* root) override {
        engine::fields::read(f, "label", label);
        engine::fields::read(f, "weight", weight);
        // The path is resolved below the root passed in, so when a copy is being filled the target
        // is found in the copy. With no target key the pointer keeps its null default.
        if (auto it = f.find("target"); it != f.end()) target = engine::assets::objectAt(root, it->get<std::string>());
    }
    nlohmann::json writeFields(const GameObject* root) const override {
        nlohmann::json f{{"label", label}, {"weight", weight}};
        // No path exists for an object outside the tree, and then the key is left out. An empty
        // path is a value too: it stands for the root itself and is written.
        if (auto p = engine::assets::pathFrom(root, target)) f["target"] = *p;
        return f;
    }

protected:
    // Counts calls, so the test can tell that a copy wakes once and not again for each step of
    // building it.
    void awake() override { ++awakes; }
};

// Left out of the registry on purpose of the test below: it has no name under which a copy could
// create it.
class Unregistered : public engine::Component {};

class LiveCopyTest : public ::testing::Test {
protected:
    // Runs before each test, so the same name is added to the shared registry more than once.
    void SetUp() override { engine::ComponentRegistry::instance().add<Linked>("Test.Linked"); }
    engine::World world;
};

}  // namespace

TEST_F(LiveCopyTest, CopiesValuesRectDataAndInnerReferences) {
    GameObject* outside = GameObject::create("outside");
    GameObject* root = GameObject::createRect("item");
    root->setLayer(5);
    root->setTag("Cell");
    root->setHideFlags(engine::HideFlags::DontSave);
    // The cast holds because createRect gives the object a RectTransform; plain create does not,
    // as the check on the copied icon shows.
    auto* rt = static_cast<engine::RectTransform*>(root->transform());
    rt->setAnchorMin({0, 0});
    rt->setAnchorMax({0, 1});
    rt->setPivot({0, 0.5f});
    rt->setSizeDelta({80, 10});
    rt->setAnchoredPosition({3, 4});
    rt->setLocalScale({2, 2, 1});
    GameObject* icon = GameObject::create("icon");
    icon->transform()->setParent(root->transform(), false);
    icon->transform()->setLocalPosition({1, 2, 3});
    GameObject* badge = GameObject::create("badge");
    badge->transform()->setParent(icon->transform(), false);
    // Switched off so that the copy is shown to include inactive objects and keep their state.
    badge->setActive(false);

    auto* inner = static_cast<Linked*>(engine::ComponentRegistry::instance().addTo(*root, "Test.Linked"));
    inner->label = "root";
    inner->weight = 1.5f;
    // Points from the root two levels down, so the path icon/badge has to be resolvable before the
    // fields of the root are applied. The whole tree must exist first.
    inner->target = badge;
    auto* out = static_cast<Linked*>(engine::ComponentRegistry::instance().addTo(*icon, "Test.Linked"));
    // The opposite case: this object is not below root, so no path leads to it.
    out->target = outside;
    icon->addComponent<Unregistered>();

    GameObject* copy = instantiateCopy(*root);
    ASSERT_NE(copy, nullptr);
    // The copied root gets the suffix, while the children keep their names and are found by the
    // same paths.
    EXPECT_EQ(copy->name(), "item(Clone)");
    EXPECT_EQ(copy->layer(), 5);
    EXPECT_EQ(copy->tag(), "Cell");
    EXPECT_EQ(copy->hideFlags(), engine::HideFlags::DontSave);
    auto* crt = dynamic_cast<engine::RectTransform*>(copy->transform());
    // Fatal, because the checks below go through this pointer.
    ASSERT_NE(crt, nullptr);
    EXPECT_EQ(crt->anchorMax(), glm::vec2(0, 1));
    EXPECT_EQ(crt->pivot(), glm::vec2(0, 0.5f));
    EXPECT_EQ(crt->sizeDelta(), glm::vec2(80, 10));
    EXPECT_EQ(crt->anchoredPosition(), glm::vec2(3, 4));
    EXPECT_EQ(crt->localScale(), glm::vec3(2, 2, 1));

    GameObject* cIcon = copy->transform()->find("icon")->gameObject();
    GameObject* cBadge = copy->transform()->find("icon/badge")->gameObject();
    EXPECT_EQ(dynamic_cast<engine::RectTransform*>(cIcon->transform()), nullptr);
    EXPECT_EQ(cIcon->transform()->localPosition(), glm::vec3(1, 2, 3));
    EXPECT_FALSE(cBadge->activeSelf());
    EXPECT_EQ(cIcon->getComponent<Unregistered>(), nullptr);

    auto* cInner = copy->getComponent<Linked>();
    ASSERT_NE(cInner, nullptr);
    EXPECT_EQ(cInner->label, "root");
    EXPECT_FLOAT_EQ(cInner->weight, 1.5f);
    // The reference moved with the tree: it names the badge of the copy, not the one the original
    // points to.
    EXPECT_EQ(cInner->target, cBadge);
    EXPECT_EQ(cInner->awakes, 1);
    // A reference leaving the tree is not carried over to the copy.
    EXPECT_EQ(cIcon->getComponent<Linked>()->target, nullptr);
    // Copying must leave the source as it was.
    EXPECT_EQ(inner->target, badge);
}

TEST_F(LiveCopyTest, PathsAreRelativeToTheRoot) {
    GameObject* root = GameObject::create("r");
    GameObject* a = GameObject::create("a");
    a->transform()->setParent(root->transform());
    // The root's own path is empty, which differs from having no path at all: asking from a child
    // up to its parent gives nullopt.
    EXPECT_EQ(engine::assets::pathFrom(root, root), "");
    EXPECT_EQ(engine::assets::pathFrom(root, a), "a");
    EXPECT_EQ(engine::assets::pathFrom(a, root), std::nullopt);
    EXPECT_EQ(engine::assets::objectAt(root, "a"), a);
    EXPECT_EQ(engine::assets::objectAt(root, "missing"), nullptr);
}
