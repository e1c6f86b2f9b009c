// Patches::unzipFile: one extraction of a zip archive into a folder, on a worker thread of its
// own that starts in the constructor. The thread owns the task's state; destroying the handle
// cancels the extraction and waits for the thread.
//
// The target folder must lie inside the writable folder or be it (taken when the task is made);
// temporaries that a killed extraction left in it are removed first. Entries
// are written only inside it: absolute names, names that climb out, link entries and paths
// through links are refused as failed entries. Each file is written beside its target and
// renamed over it once complete, so a failed entry leaves an existing file as it was. A name the
// file system refuses is a failed entry, and the folders made for it are removed.
// Published fields: the counts and flags are atomics; errorMsg() is written before isDone is
// set (release), so a reader that saw isDone (acquire) sees the final text.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace Patches {

class unzipFile {
public:
    // What a task takes when it is made.
    struct Options {
        // Cap on the uncompressed bytes of one extraction; more ends it with a failure.
        std::int64_t maxTotalBytes = 2ll << 30;
        // An entry above 1 MiB whose declared size passes its compressed size this many times is
        // refused.
        std::int64_t maxCompressionRatio = 200;
    };
    // The current world's.
    static Options& options();
    // An entry nested deeper than this many folders is refused.
    static constexpr int kMaxDepth = 128;

    unzipFile(std::string srcFilePath, std::string desStoragePath);
    ~unzipFile();
    unzipFile(const unzipFile&) = delete;
    unzipFile& operator=(const unzipFile&) = delete;

    const std::string srcFilePath;
    const std::string desStoragePath;

    std::int64_t unzipByte() const { return state_->unzipByte.load(std::memory_order_relaxed); }
    std::int64_t totalByte() const { return state_->totalByte.load(std::memory_order_relaxed); }
    bool isStart() const { return state_->isStart.load(std::memory_order_acquire); }
    bool isDone() const { return state_->isDone.load(std::memory_order_acquire); }
    bool isError() const { return state_->isError.load(std::memory_order_acquire); }
    std::string errorMsg() const;

    // Asks the worker to stop after the current block; it then ends without a failure of its own.
    void cancel() { state_->cancel.store(true); }
    void join();

private:
    struct State {
        std::string src, dest, writableRoot;
        Options options;
        std::atomic<std::int64_t> unzipByte{0}, totalByte{0};
        std::atomic<bool> isStart{false}, isDone{false}, isError{false}, cancel{false};
        mutable std::mutex mu;
        std::string errorMsg;
        void fail(const std::string& text);
    };
    static void unzip(const std::shared_ptr<State>& s);

    std::shared_ptr<State> state_;
    std::thread thread_;
};

// Empty; nothing uses it.
class zipFile {
public:
    zipFile() = default;
};

}  // namespace Patches
