// engine::ComponentRegistry: component type names ("Module.Type") to factories, for templates,
// scenes and scripts. Types are registered by code; nothing is ever loaded by a name. The
// engine's animator, colliders, rigid body, legacy clip player and particle system are there
// from the start ("engine.Animator", ...).
// Thread-safe.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/type_name.h"

namespace engine {

class Component;
class GameObject;

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    static ComponentRegistry& instance();

    template <class T>
    void add(std::string name = typeName<T>()) {
        add(std::move(name), [] { return std::unique_ptr<Component>(std::make_unique<T>()); });
    }
    // A second registration of a name replaces the first.
    void add(std::string name, Factory f);
    bool has(std::string_view name) const;
    std::vector<std::string> names() const;
    // Adds a component of the named type to o (its awake runs); null when the name is unknown.
    Component* addTo(GameObject& o, std::string_view name) const;

private:
    mutable std::mutex mu_;
    std::map<std::string, Factory, std::less<>> factories_;
};

}  // namespace engine
