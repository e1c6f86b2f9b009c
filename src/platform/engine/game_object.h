// engine::GameObject: a named node of a scene, owning its components (its Transform first). The
// world owns scene objects; keep Ref<GameObject> across frames, never a raw pointer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/type_name.h"

namespace engine {

class Scene;
class Transform;

enum class HideFlags : uint32_t {
    None = 0,
    HideInHierarchy = 1,
    HideInInspector = 2,
    DontSaveInEditor = 4,
    NotEditable = 8,
    DontSaveInBuild = 16,
    DontUnloadUnusedAsset = 32,
    DontSave = 52,
    HideAndDontSave = 61,
};

class GameObject : public EngineObject {
public:
    // A new active root object in the current world's active scene.
    static GameObject* create(std::string name = "New Game Object");
    // The same with a RectTransform (interface elements).
    static GameObject* createRect(std::string name = "New Game Object");
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    Transform* transform() const { return transform_; }
    Scene* scene() const;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Runs onEnable/onDisable (and a pending awake) of the subtree's components whose state
    // changes; deactivating stops the routines of the subtree.
    void setActive(bool on);

    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    HideFlags hideFlags() const { return hideFlags_; }
    void setHideFlags(HideFlags f) { hideFlags_ = f; }
    // Marked to survive scene loads (moved to the keep-across-loads scene).
    bool keptAcrossLoads() const;
    // A destroy was requested and runs at the end of the frame.
    bool destroyPending() const { return destroyPending_; }

    // Adds a default-constructed T; its awake runs before this returns when the object is active.
    template <class T>
    T* addComponent() {
        return static_cast<T*>(addComponent(std::make_unique<T>(), typeName<T>()));
    }
    // Adds c under the given type name (the component registry's path).
    Component* addComponent(std::unique_ptr<Component> c, const std::string& typeName);

    // First live component of type T (in add order), or null.
    template <class T>
    T* getComponent() const {
        for (size_t i = firstOfType<T>(); i < components_.size(); ++i)
            if (Component* c = components_[i].get(); c->alive())
                if (auto p = componentCast<T>(c)) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (size_t i = firstOfType<T>(); i < components_.size(); ++i)
            if (Component* c = components_[i].get(); c->alive())
                if (auto p = componentCast<T>(c)) out.push_back(p);
        return out;
    }
    // Depth-first, this object first; inactive objects are skipped unless includeInactive.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        visit(includeInactive, [&](const GameObject& o) {
            found = o.getComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        visit(includeInactive, [&](const GameObject& o) {
            for (T* p : o.getComponents<T>()) out.push_back(p);
            return true;
        });
        return out;
    }
    // This object, then its ancestors.
    template <class T>
    T* getComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parentObject())
            if (T* p = o->getComponent<T>()) return p;
        return nullptr;
    }

    std::vector<Component*> components() const;
    GameObject* parentObject() const;
    // Child objects in order.
    std::vector<GameObject*> childObjects() const;

private:
    friend class World;
    friend struct WorldOps;
    friend class Transform;
    friend class Component;
    explicit GameObject(std::string name);

    // Calls f on this object and its descendants depth-first while f returns true.
    template <class F>
    bool visit(bool includeInactive, F&& f) const;
    const std::vector<std::unique_ptr<Component>>& ownedComponents() const { return components_; }
    // Where a look for a T starts: the first component is the object's Transform (or
    // RectTransform), which only a type of that line can be, so other lookups pass it over
    // without a cast.
    template <class T>
    static constexpr size_t firstOfType() {
        return std::is_base_of_v<T, Transform> || std::is_base_of_v<Transform, T> ? 0 : 1;
    }

    // The flags the frame step reads come first, beside the base's life flag.
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;  // kept by WorldOps::refreshActive on every change
    bool destroyPending_ = false;
    bool destroying_ = false;  // its destroy callbacks are running
    int layer_ = 0;
    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;  // the scene of the root; children follow their root
    std::vector<std::unique_ptr<Component>> components_;
    std::string name_;
    std::string tag_ = "Untagged";
    HideFlags hideFlags_ = HideFlags::None;
};

template <class F>
bool GameObject::visit(bool includeInactive, F&& f) const {
    if (!alive() || (!includeInactive && !activeInHierarchy())) return true;
    if (!f(*this)) return false;
    for (GameObject* c : childObjects())
        if (!c->visit(includeInactive, f)) return false;
    return true;
}

inline bool Component::isActiveAndEnabled() const { return alive() && enabled_ && !destroying_ && objectActive_; }

template <class T>
T* Component::getComponent() const {
    return object_ ? object_->getComponent<T>() : nullptr;
}
template <class T>
T* Component::getComponentInChildren(bool includeInactive) const {
    return object_ ? object_->getComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::addComponent() {
    return object_->addComponent<T>();
}

}  // namespace engine

#include "platform/engine/transform.h"
