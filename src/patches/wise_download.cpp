/*
 * Downloads a URL to a file or to memory on a worker thread, resuming a partial file or starting
 * afresh when the reply does not fit it. Down() claims the target and repeats attempt(), which
 * sends one request, has classify() judge the reply's head and passes the body through readBody()
 * to finish(). The returned Next ends the loop, restarts or follows a redirect. Handle and worker
 * share a State, whose mutex guards the URL, error text, bytes and running request. Two
 * process-wide registries outlive the handles: one for claimed targets and validators, one for
 * threads left running.
 */
#include "patches/wise_download.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/tdebug.h"
#include "patches/writable_folder.h"
#include "platform/engine/application.h"
#include "platform/engine/world.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/scope_exit.h"
#include "platform/web/blocking_request.h"

namespace fs = std::filesystem;
using engine::web::BlockingRequest;
using engine::web::ResponseHead;

namespace Patches {

namespace {

// The targets being written and the validators of the replies that began their partial files,
// process-wide: one task per target, and a resume asks If-Range of the reply that began it.
class Targets {
public:
    // Never destroyed: a detached worker may still release its target while the process exits.
    static Targets& get() {
        static Targets& t = *new Targets;
        return t;
    }
    // False when the path is already claimed; the caller is turned away, not made to wait.
    bool claim(const std::string& path) {
        std::lock_guard lock(mu_);
        return busy_.insert(path).second;
    }
    void release(const std::string& path) {
        std::lock_guard lock(mu_);
        busy_.erase(path);
    }
    // Empty when none is known, as for a partial file left by an earlier process, since the map
    // lives in memory only. attempt() then asks for the range without If-Range.
    std::string validator(const std::string& path) const {
        std::lock_guard lock(mu_);
        auto it = validators_.find(path);
        return it == validators_.end() ? std::string() : it->second;
    }
    void setValidator(const std::string& path, std::string v) {
        std::lock_guard lock(mu_);
        // An empty validator is stored as no entry, so the map does not grow with targets that
        // have none.
        if (v.empty()) validators_.erase(path);
        else validators_[path] = std::move(v);
    }

private:
    mutable std::mutex mu_;
    std::set<std::string> busy_;
    std::map<std::string, std::string> validators_;
};

// What If-Range may carry: a strong ETag, else Last-Modified.
std::string validatorOf(const ResponseHead& h) {
    // The search at position 0 tests for the prefix of a weak tag. If-Range needs a byte-exact
    // match, which a weak tag does not promise, so such a reply falls back to its date.
    if (auto etag = h.header("ETag"); etag && !etag->empty() && etag->rfind("W/", 0) != 0) return *etag;
    return h.header("Last-Modified").value_or("");
}

// Codes not in the table come back as digits: 308 gives "308".
std::string statusName(int code) {
    switch (code) {
// clang-format off
#define NAME(n, c) \
    case c: return #n;
        NAME(Continue, 100) NAME(SwitchingProtocols, 101) NAME(OK, 200) NAME(Created, 201) NAME(Accepted, 202)
        NAME(NonAuthoritativeInformation, 203) NAME(NoContent, 204) NAME(ResetContent, 205)
        NAME(PartialContent, 206) NAME(Ambiguous, 300) NAME(Moved, 301) NAME(Found, 302)
        NAME(RedirectMethod, 303) NAME(NotModified, 304) NAME(UseProxy, 305) NAME(Unused, 306)
        NAME(RedirectKeepVerb, 307) NAME(BadRequest, 400) NAME(Unauthorized, 401) NAME(PaymentRequired, 402)
        NAME(Forbidden, 403) NAME(NotFound, 404) NAME(MethodNotAllowed, 405) NAME(NotAcceptable, 406)
        NAME(ProxyAuthenticationRequired, 407) NAME(RequestTimeout, 408) NAME(Conflict, 409) NAME(Gone, 410)
        NAME(LengthRequired, 411) NAME(PreconditionFailed, 412) NAME(RequestEntityTooLarge, 413)
        NAME(RequestUriTooLong, 414) NAME(UnsupportedMediaType, 415) NAME(RequestedRangeNotSatisfiable, 416)
        NAME(ExpectationFailed, 417) NAME(InternalServerError, 500) NAME(NotImplemented, 501)
        NAME(BadGateway, 502) NAME(ServiceUnavailable, 503) NAME(GatewayTimeout, 504)
        NAME(HttpVersionNotSupported, 505)
#undef NAME
        // clang-format on
    }
    return std::to_string(code);
}

// The download target: a file, or memory.
class Target {
public:
    Target(bool file, std::string path) : file_(file), path_(std::move(path)) {}
    ~Target() { close(); }

