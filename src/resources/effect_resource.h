// EffectResource: the effect loader (every template in "effects.ab" by its file name) and the
// pool of given-back effect instances, one first-in-first-out queue per effect id. Pooled
// instances are inactive; destroyed ones are dropped by the next fetch. Its pool lines go to the
// platform log. Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/engine/ref.h"
#include "resources/i_effect_recycler.h"
#include "resources/resource_loader.h"

class EffectResource : public ResourceLoader {
public:
    using ObjectCallback = std::function<void(engine::GameObject*)>;

    // Set when the component is created.
    static engine::Ref<EffectResource> instance;

    std::map<uint32_t, std::deque<engine::Ref<engine::GameObject>>> cacheEffect;

    int getPreloadFileCount() override;
    engine::Routine preloadAsync(Step step) override;
    void load() override;
    void unload(bool flag) override;
    engine::Routine unloadScene() override;
    std::string getRoot() override;
    FolderABType getFileABType(const std::string& objectPath) override;

    // path starts with "Effects/"; null for a missing template.
    engine::GameObject* loadGameObject(const std::string& path, engine::Transform* parent);
    // "Effects/" + path (+ ".prefab"); calls back only with an instance.
    void loadGameObjectAsync(const std::optional<std::string>& path, engine::Ref<engine::Transform> parent,
                             ObjectCallback callback);

    void FetchEffectGameObject(uint32_t effectID, ObjectCallback callback);
    // What FetchEffectGameObject does with a pooled instance, without the callback: the first live
    // one handed out and active, or null when there is none.
    engine::GameObject* TakePooledEffect(uint32_t effectID);
    // An instance already in the pool is not queued again.
    void RecyleEffectGameObject(uint32_t effectID, engine::Ref<engine::GameObject> object);
    // Each hand-out of an instance starts a new use of it. A holder that may give an instance back
    // late keeps its use and gives it back only while that use lasts, so it never pulls the
    // instance out of a later holder's hands. 0: never handed out.
    uint64_t useGeneration(const engine::GameObject* object) const;
    // False (nothing done) when the instance has been given back or handed out again since.
    bool RecyleEffectGameObject(uint32_t effectID, engine::Ref<engine::GameObject> object, uint64_t generation);
    // The same two with a recycler of the object at hand, which spares looking one up.
    void RecyleEffectGameObject(uint32_t effectID, engine::Ref<engine::GameObject> object, IEffectRecycler& recycler);
    uint64_t useGeneration(const engine::GameObject* object, const IEffectRecycler& recycler) const;

protected:
    void awake() override;

private:
    using PoolUse = IEffectRecycler::PoolUse;
    // The record of o's current use: on its recycler, or for an instance without one in uses_.
    // Null when there is none and create is false.
    PoolUse* useOf(engine::GameObject* o, bool create);
    const PoolUse* useOf(const engine::GameObject* o) const;
    // A record in use is on the object's first recycler, so one that has it is that recycler.
    static bool holdsUse(const IEffectRecycler& r) { return !r.poolUse_.blank(); }
    void giveBack(uint32_t effectID, engine::Ref<engine::GameObject> object, PoolUse& use);
    // Whether o waits in one of the queues (for an instance the pool has no record of).
    bool queued(const engine::GameObject* o) const;
    void handOut(engine::GameObject* o);
    struct SideUse {
        engine::Ref<engine::GameObject> object;
        PoolUse use;
    };
    std::unordered_map<int64_t, SideUse> uses_;  // instances without a recycler, by instance id
    size_t pruneAt_ = 64;                        // uses_ drops its destroyed instances at this size
    uint64_t nextGeneration_ = 0;
};
