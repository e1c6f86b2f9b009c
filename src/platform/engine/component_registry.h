// engine::ComponentRegistry: component type names ("Module.Type") to factories, for templates,
// scenes and scripts. Types are registered by code; nothing is ever loaded by a name. The
// engine's animator, colliders, rigid body, legacy clip player and particle system are there
// from the start ("engine.Animator", ...). Each name keeps a match test, so that a name also
// finds components of derived classes (matcher).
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
    using Match = std::function<bool(const Component&)>;

    static ComponentRegistry& instance();

    template <class T>
    void add(std::string name = typeName<T>()) {
        add(
            std::move(name), [] { return std::unique_ptr<Component>(std::make_unique<T>()); },
            [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; });
    }
    // A second registration of a name replaces the first. Without a match test, components
    // added under the name match it.
    void add(std::string name, Factory f, Match match = {});
    bool has(std::string_view name) const;
    std::vector<std::string> names() const;
    // Adds a component of the named type to o (its awake runs); null when the name is unknown.
    Component* addTo(GameObject& o, std::string_view name) const;
    // The match test of a class name: a registered name, else a simple class name (the part
    // after the last ".") that exactly one registered name ends in. Null when none or several.
    Match matcher(std::string_view className) const;

private:
    struct Entry {
        Factory factory;
        Match match;
    };
    mutable std::mutex mu_;
    std::map<std::string, Entry, std::less<>> factories_;
};

}  // namespace engine
