// VantorManager: a manager that is an engine component. Every hook is empty; canDestroy is false.
#pragma once

#include "foundation/i_manager_base.h"
#include "platform/engine/component.h"

class VantorManager : public engine::Component, public IManagerBase {
public:
    void init() override {}
    void unInit() override {}
    void onInit() override {}
    void onUnInit() override {}
    void load() override {}
    void unload() override {}
    virtual bool canDestroy() const { return false; }
};
