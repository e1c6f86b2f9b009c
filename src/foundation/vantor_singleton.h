// VantorSingleton<T, F>: finds or creates the one component manager of type T and keeps it across
// scene loads. create() always runs init(), which runs onInit() once per initialised period.
// Main thread only; nothing is caught (a failing hook leaves the flag as it was).
#pragma once

#include "foundation/vantor_manager.h"
#include "foundation/vantor_manager_factory.h"
#include "platform/engine/application.h"
#include "platform/engine/ref.h"
#include "platform/engine/world.h"
#include "platform/runtime/errors.h"

template <class T, class F = VantorManagerFactory<T>>
class VantorSingleton : public VantorManager {
public:
    static T* create() {
        if (!_instance) {
            if (T* found = engine::World::current().findObjectOfType<T>()) _instance = found;
        }
        if (!_instance) {
            F factory;
            auto* made = dynamic_cast<VantorManager*>(factory.create());
            if (!made) throw engine::InvalidCastError(engine::typeName<T>() + " is not a component manager");
            _instance = made;
            if (engine::Application::isPlaying() && !made->canDestroy()) engine::dontDestroyOnLoad(made->gameObject());
        }
        VantorManager* m = _instance.get();
        m->init();
        return cast(m);
    }

    static T* instance() { return _instance ? cast(_instance.get()) : create(); }

    static void terminate() {
        if (!_instance) return;
        VantorManager* m = _instance.get();
        m->unInit();
        if (m->canDestroy()) engine::destroyNow(m->gameObject());
        _instance = nullptr;
    }

    // Set without creating anything (instance() would create).
    static bool exists() { return static_cast<bool>(_instance); }

    bool Initialized() const { return initialized_; }

    void init() override {
        if (initialized_) return;
        onInit();
        initialized_ = true;
    }

    void unInit() override {
        if (initialized_) onUnInit();
        initialized_ = false;
    }

protected:
    static inline engine::Ref<VantorManager> _instance;

private:
    static T* cast(VantorManager* m) {
        auto* t = dynamic_cast<T*>(m);
        if (!t) throw engine::InvalidCastError("the instance is not a " + engine::typeName<T>());
        return t;
    }
    bool initialized_ = false;
};
