/*
 * Runs map scene changes as coroutines on top of scene_switch. LoadScene and UnloadScene log and
 * start a routine; LoadSceneAsync unloads the current scene, loads and activates the new one, sets
 * up lightmaps and then calls back.
 */
#include "resources/game_scene_loader.h"

#include "foundation/tdebug.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/world.h"
#include "resources/prefab_lightmap_data.h"
#include "resources/scene_resource.h"
#include "resources/scene_switch.h"

void GameSceneLoader::LoadScene(std::string name, Callback onCompleted) {
    TDebug::logInfo("GameSceneLoader begin to LoadScene\xEF\xBC\x9A{0}", name);
    if (name.empty()) {
        // The callback is not called for an empty name.
        engine::Log::error("LoadScene name is null");
        return;
    }
    startRoutine(LoadSceneAsync(std::move(name), std::move(onCompleted)));
}

engine::Routine GameSceneLoader::LoadSceneAsync(std::string name, Callback onCompleted) {
    // A scene that is already there is not reloaded and its lightmaps are not set up again; the
    // callback runs at once.
    if (engine::SceneManager::GetSceneByName(name)) {
        if (onCompleted) onCompleted();
        co_return;
    }
    engine::Routine unload = UnloadSceneAsync();
    co_await std::move(unload);
    SceneResource& scenes = scene_switch::loader();
    // loadScene takes no argument, so the name has to be set on the loader first.
    scenes.curSceneName = name;
    engine::Routine load = scenes.loadScene();
    co_await std::move(load);
    scene_switch::activate(name);
    // Runs after the load has finished, so that the search includes the new scene's objects.
    for (PrefabLightmapData* data : engine::World::current().findObjectsOfType<PrefabLightmapData>()) data->SetUp();
    TDebug::logInfo("GameSceneLoader LoadScene Complete{0}", name);
    if (onCompleted) onCompleted();
}

void GameSceneLoader::UnloadScene(Callback onCompleted) {
    TDebug::logInfo("GameSceneLoader UnloadScene");
    startRoutine(UnloadSceneAsync(std::move(onCompleted)));
}

engine::Routine GameSceneLoader::UnloadSceneAsync(Callback onCompleted) {
    engine::Routine unload = UnloadSceneAsync();
    co_await std::move(unload);
    TDebug::logInfo("GameSceneLoader UnloadSceneAsync Done");
    if (onCompleted) onCompleted();
}

engine::Routine GameSceneLoader::UnloadSceneAsync() {
    engine::Routine unload = scene_switch::loader().unloadScene();
    co_await std::move(unload);
}
