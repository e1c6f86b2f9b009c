#include "platform/lua/engine_classes.h"

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/lua/class.h"

namespace lua {

void registerEngineClasses(Vm& vm) {
    if (vm.classes().find<engine::Component>()) return;
    Module eng(vm, "engine");
    Class<engine::Component>(eng, "Component")
        .readonly("gameObject", [](engine::Component& c) { return c.gameObject(); })
        .readonly("transform", [](engine::Component& c) { return c.transform(); })
        .readonly("name", [](engine::Component& c) { return c.name(); })
        .property("enabled", &engine::Component::enabled, &engine::Component::setEnabled);
    Class<engine::GameObject>(eng, "GameObject")
        .readonly("name", [](engine::GameObject& o) { return o.name(); })
        .readonly("activeSelf", &engine::GameObject::activeSelf)
        .readonly("activeInHierarchy", &engine::GameObject::activeInHierarchy)
        .readonly("transform", [](engine::GameObject& o) { return o.transform(); })
        .method("SetActive", &engine::GameObject::setActive)
        .eq();
    Class<engine::Transform, engine::Component>(eng, "Transform")
        .property("position", &engine::Transform::position, &engine::Transform::setPosition)
        .readonly("parent", [](engine::Transform& t) { return t.parent(); })
        .readonly("childCount", [](engine::Transform& t) { return static_cast<int>(t.childCount()); });
}

}  // namespace lua
