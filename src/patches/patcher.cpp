#include "patches/patcher.h"

#include <algorithm>

#include "foundation/logic_event.h"

namespace Patches {

int Patcher::percentage(std::int64_t unpacked, std::int64_t total) {
    std::int64_t c = std::max<std::int64_t>(0, unpacked);
    std::int64_t t = std::max<std::int64_t>(1, total);
    // Guard the multiplication; counts that large are capped anyway.
    if (c > INT64_MAX / 100) return 100;
    return static_cast<int>(std::min<std::int64_t>(100, c * 100 / t));
}

void Patcher::decompressFile(const std::string& src, const std::string& dest) {
    srcFilePath = src;
    desStoragePath = dest;
    if (unzip) {
        unzip->cancel();
        unzip->join();
    }
    unzip = std::make_unique<unzipFile>(src, dest);
}

void Patcher::update() {
    if (!unzip) return;
    // isDone first: once it is seen, the flags and the text are final.
    bool done = unzip->isDone();
    if (!done) {
        if (unzip->isStart())
            LogicEvent::fire2Lua("onDecompressProgress",
                                 {engine::Value(percentage(unzip->unzipByte(), unzip->totalByte()))});
        return;
    }
    auto task = std::move(unzip);
    task->join();
    if (task->isError()) {
        LogicEvent::fire2Lua("onDecompressError", {engine::Value(task->errorMsg())});
    } else if (task->isStart()) {
        LogicEvent::fire2Lua("onDecompressProgress", {engine::Value(100)});
        LogicEvent::fire2Lua("onDecompressSucess", {engine::Value(desStoragePath)});
    }
}

engine::Routine Patcher::unzipRoutine() {
    auto task = std::make_unique<unzipFile>(srcFilePath, desStoragePath);
    while (!task->isDone()) {
        if (task->isStart())
            LogicEvent::fire2Lua("onDecompressProgress",
                                 {engine::Value(percentage(task->unzipByte(), task->totalByte()))});
        co_await engine::NextFrame{};
    }
    task->join();
    if (task->isError()) {
        LogicEvent::fire2Lua("onDecompressError", {engine::Value(task->errorMsg())});
    } else {
        LogicEvent::fire2Lua("onDecompressProgress", {engine::Value(100)});
        LogicEvent::fire2Lua("onDecompressSucess", {engine::Value(desStoragePath)});
    }
}

void Patcher::onDestroy() {
    unzip.reset();  // cancels and waits for the worker
}

}  // namespace Patches
