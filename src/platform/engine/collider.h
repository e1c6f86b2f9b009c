// engine::Collider: a physics shape on a scene object, in the object's own frame (its world
// matrix, scale included, places it). Kept as state for ray casts and trigger contacts (Physics);
// there is no simulation. Fields from templates: "isTrigger", "material" (a physics material by
// name), "center", and "size" (box) or "radius" (sphere).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/ray.h"
#include "platform/engine/serialized_fields.h"

namespace engine {

// A named physics material, shared by the colliders that use it.
class PhysicMaterial {
public:
    explicit PhysicMaterial(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }

private:
    std::string name_;
};

class Collider : public Component, public SerializedFields {
public:
    bool isTrigger = false;
    std::shared_ptr<PhysicMaterial> sharedMaterial;
    glm::vec3 center{0, 0, 0};

    // Distance along ray to where it enters the shape, or none (also when it starts inside).
    virtual std::optional<float> raycast(const Ray& ray) const = 0;
    // The nearest object up the tree (this one first) with a RigidBody, else this object.
    GameObject* bodyObject() const;
    void fields(FieldIO& io) override;
};

class BoxCollider : public Collider {
public:
    glm::vec3 size{1, 1, 1};
    std::optional<float> raycast(const Ray& ray) const override;
    void fields(FieldIO& io) override;
};

class SphereCollider : public Collider {
public:
    // Scaled by the largest axis of the object's scale.
    float radius = 0.5f;
    std::optional<float> raycast(const Ray& ray) const override;
    void fields(FieldIO& io) override;
    glm::vec3 worldCenter() const;
    float worldRadius() const;
};

// Marks the body whose components receive the trigger contacts of the colliders below it.
class RigidBody : public Component {
public:
    bool isKinematic = false;
};

}  // namespace engine
