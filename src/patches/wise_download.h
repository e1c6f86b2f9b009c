// Patches::WiseDownload: one download on a worker thread of its own, started by the
// constructor. A file-mode task resumes a partial target with a byte range, follows 302
// redirects, checks the received length against the announced one and publishes its status in
// atomics that the main thread polls; the thread owns the state, and destroying the handle
// aborts the transfer and waits for the thread.
//
// Safety: the target must lie inside the writable folder (taken when the task is made); only
// https is fetched unless AllowPlainHttp is set; a redirect may not leave https nor go to another
// scheme; at most kMaxRedirects redirects and kMaxRestarts fresh starts per task; a body past
// MaxDownloadBytes fails. errorMsg() is written before isError and isDone are set (release).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Patches {

class WiseDownload {
public:
    enum class SaveType { Mem = 0, File = 1 };

    static constexpr int kMaxRedirects = 5;
    static constexpr int kMaxRestarts = 5;
    // Plain http is fetched only when this is set (local development on loopback).
    static inline std::atomic<bool> AllowPlainHttp{false};
    static inline std::atomic<std::int64_t> MaxDownloadBytes{4ll << 30};
    // Connect time-out and the longest silence of the server, in milliseconds.
    static inline std::atomic<int> TimeoutMs{10000};

    WiseDownload(std::string url, std::string savePath);  // file mode
    explicit WiseDownload(std::string url);                 // memory mode
    ~WiseDownload();
    WiseDownload(const WiseDownload&) = delete;
    WiseDownload& operator=(const WiseDownload&) = delete;

    const std::string savePath;
    const SaveType saveType;

    std::string url() const;
    std::int64_t downloadByte() const;
    std::int64_t totalByte() const;
    bool isDone() const;
    bool isStart() const;
    bool isError() const;
    int retCode() const;
    std::string errorMsg() const;
    // The body in memory mode, once done without error.
    std::vector<std::uint8_t> bytes() const;

    void abort();
    void join();

    // Whether url may be fetched, coming from a redirect of `from` (empty for the first URL):
    // https always; plain http only with AllowPlainHttp and never after https.
    static bool mayFetch(const std::string& url, const std::string& from = "");

    // The server-certificate verdict: true only when validation reported no policy errors.
    static bool CheckValidationResult(const void* sender, const void* certificate, const void* chain,
                                      int sslPolicyErrors);

    struct State;

private:
    std::shared_ptr<State> s_;
    std::thread thread_;
};

}  // namespace Patches
