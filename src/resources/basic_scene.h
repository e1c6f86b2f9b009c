// BasicScene: switches the one map scene for the scripts: unloads the current one through the
// scene loader, loads the named one additively, makes it active and calls back. It can also
// replace every loaded scene by the built-in scene "Empty". Main thread only.
#pragma once

#include <functional>
#include <string>

#include "foundation/vantor_singleton.h"
#include "platform/engine/routine.h"

class BasicScene : public VantorSingleton<BasicScene> {
public:
    // A script function held by reference; empty when none was given.
    using Callback = std::function<void()>;

    void loadScene(std::string name, Callback loadSceneDone);
    engine::Routine loadSceneAsync(std::string name, Callback loadSceneDone);
    void unloadScene(Callback unloadSceneDone);
    engine::Routine unloadSceneAsync();
    // The scene loader's state is left as it is.
    void emptySceneContents();

    void onInit() override {}
    void onUnInit() override {}

private:
    engine::Routine _unloadSceneAsync(Callback unloadSceneDone);
};
