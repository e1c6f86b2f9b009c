// engine::Collider: a physics shape on a scene object, in the object's own frame (its world
// matrix, scale included, places it). Kept as state for ray casts and trigger contacts (Physics);
// there is no simulation. Fields from templates: "isTrigger", "material" (a physics material by
// name), "center", and "size" (box) or "radius" (sphere).
#pragma once

#include <atomic>
#include <cstddef>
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

// A collider's trigger flag, read and written like a bool. The flags that are set are counted, so
// that the frame's contact pass sees without a look at every collider that there is no trigger.
class TriggerFlag {
public:
    TriggerFlag() = default;
    TriggerFlag(const TriggerFlag& o) { set(o.on_); }
    TriggerFlag& operator=(const TriggerFlag& o) { return *this = o.on_; }
    TriggerFlag& operator=(bool on) {
        set(on);
        return *this;
    }
    ~TriggerFlag() { set(false); }
    operator bool() const { return on_; }
    // Flags that are set, on colliders anywhere.
    static size_t setCount() { return set_.load(std::memory_order_relaxed); }

private:
    void set(bool on) {
        if (on == on_) return;
        on_ = on;
        if (on) set_.fetch_add(1, std::memory_order_relaxed);
        else set_.fetch_sub(1, std::memory_order_relaxed);
    }
    bool on_ = false;
    static inline std::atomic<size_t> set_{0};
};

class Collider : public Component, public SerializedFields {
public:
    TriggerFlag isTrigger;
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
