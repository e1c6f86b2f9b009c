/*
 * Switches map scenes by chaining the scene loader's coroutines: the old scene is unloaded
 * completely before the new one is loaded and activated. The callback versions only start a
 * routine on this component and return at once.
 */
#include "resources/basic_scene.h"

#include "foundation/tdebug.h"
#include "platform/engine/scene_manager.h"
#include "resources/scene_resource.h"
#include "resources/scene_switch.h"

void BasicScene::loadScene(std::string name, Callback loadSceneDone) {
    startRoutine(loadSceneAsync(std::move(name), std::move(loadSceneDone)));
}

engine::Routine BasicScene::loadSceneAsync(std::string name, Callback loadSceneDone) {
    // An empty name ends here without calling back.
    if (name.empty()) {
        TDebug::logError("UIScene loadSceneAsync name is null");
        co_return;
    }
    // A scene that is already loaded is neither reloaded nor activated again; the callback runs
    // straight away.
    if (engine::SceneManager::GetSceneByName(name)) {
        if (loadSceneDone) loadSceneDone();
        co_return;
    }
    SceneResource& scenes = scene_switch::loader();
    engine::Routine unload = scenes.unloadScene();
    co_await std::move(unload);
    // loadScene() takes no argument, so the name is passed through this field, which must be set
    // before the call.
    scenes.curSceneName = name;
    engine::Routine load = scenes.loadScene();
    co_await std::move(load);
    scene_switch::activate(name);
    if (loadSceneDone) loadSceneDone();
}

void BasicScene::unloadScene(Callback unloadSceneDone) { startRoutine(_unloadSceneAsync(std::move(unloadSceneDone))); }

engine::Routine BasicScene::_unloadSceneAsync(Callback unloadSceneDone) {
    engine::Routine unload = scene_switch::loader().unloadScene();
    co_await std::move(unload);
    if (unloadSceneDone) unloadSceneDone();
}

engine::Routine BasicScene::unloadSceneAsync() {
    engine::Routine unload = scene_switch::loader().unloadScene();
    co_await std::move(unload);
}

void BasicScene::emptySceneContents() { engine::SceneManager::LoadScene("Empty", engine::LoadSceneMode::Single); }
