// engine::Transform: position, rotation and scale of a scene object relative to its parent, and
// the object hierarchy (parent, ordered children). Every scene object has exactly one, chosen when
// it is created: a plain one or a RectTransform (rect_transform.h). World matrices are cached and
// recomputed after a change of this transform or of one above it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/component.h"

namespace engine {

// Euler angles in degrees, applied z first, then x, then y (R = Ry * Rx * Rz). Read back, each
// angle lies in [0, 360), x within 90 of 0 (so 270..360 or 0..90), and z is 0 at the poles.
glm::quat eulerToQuat(const glm::vec3& degrees);
glm::vec3 quatToEuler(const glm::quat& q);
// The rotation whose +z is forward and whose +y leans towards up; identity for a zero forward.
glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));

class Transform : public Component {
public:
    Transform() = default;

    glm::vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(const glm::vec3& p) {
        localPosition_ = p;
        changed();
    }
    glm::quat localRotation() const { return localRotation_; }
    void setLocalRotation(const glm::quat& r) {
        localRotation_ = r;
        changed();
    }
    glm::vec3 localScale() const { return localScale_; }
    void setLocalScale(const glm::vec3& s) {
        localScale_ = s;
        changed();
    }
    // Euler angles in degrees (x, y, z), see eulerToQuat.
    glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 position() const;
    void setPosition(const glm::vec3& p);
    glm::quat rotation() const;
    void setRotation(const glm::quat& r);
    glm::vec3 eulerAngles() const;
    void setEulerAngles(const glm::vec3& degrees);
    glm::vec3 lossyScale() const;
    // World axes of the object: +z, +y, +x turned by its rotation.
    glm::vec3 forward() const;
    glm::vec3 up() const;
    glm::vec3 right() const;

    glm::mat4 localMatrix() const;
    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 transformPoint(const glm::vec3& p) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& p) const;
    // Rotation only (directions keep their length); transformVector applies scale as well.
    glm::vec3 transformDirection(const glm::vec3& d) const;
    glm::vec3 inverseTransformDirection(const glm::vec3& d) const;
    glm::vec3 transformVector(const glm::vec3& v) const;

    Transform* parent() const { return parent_; }
    // Re-parents (null: a root of the current scene). worldPositionStays keeps the world pose.
    // A parent inside this object's own subtree is refused (InvalidOperationError).
    void setParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    size_t childCount() const { return children_.size(); }
    // IndexError when out of range.
    Transform* getChild(size_t index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // Path of child names below this one, "a/b/c"; inactive children included; null when absent.
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform* ancestor) const;
    size_t siblingIndex() const;
    void setSiblingIndex(size_t index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling();

private:
    friend class World;
    friend struct WorldOps;
    friend class GameObject;
    friend class RectTransform;

    // The local values changed (or the parent did): the cached world values of this transform
    // and those below it are stale. A stale transform has only stale ones below it.
    void changed();
    // The cached world matrix, brought up to date; read in place so that points are not
    // transformed through copies of it.
    const glm::mat4& world() const;
    const glm::mat4& inverseWorld() const;

    glm::vec3 localPosition_{0, 0, 0};
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    enum : uint8_t { kWorld = 1, kInverse = 2, kRotation = 4 };
    mutable uint8_t fresh_ = 0;  // which of the cached values below are current
    mutable glm::mat4 world_{1};
    mutable glm::mat4 inverse_{1};
    mutable glm::quat worldRotation_{1, 0, 0, 0};
};

}  // namespace engine
