// IManagerBase and IManagerFactory: the six-step life every manager shares (init and unInit guard
// the onInit and onUnInit hooks; load and unload are optional heavy work).
#pragma once

class IManagerBase {
public:
    virtual ~IManagerBase() = default;
    virtual void init() = 0;
    virtual void unInit() = 0;
    virtual void onInit() = 0;
    virtual void onUnInit() = 0;
    virtual void load() = 0;
    virtual void unload() = 0;
};

class IManagerFactory {
public:
    virtual ~IManagerFactory() = default;
    // The new manager; a component manager is owned by its scene object.
    virtual IManagerBase* create() = 0;
};
