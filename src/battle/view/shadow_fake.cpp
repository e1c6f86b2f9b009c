/*
 * Drives a depth camera and a projector that share one texture and one matrix. Setup in awake
 * stops at the first missing part and leaves ready_ false, which turns the per-frame work into a
 * no-op.
 */
#include "battle/view/shadow_fake.h"

#include <cmath>
#include <string>

#include "platform/assets/render_assets.h"
#include "platform/assets/render_texture.h"
#include "platform/engine/camera.h"
#include "platform/engine/log.h"
#include "platform/engine/render_stubs.h"
#include "platform/engine/transform.h"

namespace {

engine::Transform* directChild(engine::Transform* t, std::string_view name) {
    for (engine::Transform* c : t->children())
        if (c->name() == name) return c;
    return nullptr;
}

}  // namespace

void ShadowFake::awake() {
    engine::Transform* camNode = directChild(transform(), "ShadowCamera");
    engine::Camera* cam = camNode ? camNode->getComponent<engine::Camera>() : nullptr;
    if (!cam) return engine::Log::error("camer shadow is null");
    engine::Transform* projNode = directChild(transform(), "ShadowProject");
    engine::Projector* projector = projNode ? projNode->getComponent<engine::Projector>() : nullptr;
    if (!projector) return engine::Log::error("projector shadow is null");
    shadowCamera = cam;
    proj = projector;

    shadowTexture = std::make_shared<engine::RenderTexture>("shadowTexture" + std::to_string(instanceId()), 1024, 1024,
                                                            0, engine::RenderTextureFormat::ARGB32);
    shadowTexture->isPowerOfTwo = true;
    shadowTexture->dontSave = true;
    shadowTexture->dontUnload = true;
    shadowTexture->Create();

    depthShader = engine::assets::Shader::find("depthShader");
    // Disabled so that it draws only through the explicit render call in update.
    cam->setEnabled(false);
    cam->targetTexture = shadowTexture;
    cam->SetReplacementShader(depthShader, "");

    // Must be set before RefreshShadowMatrix, which returns early without it.
    ready_ = true;
    prePos = transform()->position();
    RefreshShadowMatrix();
}

void ShadowFake::RefreshShadowMatrix() {
    engine::Camera* cam = shadowCamera.get();
    engine::Projector* projector = proj.get();
    if (!ready_ || !cam || !projector) return;
    // Applied right to left: world to camera space, then the projection.
    matVP = engine::gpuProjection(cam->projectionMatrix(), true) * cam->worldToCameraMatrix();
    if (projector->material) projector->material->setMatrix("ShadowMatrix", matVP);
}

void ShadowFake::update() {
    engine::Camera* cam = shadowCamera.get();
    engine::Projector* projector = proj.get();
    if (!ready_ || !cam || !projector) return;
    glm::vec3 pos = transform()->position();
    glm::vec3 d = pos - prePos;
    // Compares squared lengths, which spares a square root.
    if (d.x * d.x + d.y * d.y + d.z * d.z > threshold) {
        RefreshShadowMatrix();
        // Moves only on a refresh, so small steps add up. With threshold 1, a step of 0.6 gives
        // 0.36 and is ignored; a second one makes 1.2, so 1.44 triggers the refresh.
        prePos = pos;
    }
    cam->render();
    if (projector->material) projector->material->setTexture("_ShadowTex", shadowTexture);
}

void ShadowFake::onDestroy() {
    // The texture is null when awake stopped early.
    if (shadowTexture) shadowTexture->Release();
}

void ShadowFake::fields(engine::FieldIO& io) { io("threshold", threshold); }
