// AudioCtrl: the audio loader, last of the resource manager's loaders (root "", kind Folder).
// Its preload starts the audio engine in one step.
#pragma once

#include "platform/engine/ref.h"
#include "resources/resource_loader.h"

class AudioCtrl : public ResourceLoader {
public:
    // Set when the component is created.
    static engine::Ref<AudioCtrl> instance;

    int getPreloadFileCount() override;
    engine::Routine preloadAsync(Step step) override;
    void load() override;
    void unload(bool flag) override;
    engine::Routine unloadScene() override;

protected:
    void awake() override;
};
