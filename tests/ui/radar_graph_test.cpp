/*
 * A radar chart is driven through its two steps: setValue moves the child objects, the first to
 * the centre and the rest out along their axes, and rebuild turns the child positions into a
 * triangle fan. The mesh is thus read only after a rebuild, while positions can be read at once.
 */
#include "ui/radar_graph.h"

#include <limits>

#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace {

class RadarGraphTest : public ::testing::Test {
protected:
    RadarGraph* chart(int children) {
        engine::GameObject* o = engine::GameObject::createRect("radar");
        for (int i = 0; i < children; ++i) {
            engine::GameObject* c = engine::GameObject::create("v" + std::to_string(i));
            c->transform()->setParent(o->transform(), false);
            // An odd starting place, so that a child that was not moved shows, as does a z that
            // was not set to 0.
            c->transform()->setLocalPosition({7, 7, 7});
        }
        return o->addComponent<RadarGraph>();
    }
    glm::vec3 at(RadarGraph* g, size_t i) { return g->transform()->getChild(i)->localPosition(); }
    engine::World world;
};

void expectNear(glm::vec3 got, glm::vec2 want) {
    EXPECT_NEAR(got.x, want.x, 0.05f);
    EXPECT_NEAR(got.y, want.y, 0.05f);
    EXPECT_EQ(got.z, 0.f);
}

}  // namespace

TEST_F(RadarGraphTest, TipsStartUpAndGoClockwise) {
    RadarGraph* g = chart(6);
    // Clears the dirty flag first, so the flag seen below comes from setValue.
    g->rebuild();
    g->setValue({1, 1, 1, 1, 1}, 100);
    EXPECT_TRUE(g->isDirty());
    expectNear(at(g, 0), {0, 0});
    // Five tips lie 72 degrees apart, clockwise from the top: the second is at 100 * (sin 72, cos
    // 72) = (95.1, 30.9).
    glm::vec2 want[] = {{0, 100}, {95.1f, 30.9f}, {58.8f, -80.9f}, {-58.8f, -80.9f}, {-95.1f, 30.9f}};
    for (size_t i = 0; i < 5; ++i) expectNear(at(g, i + 1), want[i]);

    g->setValue({0.5f, 1, 1, 1, 1}, 100);
    expectNear(at(g, 1), {0, 50});

    g->rebuild();
    const auto& m = g->mesh();
    ASSERT_EQ(m.vertices.size(), 6u);
    // The centre is vertex 0 and the last triangle joins tip 5 back to tip 1.
    EXPECT_EQ(m.triangles, (std::vector<int>{0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5, 0, 5, 1}));
    EXPECT_NEAR(m.vertices[1].position.y, 50, 0.01f);
}

TEST_F(RadarGraphTest, EmptyValuesAndMoreValuesThanTips) {
    RadarGraph* g = chart(6);
    g->rebuild();
    // No values collapse every child onto the centre.
    g->setValue({}, 100);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(at(g, i), glm::vec3(0));
    EXPECT_FALSE(g->isDirty());

    // Seven values for five tips: the tips still move, the surplus is ignored, and the chart is
    // not marked dirty.
    g->setValue(std::vector<float>(7, 1.f), 10);
    EXPECT_FALSE(g->isDirty());
    expectNear(at(g, 1), {0, 10});
    EXPECT_NE(at(g, 5), glm::vec3(0));
}

TEST_F(RadarGraphTest, AShortChartDrawsOnlyTrianglesOverExistingVertices) {
    RadarGraph* three = chart(3);
    three->setValue({1, 1}, 10);
    three->rebuild();
    EXPECT_EQ(three->mesh().vertices.size(), 3u);
    // Two tips span one triangle; there is no closing one.
    EXPECT_EQ(three->mesh().triangles, (std::vector<int>{0, 1, 2}));

    RadarGraph* none = chart(0);
    none->rebuild();
    EXPECT_TRUE(none->mesh().vertices.empty());
}

TEST_F(RadarGraphTest, ValuesOrARadiusThatAreNotFiniteKeepTheLastShape) {
    RadarGraph* g = chart(6);
    g->setValue({1, 1, 1, 1, 1}, 100);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const std::pair<std::vector<float>, float> cases[] = {{{1, nan, 1, 1, 1}, 100},
                                                          {{1, 1, 1, 1, -inf}, 100},
                                                          {{1, 1, 1, 1, 1}, nan},
                                                          {{1, 1, 1, 1, 1}, inf},
                                                          {{1e30f, 1, 1, 1, 1}, 1e30f}};
    for (const auto& [values, r] : cases) {
        engine::Log::Capture log;
        g->setValue(values, r);
        EXPECT_EQ(log.count("RadarGraph radar: values and radius must be finite, keeps its last shape"), 1u);
        EXPECT_EQ(log.lines().size(), 1u);
        expectNear(at(g, 1), {0, 100});
        // One bad value rejects the whole set, so the tips with good values stay put too.
        expectNear(at(g, 3), {58.8f, -80.9f});
    }
}
