/*
 * Publishes the engine's scene types to Lua scripts as class tables in the "engine" module. One
 * function does the work at registration time: it builds a class for components, one for game
 * objects and one for transforms, and afterwards scripts reach the bound members through those
 * tables. Transforms are registered on top of components, so a key not found on a transform is
 * looked up among the component members. Game objects stand apart with no base class.
 */
#include "platform/lua/engine_classes.h"

#include "platform/engine/component.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/lua/class.h"

namespace lua {

void registerEngineClasses(Vm& vm) {
    // Makes a second call for the same Vm a no-op; without it, every method and static function
    // below would be added again as another overload of its own name. The test wants a named
    // class, so a Component that exists only because a derived class named it as its base still
    // gets its registration here.
    if (isRegistered<engine::Component>(vm)) return;
    using engine::GameObject;
    using engine::Transform;
    Module eng(vm, "engine");
    Class<engine::Component>(eng, "Component")
        .readonly("gameObject", [](engine::Component& c) { return c.gameObject(); })
        .readonly("transform", [](engine::Component& c) { return c.transform(); })
        .readonly("name", [](engine::Component& c) { return c.name(); })
        .readonly("isActiveAndEnabled", &engine::Component::isActiveAndEnabled)
        .property("enabled", &engine::Component::enabled, &engine::Component::setEnabled);
    // The two New entries are told apart by their arguments: New() and New("Card") reach different
    // create calls. With eq(), two script values compare equal when they refer to the same object,
    // and also when both objects are already gone; a live and a dead one are unequal.
    Class<GameObject>(eng, "GameObject")
        .staticFn("New", [] { return GameObject::create(); })
        .staticFn("New", [](const std::string& name) { return GameObject::create(name); })
        .staticFn("Find", [](const std::string& path) { return engine::World::current().find(path); })
        .staticFn("Destroy",
                  [](GameObject* o) {
                      if (o) engine::World::current().destroy(o);
                  })
        .property(
            "name", [](GameObject& o) { return o.name(); },
            [](GameObject& o, std::string n) { o.setName(std::move(n)); })
        .property("layer", &GameObject::layer, &GameObject::setLayer)
        .property(
            "tag", [](GameObject& o) { return o.tag(); }, [](GameObject& o, std::string t) { o.setTag(std::move(t)); })
        .readonly("activeSelf", &GameObject::activeSelf)
        .readonly("activeInHierarchy", &GameObject::activeInHierarchy)
        .readonly("transform", [](GameObject& o) { return o.transform(); })
        .method("SetActive", &GameObject::setActive)
        .method("CompareTag", [](GameObject& o, const std::string& tag) { return o.compareTag(tag); })
        // By a registered type name ("engine.Animator", or "Animator" when only one name ends
        // so); nil when the object has none or the name is unknown.
        .method("GetComponent",
                [](GameObject& o, const std::string& type) -> engine::Component* {
                    // The type name is resolved once, before the loop, and the result is then
                    // tried on each component.
                    engine::ComponentRegistry::Match match = engine::ComponentRegistry::instance().matcher(type);
                    if (!match) return nullptr;
                    // The first match in component order wins. The alive() test comes first so
                    // that the matcher never runs on a component that is no longer alive.
                    for (engine::Component* c : o.components())
                        if (c->alive() && match(*c)) return c;
                    return nullptr;
                })
        .eq();
    // Component has to be registered before this. SetParent is overloaded on argument count, the
    // longer form passing the extra flag on. SetSiblingIndex turns a negative index into 0, so -3
    // means first place.
    Class<Transform, engine::Component>(eng, "Transform")
        .property("position", &Transform::position, &Transform::setPosition)
        .property("localPosition", &Transform::localPosition, &Transform::setLocalPosition)
        .property("rotation", &Transform::rotation, &Transform::setRotation)
        .property("localRotation", &Transform::localRotation, &Transform::setLocalRotation)
        .property("eulerAngles", &Transform::eulerAngles, &Transform::setEulerAngles)
        .property("localEulerAngles", &Transform::localEulerAngles, &Transform::setLocalEulerAngles)
        .property("localScale", &Transform::localScale, &Transform::setLocalScale)
        .readonly("lossyScale", &Transform::lossyScale)
        .readonly("forward", &Transform::forward)
        .readonly("up", &Transform::up)
        .readonly("right", &Transform::right)
        .readonly("localToWorldMatrix", &Transform::localToWorldMatrix)
        .readonly("worldToLocalMatrix", &Transform::worldToLocalMatrix)
        .readonly("parent", [](Transform& t) { return t.parent(); })
        .readonly("root", [](Transform& t) { return t.root(); })
        .readonly("childCount", [](Transform& t) { return static_cast<int>(t.childCount()); })
        .method("SetParent", [](Transform& t, Transform* p) { t.setParent(p); })
        .method("SetParent", [](Transform& t, Transform* p, bool stays) { t.setParent(p, stays); })
        .method("GetChild",
                [](Transform& t, int i) {
                    // Must precede the cast: -1 converted to a 64-bit size_t would become
                    // 18446744073709551615. Indices are passed on unshifted, without adjusting for
                    // Lua's habit of counting from 1.
                    if (i < 0) throw engine::IndexError("child index " + std::to_string(i));
                    return t.getChild(static_cast<size_t>(i));
                })
        .method("Find", [](Transform& t, const std::string& path) { return t.find(path); })
        .method("IsChildOf", [](Transform& t, Transform* a) { return t.isChildOf(a); })
        .method("GetSiblingIndex", [](Transform& t) { return static_cast<int>(t.siblingIndex()); })
        .method("SetSiblingIndex", [](Transform& t, int i) { t.setSiblingIndex(i < 0 ? 0 : static_cast<size_t>(i)); })
        .method("SetAsFirstSibling", &Transform::setAsFirstSibling)
        .method("SetAsLastSibling", &Transform::setAsLastSibling)
        .method("TransformPoint", &Transform::transformPoint)
        .method("InverseTransformPoint", &Transform::inverseTransformPoint)
        .method("TransformDirection", &Transform::transformDirection)
        .method("InverseTransformDirection", &Transform::inverseTransformDirection);
}

}  // namespace lua
