// GameSceneView::IAnimation: how the battle view tells a piece's model which animation to show.
#pragma once

#include <string>

namespace GameSceneView {

class IAnimation {
public:
    virtual ~IAnimation() = default;
    virtual void SetInt(const std::string& name, int value) = 0;
    virtual void SetTrigger(const std::string& name) = 0;
    // Playing an animation sets the trigger of that name.
    virtual void Play(const std::string& name) = 0;
    virtual void OnReset() = 0;
    virtual void SetAttackSpeed(float speed) = 0;
};

}  // namespace GameSceneView
