/*
 * Checks how named nodes are found below a model: the static search walks the tree from a given
 * parent, and the component's own lookup adds a cache on top of it. One small tree, rebuilt for
 * each test, serves both, and misses and bad arguments are read from the captured log.
 */
#include <gtest/gtest.h>

#include "battle/view/bind_point_component.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"

namespace {

using engine::GameObject;
using engine::Transform;
using GameSceneView::BindPointComponent;

Transform* node(const char* name, Transform* parent) {
    Transform* t = GameObject::create(name)->transform();
    if (parent) t->setParent(parent);
    return t;
}

class BindPointTest : public ::testing::Test {
protected:
    // model
    //   a            (inactive)
    //     hit        <- "hit" first depth-first
    //   hit          <- nearer the root, later branch
    //   b
    //     c
    //       deep
    BindPointTest() {
        model = node("model", nullptr);
        Transform* a = node("a", model);
        hitDeep = node("hit", a);
        hitNear = node("hit", model);
        Transform* b = node("b", model);
        deep = node("deep", node("c", b));
        // Switched off so that finding the "hit" below it proves the search also enters inactive
        // branches.
        a->gameObject()->setActive(false);
        bp = model->gameObject()->addComponent<BindPointComponent>();
    }
    // Members are built in this order before the constructor body runs, so the world and the log
    // capture exist when the first node is created.
    engine::World world;
    engine::Log::Capture log;
    Transform *model, *hitDeep, *hitNear, *deep;
    BindPointComponent* bp;
};

TEST_F(BindPointTest, DepthFirstInChildOrder) {
    struct Case {
        const char* name;
        // A breadth-first search would return the nearer "hit" instead, and "Hit" misses because
        // case counts.
        Transform* want;
    } cases[] = {{"hit", hitDeep}, {"deep", deep}, {"c", deep->parent()}, {"model", nullptr}, {"Hit", nullptr}};
    for (const auto& c : cases) {
        EXPECT_EQ(BindPointComponent::FindChild(model, c.name), c.want) << c.name;
        EXPECT_EQ(bp->GetBindPoint(c.name), c.want) << c.name;
    }
    EXPECT_TRUE(log.contains("绑定点未找到  name:model  bindPointName:Hit"));
    EXPECT_TRUE(log.contains("绑定点未找到  name:model  bindPointName:model"));  // its own node never matches
    // A miss leaves no cache entry, so a node that arrives later can still be found.
    EXPECT_EQ(bp->bindPoints.count("Hit"), 0u);
}

TEST_F(BindPointTest, BadArgumentsAreLogged) {
    EXPECT_EQ(bp->GetBindPoint(""), nullptr);
    EXPECT_EQ(BindPointComponent::GetBindPoint(nullptr, "x"), nullptr);
    EXPECT_EQ(BindPointComponent::GetBindPoint(model, ""), nullptr);
    EXPECT_EQ(BindPointComponent::FindChild(nullptr, "x"), nullptr);
    EXPECT_EQ(BindPointComponent::FindChild(model, ""), nullptr);
    for (const char* line :
         {"GetBindPoint bindPointName is null", "GetBindPoint parent is null", "GetBindPoint childName is null",
          "FindChild parent is null", "FindChild childName is null"})
        EXPECT_TRUE(log.contains(line)) << line;
    EXPECT_EQ(BindPointComponent::GetBindPoint(model, "deep"), deep);
}

TEST_F(BindPointTest, MissBeforeTheModelLoadsThenServedFromTheCache) {
    EXPECT_EQ(bp->GetBindPoint("fx_hurt"), nullptr);
    EXPECT_EQ(log.count("bindPointName:fx_hurt"), 1u);
    Transform* hurt = node("fx_hurt", deep);  // the model arrives
    // The earlier miss does not stick: this call searches again and finds the node three levels
    // down.
    EXPECT_EQ(bp->GetBindPoint(BindPointComponent::hurt), hurt);
    hurt->gameObject()->setName("renamed");  // a cached hit does not search
    EXPECT_EQ(bp->GetBindPoint("fx_hurt"), hurt);

    // The cache now refers to a destroyed node. The lookup has to notice that and search afresh,
    // or it would hand out a dead pointer instead of the new node.
    engine::destroyNow(hurt->gameObject());  // destroyed on its own: searched again
    Transform* again = node("fx_hurt", model);
    EXPECT_EQ(bp->GetBindPoint("fx_hurt"), again);
}

}  // namespace
