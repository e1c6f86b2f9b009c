// DefaultAudioListener: its object is in the default listener list while the component lives.
#pragma once

#include "platform/engine/component.h"

class DefaultAudioListener : public engine::Component {
protected:
    void awake() override;
    void onDestroy() override;
};
