// GameSceneLoader: switches the one map scene for the scripts like BasicScene, then re-applies
// the baked lighting of every PrefabLightmapData in the loaded scenes, logging each step.
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include "foundation/vantor_singleton.h"
#include "platform/engine/routine.h"

class GameSceneLoader : public VantorSingleton<GameSceneLoader> {
public:
    using Callback = std::function<void()>;

    void LoadScene(std::string name, Callback onCompleted);
    engine::Routine LoadSceneAsync(std::string name, Callback onCompleted);
    void UnloadScene(Callback onCompleted);
    engine::Routine UnloadSceneAsync();

private:
    engine::Routine UnloadSceneAsync(Callback onCompleted);
};
