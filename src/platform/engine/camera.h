// engine::Camera: a perspective camera at its object's world position and rotation, looking along
// its local +z, with a vertical field of view in degrees. The screen is the application's.
#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/ray.h"
#include "platform/engine/serialized_fields.h"

namespace engine::assets {
class Shader;
}

namespace engine {

class RenderTexture;

// Template fields: {"fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 1000}.
class Camera : public Component, public SerializedFields {
public:
    float fieldOfView = 60.f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;

    void fields(FieldIO& io) override {
        io("fieldOfView", fieldOfView)("nearClipPlane", nearClipPlane)("farClipPlane", farClipPlane);
    }

    // The first active and enabled camera whose object is tagged "MainCamera", or null.
    static Camera* main();

    // x, y in screen pixels from the lower left corner; z the distance along the view axis.
    // A point in the camera's own plane (z == 0) gives infinite x and y.
    glm::vec3 worldToScreenPoint(const glm::vec3& world) const;
    // The ray from the near plane through the screen point (z ignored); points along it map back
    // to the same x, y through worldToScreenPoint.
    Ray screenPointToRay(const glm::vec3& screen) const;
    float aspect() const;
    // OpenGL conventions: camera space looks along -z (so it mirrors z of the object's frame),
    // and the projection maps the near..far depth range to -1..1.
    glm::mat4 projectionMatrix() const;
    glm::mat4 worldToCameraMatrix() const;

    // Render target (null: the screen) and replacement shader; render() draws once by hand (a
    // disabled camera still renders so) and is counted.
    std::shared_ptr<RenderTexture> targetTexture;
    void SetReplacementShader(std::shared_ptr<assets::Shader> shader, std::string tag) {
        replacementShader_ = std::move(shader);
        replacementTag_ = std::move(tag);
    }
    const std::shared_ptr<assets::Shader>& replacementShader() const { return replacementShader_; }
    const std::string& replacementTag() const { return replacementTag_; }
    void render() { ++renderCount_; }
    int renderCount() const { return renderCount_; }

private:
    std::shared_ptr<assets::Shader> replacementShader_;
    std::string replacementTag_;
    int renderCount_ = 0;
};

}  // namespace engine
