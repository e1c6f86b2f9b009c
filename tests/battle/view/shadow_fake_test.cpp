/*
 * Checks a projected shadow: a child camera renders into a texture, and the projector's material
 * receives that texture and the matrix that maps world points onto it. The tests build their
 * objects with rig(), where the camera and projector children exist before ShadowFake is added,
 * because its set-up looks for them and its results are read before any frame runs. Stepping the
 * world then renders and, once the root has moved far enough, refreshes the matrix.
 */
#include "battle/view/shadow_fake.h"

#include <gtest/gtest.h>

#include "platform/assets/render_assets.h"
#include "platform/assets/render_texture.h"
#include "platform/engine/application.h"
#include "platform/engine/camera.h"
#include "platform/engine/log.h"
#include "platform/engine/render_stubs.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "support/matrix_rows.h"

namespace {

using engine::GameObject;
using testsupport::rows;

class ShadowFakeTest : public ::testing::Test {
protected:
    ShadowFakeTest() {
        engine::Application::setScreenSize(100, 100);
        depth = std::make_shared<engine::assets::Shader>("depthShader");
        engine::assets::Shader::registerShader(depth);
        material = std::make_shared<engine::assets::Material>("shadow", "Projector/Shadow");
    }
    // The rig at (0, 0, -5); its camera looks along +z with a 90° view from 1 to 11.
    GameObject* rig(bool withCamera = true, bool withProjector = true) {
        GameObject* r = GameObject::create("Shadow");
        r->transform()->setPosition({0, 0, -5});
        if (withCamera) {
            GameObject* c = GameObject::create("ShadowCamera");
            c->transform()->setParent(r->transform(), false);
            camera = c->addComponent<engine::Camera>();
            camera->fieldOfView = 90;
            camera->nearClipPlane = 1;
            camera->farClipPlane = 11;
        }
        if (withProjector) {
            GameObject* p = GameObject::create("ShadowProject");
            p->transform()->setParent(r->transform(), false);
            p->addComponent<engine::Projector>()->material = material;
        }
        shadow = r->addComponent<ShadowFake>();
        return r;
    }

    engine::World world;
    engine::Log::Capture log;
    std::shared_ptr<engine::assets::Shader> depth;
    std::shared_ptr<engine::assets::Material> material;
    // Set by the last rig built with a camera; a rig without one leaves the earlier pointer in
    // place.
    engine::Camera* camera = nullptr;
    ShadowFake* shadow = nullptr;
};

TEST_F(ShadowFakeTest, SetsUpTheCameraTextureAndMatrix) {
    rig();
    auto tex = shadow->shadowTexture;
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->name(), "shadowTexture" + std::to_string(shadow->instanceId()));
    EXPECT_EQ(tex->width(), 1024);
    EXPECT_EQ(tex->height(), 1024);
    EXPECT_EQ(tex->depthBits(), 0);
    EXPECT_EQ(tex->format(), engine::RenderTextureFormat::ARGB32);
    EXPECT_TRUE(tex->isPowerOfTwo && tex->dontSave && tex->dontUnload && tex->isCreated());

    EXPECT_FALSE(camera->enabled());
    EXPECT_EQ(camera->targetTexture, tex);
    EXPECT_EQ(camera->replacementShader(), depth);
    EXPECT_EQ(camera->replacementTag(), "");

    // P' x V: depth 0..1, y flipped for the texture, the camera 5 units behind the origin
    glm::mat4 golden = rows({1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1.1f, 4.4f, 0, 0, 1, 5});
    // The near plane lies at z = -4: 1.1 * -4 + 4.4 = 0 with w = 1, so depth 0. The far plane at z
    // = 6 gives 11 / 11 = 1.
    glm::mat4 m = material->getMatrix("ShadowMatrix");
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(m[c][r], golden[c][r], 1e-5f) << r << "," << c;
    EXPECT_EQ(shadow->matVP, m);

    // The camera component is disabled, so these renders are the shadow component's own, one a
    // step.
    for (int i = 0; i < 3; ++i) world.step(0.1);
    EXPECT_EQ(camera->renderCount(), 3);
    EXPECT_EQ(material->getTexture("_ShadowTex"), tex);

    // The local pointer keeps the texture object alive, so its state can be read after the
    // component is gone.
    engine::destroyNow(shadow);
    EXPECT_TRUE(tex->released());
}

TEST_F(ShadowFakeTest, MatrixWaitsUntilTheRigMovesMoreThanTheThreshold) {
    GameObject* r = rig();
    glm::mat4 before = material->getMatrix("ShadowMatrix");
    r->transform()->setPosition({1, 0, -5});  // squared distance exactly 1
    world.step(0.1);
    EXPECT_EQ(material->getMatrix("ShadowMatrix"), before);
    r->transform()->setPosition({1.0001f, 0, -5});
    world.step(0.1);
    EXPECT_NE(material->getMatrix("ShadowMatrix"), before);
    EXPECT_EQ(shadow->prePos, glm::vec3(1.0001f, 0, -5));

    // This is 0.4999 from the last refresh but 1.5 from the start, so a distance taken from the
    // start would refresh here.
    r->transform()->setPosition({1.5f, 0, -5});  // measured from the last refresh
    world.step(0.1);
    EXPECT_EQ(shadow->prePos, glm::vec3(1.0001f, 0, -5));
}

TEST_F(ShadowFakeTest, IncompleteRigLogsOnceAndDrawsNothing) {
    rig(true, false);
    for (int i = 0; i < 3; ++i) world.step(0.1);
    EXPECT_EQ(log.count("projector shadow is null"), 1u);
    EXPECT_EQ(camera->renderCount(), 0);
    // Without a projector the set-up leaves the camera as it was, still enabled, and does not
    // render it.
    EXPECT_TRUE(camera->enabled());
    shadow->RefreshShadowMatrix();
    EXPECT_FALSE(material->hasMatrix("ShadowMatrix"));

    rig(false, true);
    world.step(0.1);
    EXPECT_EQ(log.count("camer shadow is null"), 1u);
    EXPECT_FALSE(material->hasMatrix("ShadowMatrix"));
}

}  // namespace
