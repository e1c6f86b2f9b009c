// Patches::Patcher: the scripts' extraction of a downloaded patch archive into a folder of the
// writable storage, one unzipFile task at a time, polled every frame and reported to the
// scripts: "onDecompressProgress" (percentage), then "onDecompressError" (text) or a final 100
// and "onDecompressSucess" (target folder). A new decompressFile replaces a running task after
// cancelling it and waiting for its worker; the replaced task is never reported. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "patches/unzip_file.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

namespace Patches {

class Patcher : public engine::Component {
public:
    static inline engine::Ref<Patcher> inst;

    std::string srcFilePath;
    std::string desStoragePath;
    std::unique_ptr<unzipFile> unzip;

    void decompressFile(const std::string& srcFilePath, const std::string& desStoragePath);
    // One extraction of the component's paths, reported on its own. Not started by anything.
    engine::Routine unzipRoutine();

    // min(100, max(0, unpacked) * 100 / max(1, total)).
    static int percentage(std::int64_t unpacked, std::int64_t total);

protected:
    void awake() override { inst = this; }
    void update() override;
    void onDestroy() override;
};

}  // namespace Patches