    // Opens (or creates) the target and returns the bytes already in it.
    std::int64_t open() {
        // Memory starts empty on each attempt, so resumeFrom is 0 there and no range is asked for.
        if (!file_) {
            mem_.clear();
            return 0;
        }
        std::error_code ec;
        // The error is not looked at here: if the folder is missing, the open() below fails and
        // reports it.
        if (fs::path(path_).has_parent_path()) fs::create_directories(fs::path(path_).parent_path(), ec);
        // Opened without truncation, so a partial file survives, and in append mode, so new bytes
        // land after the old ones. A link at the final name makes the call fail.
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd_ < 0) throw engine::IOError("Could not open file '" + path_ + "': " + std::strerror(errno));
        struct stat st {};
        // The size serves as the resume offset, which has a meaning for regular files only.
        if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))
            throw engine::IOError("Could not open file '" + path_ + "': not a regular file");
        return static_cast<std::int64_t>(st.st_size);
    }
    // Written straight to the file: everything received survives a kill of the process.
    void write(const std::uint8_t* p, std::size_t n) {
        if (!file_) {
            mem_.insert(mem_.end(), p, p + n);
            return;
        }
        while (n > 0) {
            ssize_t k = ::write(fd_, p, n);
            if (k < 0) {
                if (errno == EINTR) continue;
                throw engine::IOError("Could not write file '" + path_ + "': " + std::strerror(errno));
            }
            p += k;
            n -= static_cast<std::size_t>(k);
        }
    }
    void close() {
        // May be called repeatedly: attempt() and finish() close early, and the destructor calls
        // it again.
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    void remove() {
        close();
        if (file_) ::unlink(path_.c_str());
        mem_.clear();
    }
    std::vector<std::uint8_t> take() { return std::move(mem_); }

private:
    bool file_;
    std::string path_;
    int fd_ = -1;
    std::vector<std::uint8_t> mem_;
};

// Finish ends the task and logs its outcome, Quiet ends it without those log lines, Restart
// repeats the request from byte 0 and Redirect repeats it at a new URL.
enum class Next { Finish, Restart, Redirect, Quiet };

}  // namespace

