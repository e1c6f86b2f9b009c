/*
 * Serves effect instances by effect id, first from the queue of given-back ones, otherwise by
 * loading the template that the effect table names. handOut stamps each use with a new generation
 * and giveBack deactivates the instance and queues it again. Both work on one PoolUse record per
 * instance, found by useOf on the recycler component or in uses_. That record stops a second
 * give-back and lets a late holder prove that its use still lasts.
 */
#include "resources/effect_resource.h"

#include <algorithm>

#include "foundation/tdebug.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/log.h"
#include "platform/ui/sprite.h"
#include "resources/effect_loader.h"
#include "resources/i_effect_recycler.h"
#include "resources/resource_components.h"
#include "resources/table_resource.h"
#include "resources/tables/effect.pb.h"

using engine::GameObject;
using engine::Log;
using engine::Routine;
using engine::assets::Template;

engine::Ref<EffectResource> EffectResource::instance;

void EffectResource::awake() {
    engine::ui::registerAssetDecoders();
    RegisterResourceComponents();
    instance = this;
}

int EffectResource::getPreloadFileCount() { return 1; }

Routine EffectResource::preloadAsync(Step step) {
    // Calls step once, matching the count of 1 from getPreloadFileCount; no template is loaded
    // here.
    if (step) step();
    co_await engine::NextFrame{};
}

void EffectResource::load() {}

void EffectResource::unload(bool flag) { removeAllAssetbundles(flag); }

Routine EffectResource::unloadScene() {
    removeAllAssetbundles(false);
    co_await engine::NextFrame{};
}

std::string EffectResource::getRoot() { return "Effects"; }

FolderABType EffectResource::getFileABType(const std::string&) { return FolderABType::Root; }

GameObject* EffectResource::loadGameObject(const std::string& path, engine::Transform* parent) {
    auto prefab = loadPrefab(path);
    return prefab ? prefab->instantiate(parent) : nullptr;
}

void EffectResource::loadGameObjectAsync(const std::optional<std::string>& path, engine::Ref<engine::Transform> parent,
                                         ObjectCallback callback) {
    if (!path || path->empty()) return TDebug::logError("loadGameObjectAsync path is null");
    if (!callback) return TDebug::logError("loadGameObjectAsync callback is null");
    std::string p = *path;
    const std::string suffix = ".prefab";
    // The size test comes first because the unsigned subtraction would wrap for a short path.
    // "hit" and "hit.prefab" both load "Effects/hit.prefab".
    if (p.size() < suffix.size() || p.compare(p.size() - suffix.size(), suffix.size(), suffix) != 0) p += suffix;
    // parent is held as a Ref and resolved only when the template arrives, as it may change state
    // during the load.
    loadPrefabAsync(getRoot() + "/" + p, [parent, callback](std::shared_ptr<Template> prefab) {
        if (prefab) callback(prefab->instantiate(parent.get()));
    });
}

void EffectResource::FetchEffectGameObject(uint32_t effectID, ObjectCallback callback) {
    if (effectID == 0) return Log::error("EffectResource GetEffectGameObject EffectID 为0!!!");
    if (!callback) return Log::error("EffectResource GetEffectGameObject callBack is null!!!");
    // A pooled instance is delivered before this call returns and needs no table lookup.
    if (GameObject* o = TakePooledEffect(effectID)) return callback(o);
    std::shared_ptr<const cfg::Effect::Effect_item> row;
    if (TableResource* tables = TableResource::instance.get())
        row = tables->getTableItem<cfg::Effect::Effect_item>(effectID);
    if (!row) return Log::error("effectID " + std::to_string(effectID) + " ,特效表中未找到配置数据!!!");
    cacheEffect[effectID];
    // The load can outlast this component, so the callback holds a Ref instead of this. If the
    // pool is gone, the caller still gets the object, but no use is recorded.
    engine::Ref<EffectResource> self(this);
    loadGameObjectAsync(row->effect(), nullptr, [effectID, callback, self](GameObject* o) {
        // The recycler learns its id and the use is recorded before the callback runs, so the
        // callback can already read useGeneration or give the instance back.
        if (auto* recycler = o->getComponent<IEffectRecycler>()) recycler->setEffectID(effectID);
        if (EffectResource* pool = self.get()) pool->handOut(o);
        callback(o);
    });
}

GameObject* EffectResource::TakePooledEffect(uint32_t effectID) {
    auto it = cacheEffect.find(effectID);
    if (it == cacheEffect.end()) return nullptr;
    auto& queue = it->second;
    while (!queue.empty()) {
        GameObject* o = queue.front().get();
        // The entry leaves the queue before the null test, so destroyed instances are dropped on
        // the way to the first live one.
        queue.pop_front();
        if (!o) continue;
        handOut(o);
        o->setActive(true);
        return o;
    }
    return nullptr;
}

