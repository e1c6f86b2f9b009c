// Patches::DownLoader: the scripts' download of patch archives and version files into the
// writable folder, one WiseDownload task at a time, polled every frame and reported to the
// scripts: "onDownLoadProcess" (percentage) while it runs, then "onDownLoadError" (status code,
// 0 when no response came) or "onDownLoadSucess" (target path). A failure is reported only once
// the task is done. abort() ends the running task, which then reports its failure; destroying
// the component aborts its task without waiting for it. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "patches/wise_download.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

namespace Patches {

class DownLoader : public engine::Component {
public:
    static inline engine::Ref<DownLoader> inst;

    std::string url;
    std::string savePath;
    std::unique_ptr<WiseDownload> downTask;

    void downloadAsync(const std::string& url, const std::string& savePath);
    void abort();
    // One download of the component's url and savePath, reported on its own. Not started by anything.
    engine::Routine createDownLoadRoutine();

    // 1 while nothing has arrived, else current * 100 / total in float, truncated (may pass 100).
    static int percentage(std::int64_t current, std::int64_t total);
    // 1 when either value is 0, else the quotient truncated toward zero.
    static int ReturnDivisorValue(float beDivisor, float divisor);

protected:
    void awake() override { inst = this; }
    void update() override;
    void onDestroy() override { downTask.reset(); }
};

}  // namespace Patches