// Judges a reply by its head alone and changes nothing. The order of the tests matters: size limit
// first, then lengths, then whether the reply continues the partial file.
WiseDownload::Classified WiseDownload::classify(const ResponseHead& h, std::int64_t resumeFrom, std::int64_t downloaded,
                                                std::int64_t maxBytes) {
    const long st = h.status;
    if (st >= 200 && st <= 206) {
        const std::int64_t L = engine::web::contentLength(h.headers);
        std::int64_t T = 0;
        // L is the length of this reply and T that of the whole file: 300 bytes on disk and 700 to
        // come make 1000. A sum that overflows counts as too large.
        if (L > maxBytes || __builtin_add_overflow(L, resumeFrom, &T)) return {Verdict::TooLarge, L};
        // Before the body, downloaded equals resumeFrom, so this is the case L == 0: with 300
        // bytes on disk the file is complete, with none there is nothing to fetch.
        if (downloaded == T) return {T == 0 ? Verdict::EmptyLength : Verdict::Complete, T};
        // Only a negative L leads here, as T is then below what is already on disk.
        if (downloaded > T) return {T > 0 ? Verdict::Restart : Verdict::EmptyLength, T};
        const auto rangeText = h.header("Content-Range");
        // Without Content-Range the body starts at the resource's first byte; appended to the
        // partial file it would repeat the beginning.
        if (resumeFrom > 0 && !rangeText) return {Verdict::Unresumable, T};
        if (resumeFrom > 0 && st != 206) return {Verdict::Restart, T};
        if (st == 206) {
            // It must continue the target exactly and reach the resource's end.
            auto range = engine::web::parseContentRange(rangeText.value_or(""));
            // The last position is inclusive. After 300 bytes, "bytes 300-999/1000" passes; a
            // start at 200, an end at 899 or an unknown total means starting again.
            if (!range || range->first != resumeFrom || range->complete < 0 || range->last != range->complete - 1 ||
                range->complete > maxBytes)
                return {Verdict::Restart, T};
            // The two headers must agree: 300-999 is 999 - 300 + 1 = 700 bytes.
            if (L >= 0 && L != range->last - range->first + 1) return {Verdict::Restart, T};
            return {Verdict::Read, range->complete};
        }
        return {Verdict::Read, T};
    }
    // Of the 3xx codes only this one is followed; the others end as HttpError.
    if (st == 302) return {Verdict::Redirect, 0};
    if (st == 416 && resumeFrom > 0) {
        // The partial file may already be complete: "bytes */N" names the full size.
        auto range = engine::web::parseContentRange(h.header("Content-Range").value_or(""));
        if (range && range->first < 0 && range->complete == resumeFrom) return {Verdict::Complete, resumeFrom};
        return {Verdict::Restart, 0};
    }
    if (st == 408 || st == 504) return {Verdict::TimedOut, 0};
    return {Verdict::HttpError, 0};
}

// Shared by the handle and its worker. The mutex guards url, errorMsg, bytes and request. The
// fields of the current attempt belong to the worker alone and need no lock, and the settings at
// the top are filled in before the thread starts.
struct WiseDownload::State {
    std::string savePath, writableRoot;
    bool fileMode = true;
    Options options;
    bool allowPlainHttp = false;
    std::atomic<std::int64_t> downloadByte{0}, totalByte{0};
    std::atomic<bool> isDone{false}, isStart{false}, isError{false}, aborted{false};
    std::atomic<int> retCode{0};
    mutable std::mutex mu;
    std::string url, errorMsg;
    std::vector<std::uint8_t> bytes;
    // Points at a local of attempt(), so it is set, cleared and used under mu only.
    BlockingRequest* request = nullptr;  // the running request, for abort()

    // The current attempt.
    std::string path;
    // Both count from the start of the resource: after 300 resumed bytes of 1000, expectedTotal is
    // 1000 and not 700.
    std::int64_t resumeFrom = 0, expectedTotal = 0;
    bool overCap = false;

    std::string currentUrl() const {
        std::lock_guard lock(mu);
        return url;
    }
    // An empty text still raises the flag. Timeouts and HTTP errors use that, leaving retCode to
    // tell what happened.
    void setError(const std::string& text) {
        {
            std::lock_guard lock(mu);
            errorMsg = text;
        }
        isError.store(true, std::memory_order_release);
    }
    std::string error() const {
        std::lock_guard lock(mu);
        return errorMsg;
    }

    Next attempt(std::string& location);
    bool readBody(Target& target, std::span<const std::uint8_t> data);
    Next finish(Target& target);
    // File and validator go together: a validator that outlived its bytes would be sent for a file
    // it does not describe.
    void forget(Target& target) {
        target.remove();
        if (fileMode) Targets::get().setValidator(path, "");
    }
    static void Down(const std::shared_ptr<State>& s);
};

