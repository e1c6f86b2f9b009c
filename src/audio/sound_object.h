// SoundObject: makes its scene object known to the sound engine (registered from creation to
// destruction, position sent at start and on each enable). SoundPositioning also sends the
// position each frame in which the object moved or turned.
#pragma once

#include "platform/engine/component.h"
#include "platform/sound/sound_types.h"

class SoundObject : public engine::Component {
public:
    virtual void SetObjetPositon();

protected:
    void awake() override;
    void start() override;
    void onEnable() override;
    void onDestroy() override;

private:
    bool registered_ = false;  // this component holds one registration count
};

class SoundPositioning : public SoundObject {
public:
    // Last position and forward direction sent (up is sent, never compared).
    engine::sound::Position m_posData;

protected:
    void awake() override;
    void update() override;
};

namespace Sorvane {
// One step of position tracking: sends when the object moved or turned since data was stored.
void trackPosition(engine::GameObject& obj, engine::sound::Position& data);
}  // namespace Sorvane
