// AudioVantorEventHandler: base of the components that make sound out of their object's life.
// Begin runs before the first frame and at each later enable; end runs at each disable after the
// first start while the sound engine runs (destroying an enabled component disables it first).
#pragma once

#include "platform/engine/component.h"

class AudioVantorEventHandler : public engine::Component {
public:
    bool start_ = false;  // the first start has run

    virtual void BeginHandleEvent() = 0;
    virtual void EndHandleEvent() = 0;

protected:
    void start() override;
    void onEnable() override;
    void onDisable() override;
};