// Makes one request and turns its verdict into the next step for Down(). Failures that need no
// choice of step are thrown and reported there. The target is a local, so its file is closed on
// each way out.
Next WiseDownload::State::attempt(std::string& location) {
    downloadByte.store(0);
    Target target(fileMode, path);
    resumeFrom = target.open();
    expectedTotal = 0;
    overCap = false;
    downloadByte.store(resumeFrom);
    // An empty file has nothing to resume, so a validator still stored for the path belongs to
    // earlier contents.
    if (resumeFrom == 0 && fileMode) Targets::get().setValidator(path, "");

    const std::string current = currentUrl();
    const std::chrono::milliseconds timeout(options.timeoutMs);
    BlockingRequest req(current);
    req.fields().keepAlive = false;
    req.setConnectTimeout(timeout);
    req.setResponseTimeout(timeout);
    req.setLowSpeedTimeout(timeout);
    req.setMinBytesPerSecond(options.minBytesPerSecond);
    if (resumeFrom > 0) {
        req.setRangeFrom(resumeFrom);
        // If the resource has changed since, If-Range makes the server send all of it instead of
        // the tail, and classify() then has the download start afresh.
        if (std::string v = Targets::get().validator(path); !v.empty()) req.setHeader("If-Range", v);
    }
    {
        std::lock_guard lock(mu);
        // Tested under the same lock that publishes the request: an abort() that came earlier is
        // seen here, and a later one finds the pointer.
        if (aborted.load()) return Next::Quiet;
        request = &req;
    }
    // Declared after req and so run before req is destroyed; abort() cannot reach a dead request.
    engine::ScopeExit clear([this]() noexcept {
        std::lock_guard lock(mu);
        request = nullptr;
    });

    // Stays empty if no head arrives, which is told apart below from a judged reply.
    std::optional<Classified> verdict;
    const std::int64_t cap = options.maxDownloadBytes;
    auto onHead = [&](const ResponseHead& h) {
        retCode.store(static_cast<int>(h.status), std::memory_order_release);
        verdict = classify(h, resumeFrom, downloadByte.load(), cap);
        // These three carry an expected total of 0, which would wipe a total already published.
        if (verdict->verdict != Verdict::Redirect && verdict->verdict != Verdict::HttpError &&
            verdict->verdict != Verdict::TimedOut)
            totalByte.store(verdict->expectedTotal);
        // Last: whoever sees the start sees the total, so no progress is counted against 0.
        isStart.store(true, std::memory_order_release);
        expectedTotal = verdict->expectedTotal;
        if (verdict->verdict == Verdict::Redirect) location = h.header("Location").value_or("");
        // Kept only for a reply that begins the file. A resumed one goes on with the validator of
        // the bytes already there.
        if (verdict->verdict == Verdict::Read && fileMode && resumeFrom == 0)
            Targets::get().setValidator(path, validatorOf(h));
        return verdict->verdict == Verdict::Read;
    };
    auto onBody = [&](std::span<const std::uint8_t> data) { return readBody(target, data); };

    auto outcome = req.perform(onHead, onBody);
    if (outcome == BlockingRequest::Outcome::Aborted) {
        setError("down Exception message is:Request aborted");
        return Next::Finish;
    }
    // Thrown to Down(), which records it as the task's error.
    if (!verdict) throw engine::IOError("no response from " + current);
    const std::string lengthText = std::to_string(expectedTotal);
    switch (verdict->verdict) {
        case Verdict::Complete:
            // Nothing is left to resume, so the validator is dropped while the file stays.
            if (fileMode) Targets::get().setValidator(path, "");
            return Next::Finish;
        case Verdict::EmptyLength:
            target.close();
            setError("request data the length==" + lengthText);
            TDebug::logDebug("请求数据错误，数据长度length={0}", expectedTotal);
            return Next::Finish;
        case Verdict::Unresumable:
            TDebug::logWarning("it can not support  resume from break point");
            downloadByte.store(0);
            forget(target);
            return Next::Restart;
        case Verdict::Restart:
            // Logged only if the reply promised more than is on disk; other restarts pass without
            // a warning.
            if (resumeFrom > 0 && expectedTotal > resumeFrom)
                TDebug::logWarning("the reply does not continue the partial file; starting again");
            downloadByte.store(0);
            forget(target);
            return Next::Restart;
        case Verdict::TooLarge:
            // With nothing on disk before, open() has just created an empty file, which is
            // removed. An earlier partial file stays.
            if (resumeFrom == 0) forget(target);  // nothing of it was received
            target.close();
            setError("down Exception message is:the download is larger than " + std::to_string(cap) + " bytes");
            return Next::Finish;
        case Verdict::Redirect: target.close(); return Next::Redirect;
        case Verdict::TimedOut:
            target.close();
            // Raises isError without a text; the partial file and its validator stay for a later
            // resume.
            setError("");
            TDebug::logDebug("请求超时了，请检查网络状况");
            return Next::Quiet;
        case Verdict::HttpError:
            target.close();
            setError("");
            TDebug::logDebug("httq请求错误，retcode== {0}", statusName(retCode.load()));
            return Next::Quiet;
        case Verdict::Read: break;
    }
    return finish(target);
}

