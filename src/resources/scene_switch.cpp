/*
 * Gives the scene switchers one checked way to reach the loader and to activate a scene: a missing
 * loader throws, while a scene that is not loaded only logs and returns false, so callers must
 * test it.
 */
#include "resources/scene_switch.h"

#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/runtime/errors.h"
#include "resources/scene_resource.h"

namespace scene_switch {

SceneResource& loader() {
    SceneResource* l = SceneResource::instance.get();
    if (!l) throw engine::InvalidOperationError("no scene loader");
    return *l;
}

bool activate(const std::string& name) {
    if (engine::SceneManager::SetActiveScene(engine::SceneManager::GetSceneByName(name))) return true;
    engine::Log::error("SceneManager.SetActiveScene failed; scene '" + name +
                       "' is not loaded and therefore cannot be set active");
    return false;
}

}  // namespace scene_switch
