// What the two scene switchers share.
#pragma once

#include <string>

class SceneResource;

namespace scene_switch {

// The scene loader; InvalidOperationError when there is none.
SceneResource& loader();
// Makes the named scene active; false (with an error line) when the engine has not loaded it,
// which happens when the scene load ended early.
bool activate(const std::string& name);

}  // namespace scene_switch