bool WiseDownload::State::readBody(Target& target, std::span<const std::uint8_t> data) {
    // What curl hands over goes to the file in one write: the same bytes on disk as block by
    // block, with fewer calls.
    const auto n = static_cast<std::int64_t>(data.size());
    // The cap covers the bytes of this attempt and not those resumed, and is written as a
    // subtraction to avoid overflow. With a cap of 1000, resumeFrom 300 and downloadByte 1100, 800
    // have come in: a block of 200 fits, one of 201 does not.
    if (downloadByte.load() - resumeFrom > options.maxDownloadBytes - n) {
        // Tells finish() that the body was cut off here and did not just end short.
        overCap = true;
        return false;
    }
    target.write(data.data(), data.size());
    downloadByte.fetch_add(n, std::memory_order_relaxed);
    return true;
}

// Settles an attempt whose body was read by comparing the bytes held, resumed ones included, with
// the expected total.
Next WiseDownload::State::finish(Target& target) {
    target.close();
    const std::int64_t D = downloadByte.load();
    TDebug::logDebug("DownloadByte:{0}", D);
    TDebug::logDebug("length: {0}", expectedTotal);
    if (overCap) {
        forget(target);
        setError("down Exception message is:the download is larger than " + std::to_string(options.maxDownloadBytes) +
                 " bytes");
        return Next::Finish;
    }
    // More bytes than announced: the contents cannot be relied on, so all of it is deleted and
    // fetched again, which counts towards the restart limit.
    if (D > expectedTotal) {
        forget(target);
        return Next::Restart;
    }
    if (D == expectedTotal) {
        if (fileMode) Targets::get().setValidator(path, "");
        if (!fileMode) {
            std::lock_guard lock(mu);
            // Moved out under the lock that bytes() takes, and before isDone is set.
            bytes = target.take();
        }
        return Next::Finish;
    }
    // The body ended early. A file keeps its bytes and validator, so a new task for the same path
    // can resume; bytes held in memory are dropped with the target.
    setError("download data the length==" + std::to_string(expectedTotal));
    TDebug::logDebug("下载数据错误，数据长度length={0}", expectedTotal);
    return Next::Finish;
}

