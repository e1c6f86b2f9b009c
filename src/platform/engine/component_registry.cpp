/*
 * Keeps a mutex-guarded map from type name to factory and match test, filled with the engine's own
 * types on first use. Lookups copy the function they need out of the map, so it stays valid if the
 * name is registered again later.
 */
#include "platform/engine/component_registry.h"

#include "platform/engine/animator.h"
#include "platform/engine/camera.h"
#include "platform/engine/collider.h"
#include "platform/engine/game_object.h"
#include "platform/engine/legacy_clip_player.h"
#include "platform/engine/particle_system.h"
#include "platform/engine/render_stubs.h"

namespace engine {

ComponentRegistry& ComponentRegistry::instance() {
    // The registrations are part of the static's one-time initialization, so a second thread
    // calling meanwhile waits and no caller gets a half-filled registry.
    static ComponentRegistry& r = *[] {
        static ComponentRegistry reg;
        // The engine's own components that templates and scenes name.
        reg.add<Animator>();
        reg.add<BoxCollider>();
        reg.add<SphereCollider>();
        reg.add<RigidBody>();
        reg.add<LegacyClipPlayer>();
        reg.add<ParticleSystem>();
        reg.add<TrailRenderer>();
        reg.add<Projector>();
        reg.add<Camera>();
        return &reg;
    }();
    return r;
}

void ComponentRegistry::add(std::string name, Factory f, Match match) {
    // The lambda needs its own copy of name, since the parameter is moved into the map below.
    if (!match) match = [name](const Component& c) { return c.typeName() == name; };
    std::lock_guard lock(mu_);
    factories_[std::move(name)] = Entry{std::move(f), std::move(match)};
}

ComponentRegistry::Match ComponentRegistry::matcher(std::string_view className) const {
    if (className.empty()) return {};
    std::lock_guard lock(mu_);
    if (auto it = factories_.find(className); it != factories_.end()) return it->second.match;
    const Match* found = nullptr;
    for (auto& [name, e] : factories_) {
        size_t dot = name.rfind('.');
        std::string_view simple =
            dot == std::string::npos ? std::string_view(name) : std::string_view(name).substr(dot + 1);
        if (simple != className) continue;
        // With "UI.Button" and "Game.Button" registered, "Button" is ambiguous and gives a null
        // test, while "UI.Button" has already matched exactly above.
        if (found) return {};
        found = &e.match;
    }
    return found ? *found : Match{};
}

bool ComponentRegistry::has(std::string_view name) const {
    std::lock_guard lock(mu_);
    return factories_.find(name) != factories_.end();
}

std::vector<std::string> ComponentRegistry::names() const {
    std::lock_guard lock(mu_);
    std::vector<std::string> out;
    for (auto& [k, v] : factories_) out.push_back(k);
    return out;
}

Component* ComponentRegistry::addTo(GameObject& o, std::string_view name) const {
    Factory f;
    std::string key;
    {
        std::lock_guard lock(mu_);
        auto it = factories_.find(name);
        if (it == factories_.end()) return nullptr;
        f = it->second.factory;
        key = it->first;
    }
    // Runs after mu_ is released: the mutex is not recursive, and adding the component runs its
    // awake, which would deadlock if it used the registry.
    auto c = f();
    return c ? o.addComponent(std::move(c), key) : nullptr;
}

}  // namespace engine
