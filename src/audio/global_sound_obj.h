// GlobalSoundObj: registers its object as "Global SoundObject", keeps it across scene loads and
// pushes the default listener list to the sound engine each frame it changed.
#pragma once

#include "platform/engine/component.h"

class GlobalSoundObj : public engine::Component {
public:
    // Not an engine step; nothing calls it in a run.
    void Destroy();

protected:
    void awake() override;
    void update() override;
};
