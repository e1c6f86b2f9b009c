// GameSceneView::ViewAudio: the sounds the battle view plays, through the current world's
// IViewAudio that start-up puts there (the audio facade); without one nothing sounds.
#pragma once

#include <string>

#include "platform/engine/world.h"

namespace GameSceneView {

class IViewAudio {
public:
    virtual ~IViewAudio() = default;
    virtual void PlaySound(const std::string& eventName) = 0;
    virtual void PlaySoundAtGameObjPositioning(const std::string& eventName, engine::GameObject* gameObj) = 0;
};

struct ViewAudio {
    static void PlaySound(const std::string& name) {
        if (IViewAudio* player = engine::findService<IViewAudio>()) player->PlaySound(name);
    }
    static void PlaySoundAtGameObjPositioning(const std::string& name, engine::GameObject* o) {
        if (IViewAudio* player = engine::findService<IViewAudio>()) player->PlaySoundAtGameObjPositioning(name, o);
    }
};

}  // namespace GameSceneView
