// Morvek::Timer: delayed calls on unscaled real time, run by the frame step once their due time
// has passed. Main thread only; a callback may add or remove delayed calls.
#pragma once

#include <functional>
#include <map>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace Morvek {

class Timer : public engine::Component {
public:
    struct DelayInfo {
        std::function<void()> act;
        double time = 0;  // unscaled real time at which it is due
    };

    static inline engine::Ref<Timer> inst;

    std::map<int, DelayInfo> delayDic;
    int delayHandleSeed = 0;

    // The handle, from 1 up. Never runs act at once, also with delay 0.
    int delayCall(std::function<void()> act, float delayTime);
    void removeDelayCall(int handle);
    void clear();
    void updateDelayCall();

protected:
    void awake() override;
    void update() override { updateDelayCall(); }
    void onDestroy() override { clear(); }
};

}  // namespace Morvek