// Body of the worker thread. It holds its own reference to the State, which therefore outlives a
// destroyed handle.
void WiseDownload::State::Down(const std::shared_ptr<State>& s) {
    bool quiet = false;
    try {
        // The confined text, not the caller's, is the key for claims and validators.
        if (s->fileMode) s->path = confinedPath(s->savePath, s->writableRoot).string();
        if (!mayFetch(s->currentUrl(), "", s->allowPlainHttp))
            throw engine::ArgumentError("only https URLs are fetched: " + s->currentUrl());
        // Thrown before the guard below exists, so a refused task does not release the claim of
        // the one that holds it.
        if (s->fileMode && !Targets::get().claim(s->path))
            throw engine::IOError("another download is writing " + s->path);
        // Runs at the end of the try block, ahead of isDone: whoever sees the task done can start
        // another for the same path.
        engine::ScopeExit release([&]() noexcept {
            if (s->fileMode) Targets::get().release(s->path);
        });
        // Counted over the whole task; a redirect does not reset the restarts, nor the other way
        // round.
        int redirects = 0, restarts = 0;
        while (true) {
            std::string location;
            Next next = s->attempt(location);
            if (next == Next::Quiet) {
                quiet = true;
                break;
            }
            if (next == Next::Finish) break;
            // Repeats the current URL, so after a redirect the first one is not asked again.
            if (next == Next::Restart) {
                if (++restarts > kMaxRestarts)
                    throw engine::IOError("the download started afresh more than " + std::to_string(kMaxRestarts) +
                                          " times");
                continue;
            }
            if (++redirects > kMaxRedirects)
                throw engine::IOError("more than " + std::to_string(kMaxRedirects) + " redirects");
            const std::string current = s->currentUrl();
            auto resolved = engine::web::resolveLocation(current, location);
            if (!resolved) throw engine::IOError("redirect without a usable Location: " + location);
            // The redirect is checked against the URL it came from, so a step down from https is
            // refused.
            if (!mayFetch(*resolved, current, s->allowPlainHttp))
                throw engine::IOError("redirect refused from " + current + " to " + *resolved);
            // Taken only now because currentUrl() locks the same non-recursive mutex. It is
            // released at the end of this pass, before attempt() needs it.
            std::lock_guard lock(s->mu);
            s->url = *resolved;
        }
    } catch (const std::exception& e) {
        s->setError(std::string("down Exception message is:") + e.what());
    }
    // An aborted task has no one left to report to.
    if (quiet || s->aborted.load()) {
        s->isDone.store(true, std::memory_order_release);
        return;
    }
    // Set after the error and bytes are in place, so a reader that sees it finds the final result;
    // only logging follows.
    s->isDone.store(true, std::memory_order_release);
    TDebug::logDebug("IsDone:{0}", true);
    TDebug::logDebug("IsError:{0}", s->isError.load());
    std::string msg = s->error();
    if (!msg.empty()) TDebug::logError("errorMsg:{0}", msg);
}

namespace {

// The threads of destroyed handles. Ended ones are joined when the next one comes, the rest by
// joinAbandoned().
class Abandoned {
public:
    static Abandoned& get() {
        static Abandoned& a = *new Abandoned;
        return a;
    }
    // Takes over a thread whose handle is going away, so that the destructor need not wait for its
    // download.
    void add(std::thread thread, std::shared_ptr<WiseDownload::State> state) {
        std::vector<std::thread> ended;
        {
            std::lock_guard lock(mu_);
            std::erase_if(entries_, [&](Entry& e) {
                // A set isDone means that at most a few log lines remain, so joining the thread is
                // short.
                if (!e.state->isDone.load(std::memory_order_acquire)) return false;
                ended.push_back(std::move(e.thread));
                return true;
            });
            entries_.push_back({std::move(thread), std::move(state)});
        }
        // Joined after the lock is released, so other handles can be destroyed meanwhile.
        for (auto& t : ended) t.join();
    }
    void joinAll() {
        std::vector<Entry> all;
        {
            std::lock_guard lock(mu_);
            // Emptied under the lock and joined outside it. The threads were told to abort by
            // their handles' destructors.
            all.swap(entries_);
        }
        for (auto& e : all) e.thread.join();
    }

private:
    struct Entry {
        std::thread thread;
        // Kept to read isDone, since std::thread cannot tell whether its function has returned.
        std::shared_ptr<WiseDownload::State> state;
    };
    std::mutex mu_;
    std::vector<Entry> entries_;
};

}  // namespace

