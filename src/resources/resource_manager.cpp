/*
 * Builds the loaders at init and then passes load, unload, scene steps and cache clearing to them
 * one after another, in list order. The preload and scene walks are routines that start one
 * loader's routine and wait for it before going on to the next. During a preload each loader gets
 * a callback that counts its steps and reports progress to Lua. The extra loader factories and the
 * script collector sit in the current world's services, so static setters can store them before a
 * manager exists.
 */
#include "resources/resource_manager.h"

#include "foundation/logic_event.h"
#include "foundation/tdebug.h"
#include "platform/engine/world.h"
#include "resources/common_resource.h"
#include "resources/config_resource.h"
#include "resources/effect_resource.h"
#include "resources/model_resource.h"
#include "resources/scene_resource.h"
#include "resources/shader_resource.h"
#include "resources/table_resource.h"
#include "resources/ui_resource.h"

namespace {

struct UpperLoaders {
    std::vector<ResourceManager::LoaderFactory> factories;
};

struct ScriptCollector {
    std::function<void()> collect;
};

// Does nothing when no collector was set or the stored function is empty.
void collectScripts() {
    if (const ScriptCollector* c = engine::findService<ScriptCollector>(); c && c->collect) c->collect();
}

}  // namespace

// Creation order is the order of every later walk, so moving a line here also changes the preload,
// load and unload order.
void ResourceManager::onInit() {
    createResourceLoader<UIResource>();
    createResourceLoader<TableResource>();
    createResourceLoader<ConfigResource>();
    createResourceLoader<ShaderResource>();
    createResourceLoader<SceneResource>();
    createResourceLoader<CommonResource>();
    createResourceLoader<EffectResource>();
    createResourceLoader<ModelResource>();
    if (const UpperLoaders* upper = engine::findService<UpperLoaders>()) {
        // Walks a copy, so a factory that calls setUpperLoaders cannot change the list under the
        // loop.
        const std::vector<LoaderFactory> factories = upper->factories;
        for (const LoaderFactory& make : factories)
            if (make) make(*this);
    }
}

void ResourceManager::setUpperLoaders(std::vector<LoaderFactory> factories) {
    engine::World::current().services().set(UpperLoaders{std::move(factories)});
}

void ResourceManager::onUnInit() {
    for (auto& l : systemResourceLoaders)
        if (l) l->unload(true);
    // Only the list is emptied here; createResourceLoader reuses a component that is still on the
    // object.
    systemResourceLoaders.clear();
}

void ResourceManager::load() {
    for (auto& l : systemResourceLoaders)
        if (l) l->load();
}

void ResourceManager::unload(bool flag) {
    for (auto& l : systemResourceLoaders)
        if (l) l->unload(flag);
}

void ResourceManager::preload() {
    // A second walk beside the first would count every step twice and complete twice.
    if (preloadWalk_ && !preloadWalk_.done()) {
        TDebug::logWarning("preload already running, ignored");
        return;
    }
    preloadProcessCount_ = 0;
    // The total must be known before the walk starts, because step() divides by it. Loaders
    // announcing 2, 0 and 5 files give 7, and the third step then reports 3/7, about 0.43.
    int total = 0;
    for (auto& l : systemResourceLoaders)
        if (l) total += l->getPreloadFileCount();
    preloadTotalCount_ = total;
    TDebug::logDebug("预加载开始 preloadTotalCount：{0}", preloadTotalCount_);
    preloadWalk_ = startRoutine(preloading());
}

void ResourceManager::step() {
    preloadProcessCount_ += 1;
    // Both counts are cast first, as integer division would give 0 until the last step.
    float fraction = static_cast<float>(preloadProcessCount_) / static_cast<float>(preloadTotalCount_);
    LogicEvent::fire2Lua("onPreloadProcess",
                         {engine::Value(std::int32_t{preloadProcessCount_}),
                          engine::Value(std::int32_t{preloadTotalCount_}), engine::Value(fraction)});
}

engine::Routine ResourceManager::preloading() {
    // By index: the list may change while a loader's routine waits.
    for (size_t i = 0; i < systemResourceLoaders.size(); ++i) {
        ResourceLoader* l = systemResourceLoaders[i].get();
        if (!l) continue;
        // Named before co_await: GCC 12 mishandles temporaries in it.
        ResourceLoader::Step each = [this] { step(); };
        engine::RoutineHandle h = startRoutine(l->preloadAsync(std::move(each)));
        co_await h;
    }
    TDebug::logDebug("预加载完成");
    // Sent once the last loader has finished, even when no loader reported a step.
    LogicEvent::fire2Lua("onPreloadCompleted");
}

engine::Routine ResourceManager::loadScene() {
    for (size_t i = 0; i < systemResourceLoaders.size(); ++i) {
        ResourceLoader* l = systemResourceLoaders[i].get();
        if (!l) continue;
        TDebug::logDebug("ResourceMangager loadScene:{0}", l->typeName());
        engine::RoutineHandle h = startRoutine(l->loadScene());
        co_await h;
    }
}

engine::Routine ResourceManager::unloadScene() {
    for (size_t i = 0; i < systemResourceLoaders.size(); ++i) {
        ResourceLoader* l = systemResourceLoaders[i].get();
        if (!l) continue;
        engine::RoutineHandle h = startRoutine(l->unloadScene());
        co_await h;
    }
    // Runs after all loaders have let go of their scene data, so that this one pass can free it.
    engine::RoutineHandle release = startRoutine(removeUnusedAssetsAsync());
    co_await release;
}

void ResourceManager::removeUnusedAssets() {
    // Scripts are collected first: a dead script object not yet collected may still refer to an
    // asset, which would then count as used.
    collectScripts();
    engine::assets::Resources::UnloadUnusedAssets();
}

engine::Routine ResourceManager::removeUnusedAssetsAsync() {
    collectScripts();
    std::shared_ptr<engine::AsyncOperation> release = engine::assets::Resources::UnloadUnusedAssetsAsync();
    co_await release;
}

// Makes the loaders look at the disk again; until then they answer from their memo of which files
// exist.
void ResourceManager::clearFileCache() {
    for (auto& l : systemResourceLoaders)
        if (l) l->clearCache();
}

void ResourceManager::setScriptCollector(std::function<void()> collect) {
    engine::World::current().services().set(ScriptCollector{std::move(collect)});
}
