// GameSceneView::ViewAudio: the sounds the battle view plays, through a player that start-up
// sets (the audio facade); without one nothing sounds.
#pragma once

#include <string>

namespace engine {
class GameObject;
}  // namespace engine

namespace GameSceneView {

class IViewAudio {
public:
    virtual ~IViewAudio() = default;
    virtual void PlaySound(const std::string& eventName) = 0;
    virtual void PlaySoundAtGameObjPositioning(const std::string& eventName, engine::GameObject* gameObj) = 0;
};

struct ViewAudio {
    static inline IViewAudio* player = nullptr;
    static void PlaySound(const std::string& name) {
        if (player) player->PlaySound(name);
    }
    static void PlaySoundAtGameObjPositioning(const std::string& name, engine::GameObject* o) {
        if (player) player->PlaySoundAtGameObjPositioning(name, o);
    }
};

}  // namespace GameSceneView
