// ShadowFake: fake shadows for the focused board. Its rig holds a hidden camera ("ShadowCamera")
// that renders depth by hand into a texture each frame, and a projector ("ShadowProject") whose
// material gets that texture ("_ShadowTex") and the matrix from world space into it
// ("ShadowMatrix"). The matrix is refreshed once the rig has moved more than sqrt(threshold).
#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "platform/assets/object_tree.h"
#include "platform/engine/component.h"

namespace engine {
class Camera;
class Projector;
class RenderTexture;
namespace assets {
class Shader;
}
}  // namespace engine

class ShadowFake : public engine::Component, public engine::assets::SerializedFields {
public:
    float threshold = 1;
    std::shared_ptr<engine::assets::Shader> depthShader;
    std::shared_ptr<engine::RenderTexture> shadowTexture;
    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<engine::Camera> shadowCamera;
    engine::Ref<engine::Projector> proj;
    glm::mat4 matVP{1};
    glm::vec3 prePos{0};

    // Does nothing when the rig lacks its camera or projector.
    void RefreshShadowMatrix();
    void fields(engine::FieldIO& io) override;

protected:
    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    bool ready_ = false;
};
