// Singleton<T>: a plain-object manager. create() makes and initialises the instance once;
// terminate() uninitialises it and drops it (a later create() makes a new one). Main thread only.
#pragma once

#include <memory>

#include "foundation/i_manager_base.h"

template <class T>
class Singleton : public IManagerBase {
public:
    static std::shared_ptr<T> create() {
        if (!_instance) {
            _instance = std::make_shared<T>();
            static_cast<IManagerBase&>(*_instance).init();
        }
        return _instance;
    }

    static std::shared_ptr<T> instance() { return _instance ? _instance : create(); }

    static void terminate() {
        if (auto keep = _instance) static_cast<IManagerBase&>(*keep).unInit();
    }

    bool Initialized() const { return initialized_; }

    void init() override {
        if (initialized_) return;
        if (_instance) static_cast<IManagerBase&>(*_instance).onInit();
        initialized_ = true;
    }

    void unInit() override {
        auto keep = _instance;  // the instance may be this object
        if (initialized_ && keep) static_cast<IManagerBase&>(*keep).onUnInit();
        initialized_ = false;
        _instance.reset();
    }

    void onInit() override {}
    void onUnInit() override {}
    void load() override {}
    void unload() override {}

protected:
    static inline std::shared_ptr<T> _instance;

private:
    bool initialized_ = false;
};
