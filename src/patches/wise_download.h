// Patches::WiseDownload: one download on a worker thread of its own, started by the
// constructor. A file-mode task resumes a partial target with a byte range, follows 302
// redirects, checks the received length against the announced one and publishes its status in
// atomics that the main thread polls; the thread owns the state. Destroying the handle aborts
// the transfer without waiting for the thread, which ends on its own; joinAbandoned() waits for
// such threads.
//
// Safety: the target must lie inside the writable folder (taken when the task is made) and is
// written by one task at a time (a second task for it fails at once); only https is fetched
// unless the world's plain-http switch was on when the task was made; a redirect may not leave
// https nor go to another scheme; at most kMaxRedirects redirects and kMaxRestarts fresh starts
// per task. A resume continues the partial file only when the reply's Content-Range starts at its
// size and ends at the resource's size, and sends If-Range with the validator of the reply that
// began the file (kept while the process runs), so a changed resource is fetched whole. An announced length
// or a body past maxDownloadBytes fails. errorMsg() is written before isError and isDone are
// set (release). Made on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/web/blocking_request.h"
#include "platform/web/plain_http.h"

namespace Patches {

class WiseDownload {
public:
    enum class SaveType { Mem = 0, File = 1 };

    static constexpr int kMaxRedirects = 5;
    static constexpr int kMaxRestarts = 5;
    // What a task takes when it is made.
    struct Options {
        // The most one download may bring, announced or received.
        std::int64_t maxDownloadBytes = 1ll << 30;
        // Connect time-out, the deadline of the response head and the longest silence of the
        // body, in milliseconds.
        int timeoutMs = 10000;
        // The slowest body accepted, in bytes per second over each timeoutMs window.
        std::int64_t minBytesPerSecond = 512;
    };
    // The current world's.
    static Options& options();

    WiseDownload(std::string url, std::string savePath);  // file mode
    explicit WiseDownload(std::string url);               // memory mode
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

    // Ends the transfer soon; the task then reports an error. Safe from any thread.
    void abort();
    void join();
    // Waits for the threads of destroyed handles (their transfers were aborted). Called before the
    // process exits, so that none of them is still in curl or OpenSSL while those clean up.
    static void joinAbandoned();

    // Whether url may be fetched, coming from a redirect of `from` (empty for the first URL):
    // https always; plain http only when allowed and never after https.
    static bool mayFetch(const std::string& url, const std::string& from, bool allowPlainHttp);
    // The same with the world's plain-http switch.
    static bool mayFetch(const std::string& url, const std::string& from = "");

    // What a response head asks of an attempt.
    enum class Verdict {
        Read,         // read the body
        Complete,     // the target already holds the whole resource
        EmptyLength,  // fails: "request data the length==" expectedTotal
        Unresumable,  // the range was ignored: start again from zero, with a warning
        Restart,      // the reply does not continue the target: start again from zero
        Redirect,
        TimedOut,
        HttpError,
        TooLarge,  // the announced length passes maxBytes
    };
    struct Classified {
        Verdict verdict;
        std::int64_t expectedTotal;  // the final size the reply announces (-1 + resumeFrom when unknown)
    };
    // The head of a reply to a request resumed at resumeFrom (0: not ranged), with `downloaded`
    // bytes in the target. Pure.
    static Classified classify(const engine::web::ResponseHead& head, std::int64_t resumeFrom, std::int64_t downloaded,
                               std::int64_t maxBytes);

    struct State;

private:
    std::shared_ptr<State> s_;
    std::thread thread_;
};

}  // namespace Patches
