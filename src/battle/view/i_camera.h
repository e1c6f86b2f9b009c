// GameSceneView::ICamera: picks under the pointer, camera drag and board focus. Layer arguments
// of the picks are masks (bit n for layer n); excludeLayer is a layer number. Layer numbers are
// taken modulo 32 before shifting.
#pragma once

#include <optional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/engine/game_object.h"

namespace engine {
class Transform;
}

namespace GameSceneView {

class ICamera {
public:
    virtual ~ICamera() = default;
    // The object under the pointer on the layers of the mask, or null.
    virtual engine::GameObject* Pick(int layer) = 0;
    virtual engine::GameObject* Pick(const glm::vec2& screenPosition, int layer) = 0;
    // The T of the object hit, else of its nearest ancestor that has one, or null.
    template <class T>
    T* Pick(const glm::vec2& screenPosition, int layer) {
        engine::GameObject* o = Pick(screenPosition, layer);
        return o ? o->getComponentInParent<T>() : nullptr;
    }
    // True when nothing but objects of excludeLayer lies under the pointer.
    virtual bool EnableDrag(int excludeLayer) = 0;
    virtual void BeginDrag() = 0;
    virtual void EndDrag() = 0;
    virtual void Focus(engine::Transform* parent, std::optional<glm::vec3> upBorder,
                       std::optional<glm::vec3> downBorder, std::optional<glm::vec3> leftBorder,
                       std::optional<glm::vec3> rightBorder) = 0;
    virtual void UnFocus() = 0;
};

}  // namespace GameSceneView
