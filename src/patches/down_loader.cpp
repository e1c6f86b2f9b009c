#include "patches/down_loader.h"

#include <algorithm>

#include "foundation/logic_event.h"
#include "foundation/tdebug.h"

namespace Patches {

int DownLoader::percentage(std::int64_t current, std::int64_t total) {
    std::int64_t c = std::max<std::int64_t>(0, current);
    c = c > INT64_MAX / 100 ? INT64_MAX : c * 100;
    std::int64_t t = std::max<std::int64_t>(1, total);
    if (c == 0) return 1;
    float q = static_cast<float>(c) / static_cast<float>(t);
    if (!(q < 2147483648.f)) return INT32_MAX;
    return static_cast<int>(q);
}

int DownLoader::ReturnDivisorValue(float beDivisor, float divisor) {
    if (beDivisor == 0.f || divisor == 0.f) return 1;
    float q = beDivisor / divisor;
    if (!(q > -2147483648.f && q < 2147483648.f)) return q > 0 ? INT32_MAX : INT32_MIN;
    return static_cast<int>(q);
}

void DownLoader::downloadAsync(const std::string& u, const std::string& path) {
    if (downTask) {
        TDebug::logDebug("there is a download task; please try again later");
        return;
    }
    url = u;
    savePath = path;
    downTask = std::make_unique<WiseDownload>(u, path);
}

void DownLoader::abort() {
    if (downTask) downTask->abort();
}

void DownLoader::update() {
    if (!downTask) return;
    // isDone first: once it is seen, the flags and the code are final.
    if (!downTask->isDone()) {
        if (downTask->isStart())
            LogicEvent::fire2Lua("onDownLoadProcess",
                                 {engine::Value(percentage(downTask->downloadByte(), downTask->totalByte()))});
        return;
    }
    auto task = std::move(downTask);
    task->join();
    if (task->isError()) LogicEvent::fire2Lua("onDownLoadError", {engine::Value(task->retCode())});
    else if (task->isStart()) LogicEvent::fire2Lua("onDownLoadSucess", {engine::Value(savePath)});
}

engine::Routine DownLoader::createDownLoadRoutine() {
    auto task = std::make_unique<WiseDownload>(url, savePath);
    TDebug::logDebug("createDownLoadRoutine url = {0}", url);
    while (!task->isDone()) {
        LogicEvent::fire2Lua("onDownLoadProcess", {engine::Value(percentage(task->downloadByte(), task->totalByte()))});
        co_await engine::NextFrame{};
    }
    task->join();
    if (task->isError()) {
        TDebug::logDebug("createDownLoadRoutine Failed");
        LogicEvent::fire2Lua("onDownLoadError", {engine::Value(task->retCode())});
    } else {
        LogicEvent::fire2Lua("onDownLoadSucess", {engine::Value(savePath)});
    }
}

}  // namespace Patches