// The State is complete before the thread starts. World options and the plain-http setting are
// read here, on the caller's thread, and copied, so later changes affect new tasks only.
WiseDownload::WiseDownload(std::string url, std::string path)
    : savePath(std::move(path)), saveType(SaveType::File), s_(std::make_shared<State>()) {
    s_->url = std::move(url);
    s_->savePath = savePath;
    s_->writableRoot = engine::Application::writablePath();
    s_->options = options();
    s_->allowPlainHttp = engine::web::plainHttpAllowed();
    thread_ = std::thread([s = s_] { State::Down(s); });
}

WiseDownload::WiseDownload(std::string url) : saveType(SaveType::Mem), s_(std::make_shared<State>()) {
    s_->url = std::move(url);
    // Makes Down() skip the path confinement and the claim, so any number of memory downloads may
    // fetch the same URL.
    s_->fileMode = false;
    s_->options = options();
    s_->allowPlainHttp = engine::web::plainHttpAllowed();
    thread_ = std::thread([s = s_] { State::Down(s); });
}

WiseDownload::~WiseDownload() {
    abort();
    // Destroying a joinable std::thread would end the program. After join() there is nothing to
    // hand over.
    if (thread_.joinable()) Abandoned::get().add(std::move(thread_), s_);
}

// Does not wait for the worker. Holding mu keeps the request alive during the call; with no
// request running, the flag is seen by the next attempt().
void WiseDownload::abort() {
    std::lock_guard lock(s_->mu);
    s_->aborted.store(true);
    if (s_->request) s_->request->abort();
}

void WiseDownload::join() {
    if (thread_.joinable()) thread_.join();
}

void WiseDownload::joinAbandoned() { Abandoned::get().joinAll(); }

// Relaxed suffices for a progress figure; the flags and retCode below use acquire to pair with the
// worker's release stores.
std::int64_t WiseDownload::downloadByte() const { return s_->downloadByte.load(std::memory_order_relaxed); }
std::int64_t WiseDownload::totalByte() const { return s_->totalByte.load(std::memory_order_relaxed); }
bool WiseDownload::isDone() const { return s_->isDone.load(std::memory_order_acquire); }
bool WiseDownload::isStart() const { return s_->isStart.load(std::memory_order_acquire); }
bool WiseDownload::isError() const { return s_->isError.load(std::memory_order_acquire); }
int WiseDownload::retCode() const { return s_->retCode.load(std::memory_order_acquire); }
std::string WiseDownload::url() const { return s_->currentUrl(); }
std::string WiseDownload::errorMsg() const { return s_->error(); }

// Returns a copy. It is empty until a memory download has succeeded, and stays empty for a file
// download.
std::vector<std::uint8_t> WiseDownload::bytes() const {
    std::lock_guard lock(s_->mu);
    return s_->bytes;
}

WiseDownload::Options& WiseDownload::options() { return engine::World::current().services().get<Options>(); }

bool WiseDownload::mayFetch(const std::string& url, const std::string& from, bool allowPlainHttp) {
    std::string scheme = engine::web::urlScheme(url);
    if (scheme == "https") return true;
    // Plain http needs the setting and a source that is not https: from an https page it is
    // refused even when the setting allows it. A first URL has an empty source.
    return scheme == "http" && engine::web::urlScheme(from) != "https" && allowPlainHttp;
}

bool WiseDownload::mayFetch(const std::string& url, const std::string& from) {
    // Reads the setting at the time of the call, whereas a running task uses the copy taken when
    // it was made.
    return mayFetch(url, from, engine::web::plainHttpAllowed());
}

}  // namespace Patches