void EffectResource::RecyleEffectGameObject(uint32_t effectID, engine::Ref<GameObject> object) {
    if (effectID == 0) return Log::error("recyleEffectGameObject effectID为0!!!");
    GameObject* o = object.get();
    if (!o) return Log::error("recyleEffectGameObject gameobject is null!!!");
    giveBack(effectID, std::move(object), *useOf(o, true));
}

void EffectResource::RecyleEffectGameObject(uint32_t effectID, engine::Ref<GameObject> object,
                                            IEffectRecycler& recycler) {
    if (effectID == 0) return Log::error("recyleEffectGameObject effectID为0!!!");
    GameObject* o = object.get();
    if (!o) return Log::error("recyleEffectGameObject gameobject is null!!!");
    // A recycler with a non-blank record spares the component lookup; a blank one goes through
    // useOf, which may still find a record in uses_.
    giveBack(effectID, std::move(object), holdsUse(recycler) ? recycler.poolUse_ : *useOf(o, true));
}

void EffectResource::giveBack(uint32_t effectID, engine::Ref<GameObject> object, PoolUse& use) {
    // Both callers have ruled out a null object, and useOf with create set always yields a record.
    GameObject* o = object.get();
    // Unknown to the pool: it may have lost its record (with a recycler) while it was queued.
    if (use.blank()) use.pooled = queued(o);
    // Two users giving one instance back (the effect player and the instance's own recycler)
    // would let the pool hand it out twice.
    if (use.pooled)
        return Log::warning("recyleEffectGameObject gameobject already in pool!!! effectID:" +
                            std::to_string(effectID) + " name:" + o->name());
    // The record changes before setActive, so a give-back made from inside that call would find
    // pooled set and stop. The generation stays, which is why late give-backs must test inUse as
    // well.
    use.inUse = false;
    use.pooled = true;
    o->setActive(false);
    cacheEffect[effectID].push_back(std::move(object));
}

IEffectRecycler::PoolUse* EffectResource::useOf(GameObject* o, bool create) {
    if (auto* recycler = o->getComponent<IEffectRecycler>()) {
        PoolUse& use = recycler->poolUse_;
        // Recorded before it had a recycler: the record moves over.
        if (use.blank() && !uses_.empty())
            if (auto it = uses_.find(o->instanceId()); it != uses_.end()) {
                // Moving the record keeps the generation that holders already know, and erasing
                // the old entry leaves a single record for the instance.
                use = it->second.use;
                uses_.erase(it);
            }
        return &use;
    }
    if (auto it = uses_.find(o->instanceId()); it != uses_.end()) return &it->second.use;
    if (!create) return nullptr;
    // Pruning waits for a threshold that grows with the survivors, so the full sweep stays rare.
    // With 64 entries of which 40 live, the next sweep comes at 80; with 14 left it stays at 64.
    if (uses_.size() >= pruneAt_) {
        std::erase_if(uses_, [](const auto& e) { return !e.second.object; });
        pruneAt_ = std::max<size_t>(64, 2 * uses_.size());
    }
    // Added after the sweep, which would erase an entry whose object is not set yet.
    SideUse& side = uses_[o->instanceId()];
    side.object = o;
    return &side.use;
}

const IEffectRecycler::PoolUse* EffectResource::useOf(const GameObject* o) const {
    // This lookup moves nothing, so a blank recycler falls through to uses_, where an earlier
    // record may still be.
    if (const auto* recycler = o->getComponent<IEffectRecycler>(); recycler && !recycler->poolUse_.blank())
        return &recycler->poolUse_;
    auto it = uses_.find(o->instanceId());
    return it == uses_.end() ? nullptr : &it->second.use;
}

bool EffectResource::queued(const GameObject* o) const {
    // Walks every queue, which is why giveBack asks only when the record is blank.
    for (const auto& [id, queue] : cacheEffect)
        for (const auto& entry : queue)
            if (entry.get() == o) return true;
    return false;
}

void EffectResource::handOut(GameObject* o) {
    PoolUse& use = *useOf(o, true);
    // Incremented before use, so the first hand-out gets 1 and 0 stays free to mean never handed
    // out.
    use.generation = ++nextGeneration_;
    use.inUse = true;
    use.pooled = false;
}

uint64_t EffectResource::useGeneration(const GameObject* object) const {
    // The number is still reported after a give-back, until the next hand-out replaces it.
    const PoolUse* use = object ? useOf(object) : nullptr;
    return use ? use->generation : 0;
}

uint64_t EffectResource::useGeneration(const GameObject* object, const IEffectRecycler& recycler) const {
    return holdsUse(recycler) ? recycler.poolUse_.generation : useGeneration(object);
}

bool EffectResource::RecyleEffectGameObject(uint32_t effectID, engine::Ref<GameObject> object, uint64_t generation) {
    GameObject* o = object.get();
    if (!o) return false;
    const PoolUse* use = useOf(o, false);
    // A holder that kept generation 5 is refused once the instance went out again as 6. While it
    // waits in the pool the number is still 5, and there inUse refuses it.
    if (!use || !use->inUse || use->generation != generation) return false;
    RecyleEffectGameObject(effectID, std::move(object));
    return true;
}
