#include "resources/effect_resource.h"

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
    if (p.size() < suffix.size() || p.compare(p.size() - suffix.size(), suffix.size(), suffix) != 0) p += suffix;
    loadPrefabAsync(getRoot() + "/" + p, [parent, callback](std::shared_ptr<Template> prefab) {
        if (prefab) callback(prefab->instantiate(parent.get()));
    });
}

void EffectResource::FetchEffectGameObject(uint32_t effectID, ObjectCallback callback) {
    if (effectID == 0) return Log::error("EffectResource GetEffectGameObject EffectID 为0!!!");
    if (!callback) return Log::error("EffectResource GetEffectGameObject callBack is null!!!");
    if (GameObject* o = TakePooledEffect(effectID)) return callback(o);
    std::shared_ptr<const cfg::Effect::Effect_item> row;
    if (TableResource* tables = TableResource::instance.get())
        row = tables->getTableItem<cfg::Effect::Effect_item>(effectID);
    if (!row) return Log::error("effectID " + std::to_string(effectID) + " ,特效表中未找到配置数据!!!");
    cacheEffect[effectID];
    engine::Ref<EffectResource> self(this);
    loadGameObjectAsync(row->effect(), nullptr, [effectID, callback, self](GameObject* o) {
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
    if (!object) return Log::error("recyleEffectGameObject gameobject is null!!!");
    // Two users giving one instance back (the effect player and the instance's own recycler)
    // would let the pool hand it out twice.
    Use& use = uses_[object->instanceId()];
    if (use.pooled)
        return Log::warning("recyleEffectGameObject gameobject already in pool!!! effectID:" +
                            std::to_string(effectID) + " name:" + object->name());
    if (use.object.get() != object.get()) use.object = object;
    use.inUse = false;
    use.pooled = true;
    object->setActive(false);
    cacheEffect[effectID].push_back(std::move(object));
}

void EffectResource::handOut(GameObject* o) {
    if (++nextGeneration_ % 1024 == 0) std::erase_if(uses_, [](const auto& e) { return !e.second.object; });
    Use& use = uses_[o->instanceId()];
    if (use.object.get() != o) use.object = o;
    use.generation = nextGeneration_;
    use.inUse = true;
    use.pooled = false;
}

uint64_t EffectResource::useGeneration(const GameObject* object) const {
    if (!object) return 0;
    auto it = uses_.find(object->instanceId());
    return it == uses_.end() ? 0 : it->second.generation;
}

bool EffectResource::RecyleEffectGameObject(uint32_t effectID, engine::Ref<GameObject> object, uint64_t generation) {
    if (!object) return false;
    auto it = uses_.find(object->instanceId());
    if (it == uses_.end() || !it->second.inUse || it->second.generation != generation) return false;
    RecyleEffectGameObject(effectID, object);
    return true;
}
