#include "battle/view/view_scripts.h"

#include "battle/view/camera_ctrl.h"
#include "battle/view/effect_recycler.h"
#include "battle/view/equipment.h"
#include "platform/engine/transform.h"
#include "platform/lua/class.h"
#include "platform/runtime/errors.h"

namespace GameSceneView {

namespace {

template <class T>
bool registered(lua::Vm& vm) {
    return vm.classes().find<T>() != nullptr;
}

void platformClasses(lua::Vm& vm) {
    lua::Module eng(vm, "engine");
    if (!registered<engine::Component>(vm))
        lua::Class<engine::Component>(eng, "Component")
            .readonly("gameObject", [](engine::Component& c) { return c.gameObject(); })
            .readonly("name", [](engine::Component& c) { return c.name(); })
            .property("enabled", &engine::Component::enabled, &engine::Component::setEnabled);
    if (!registered<engine::GameObject>(vm))
        lua::Class<engine::GameObject>(eng, "GameObject")
            .readonly("name", [](engine::GameObject& o) { return o.name(); })
            .readonly("activeSelf", &engine::GameObject::activeSelf)
            .readonly("activeInHierarchy", &engine::GameObject::activeInHierarchy)
            .method("SetActive", &engine::GameObject::setActive);
    if (!registered<engine::Transform>(vm))
        lua::Class<engine::Transform, engine::Component>(eng, "Transform")
            .property("position", &engine::Transform::position, &engine::Transform::setPosition)
            .readonly("parent", &engine::Transform::parent);
}

std::optional<glm::vec3> border(const engine::Value& v) {
    if (v.isNil()) return std::nullopt;
    if (!v.is<glm::vec3>()) throw engine::ArgumentError("a border must be a Vector3 or nil");
    return v.as<glm::vec3>();
}

}  // namespace

void registerScripts(lua::Vm& vm) {
    platformClasses(vm);
    lua::Module m(vm, "GameSceneView");
    lua::Class<ICamera>(m, "ICamera")
        .method("Pick", [](ICamera& c, int layer) { return c.Pick(layer); })
        .method("Pick", [](ICamera& c, glm::vec2 p, int layer) { return c.Pick(p, layer); })
        .method("EnableDrag", &ICamera::EnableDrag)
        .method("BeginDrag", &ICamera::BeginDrag)
        .method("EndDrag", &ICamera::EndDrag)
        .method("Focus",
                [](ICamera& c, engine::Transform* parent, engine::Value up, engine::Value down, engine::Value left,
                   engine::Value right) { c.Focus(parent, border(up), border(down), border(left), border(right)); })
        .method("UnFocus", &ICamera::UnFocus);
    lua::Class<CameraCtrl, ICamera>(m, "CameraCtrl")
        .property("maxRayDistance", &CameraCtrl::maxRayDistance)
        .property("dragSpeed", &CameraCtrl::dragSpeed)
        .staticReadonly("Instance", [] { return dynamic_cast<CameraCtrl*>(CameraCtrl::Instance()); })
        .eq();
    lua::Class<IEquipment>(m, "IEquipment")
        .method("Init", &IEquipment::Init)
        .method("GetID", &IEquipment::GetID)
        .method("GetGridIdx", &IEquipment::GetGridIdx)
        .method("GetGameObject", &IEquipment::GetGameObject)
        .method("Destroy", &IEquipment::Destroy);
    lua::Class<Equipment, IEquipment>(m, "Equipment").eq();
    lua::Class<EffectRecycler, engine::Component>(m, "EffectRecycler")
        .method("Recyle", &EffectRecycler::Recyle)
        .property("lifeTime", &EffectRecycler::lifeTime)
        .property("effectID", &EffectRecycler::effectID)
        .eq();
}

}  // namespace GameSceneView
