#include "net/space/timer.h"

#include <vector>

#include "platform/engine/time.h"

namespace Morvek {

void Timer::awake() { inst = this; }

int Timer::delayCall(std::function<void()> act, float delayTime) {
    const int handle = ++delayHandleSeed;
    delayDic[handle] = DelayInfo{std::move(act), engine::Time::realtimeSinceStartup() + delayTime};
    return handle;
}

void Timer::removeDelayCall(int handle) { delayDic.erase(handle); }

void Timer::clear() { delayDic.clear(); }

void Timer::updateDelayCall() {
    const double now = engine::Time::realtimeSinceStartup();
    // Walk the handles due at the start of the step, so that callbacks adding or removing
    // entries cannot invalidate the walk; an entry removed meanwhile does not run.
    std::vector<int> due;
    for (const auto& [handle, info] : delayDic)
        if (info.time < now) due.push_back(handle);
    for (int handle : due) {
        auto it = delayDic.find(handle);
        if (it == delayDic.end()) continue;
        auto act = it->second.act;  // the entry may go while act runs
        delayDic.erase(it);
        if (act) act();
    }
}

}  // namespace Morvek
