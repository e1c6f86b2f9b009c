// VantorManagerFactory<T>: makes the scene object named after T's full type name ("UI.UIManager")
// and adds T to it (its awake runs inside).
#pragma once

#include "foundation/i_manager_base.h"
#include "platform/engine/game_object.h"
#include "platform/engine/type_name.h"
#include "platform/runtime/errors.h"

template <class T>
class VantorManagerFactory final : public IManagerFactory {
public:
    IManagerBase* create() override {
        engine::GameObject* o = engine::GameObject::create(engine::typeName<T>());
        o->setHideFlags(engine::HideFlags::None);
        engine::Component* c = o->addComponent<T>();
        auto* m = dynamic_cast<IManagerBase*>(c);
        if (!m) throw engine::InvalidCastError(engine::typeName<T>() + " is not a manager");
        return m;
    }
};
