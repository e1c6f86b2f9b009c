/*
 * Runs one GET through a curl easy handle and turns curl's callbacks and result code into an
 * Outcome or an exception. perform() builds the header list, hands curl a Transfer that lives on
 * its own stack, and blocks until curl returns. Meanwhile curl calls Transfer for header lines,
 * body blocks and progress ticks; these check the abort flag and the clocks, and end the transfer
 * by returning a failure value. The reason is left in Transfer (error, stopped, timedOut), because
 * curl's own code only tells that a callback failed.
 */
#include "platform/web/blocking_request.h"

#include <exception>
#include <memory>
#include <mutex>
#include <new>

#include <curl/curl.h>

#include "platform/runtime/errors.h"
#include "platform/runtime/text.h"
#include "platform/web/trusted_ca.h"

namespace engine::web {

namespace {

using Clock = std::chrono::steady_clock;

void globalInit() {
    static std::once_flag once;
    // curl_global_init has to finish before a handle is made and is not thread-safe in every curl
    // build; call_once makes concurrent workers wait for the first.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string httpDate(std::chrono::system_clock::time_point t) {
    std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    gmtime_r(&tt, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S GMT", &tm);
    return buf;
}

}  // namespace

struct BlockingRequest::Transfer {
    BlockingRequest* self = nullptr;
    const HeadSink* headSink = nullptr;
    const BodySink* bodySink = nullptr;
    ResponseHead head;
    bool headDone = false;
    bool stopped = false;
    std::string timedOut;  // why the transfer was ended for slowness
    std::exception_ptr error;
    // The clocks start when perform() creates the Transfer. lastByte and windowStart copy start,
    // so start must stay declared before them.
    Clock::time_point start = Clock::now();
    Clock::time_point lastByte = start;
    Clock::time_point windowStart = start;
    std::int64_t windowBytes = 0;

    // Every callback given to curl: no exception may cross it; the first is kept for perform().
    template <class F>
    auto guarded(F&& f, decltype(f()) failure) noexcept -> decltype(f()) {
        try {
            return f();
        } catch (...) {
            if (!error) error = std::current_exception();
            return failure;
        }
    }

    // Until the head is complete, only the deadline counted from start applies; afterwards silence
    // and the floor are judged. Returns false once timedOut holds a text, which nothing clears
    // again.
    bool checkTime() {
        const auto now = Clock::now();
        if (!headDone) {
            if (now - start > self->responseTimeout_)
                timedOut = "no response within " + std::to_string(self->responseTimeout_.count()) + " ms";
        } else if (now - lastByte > self->lowSpeedTimeout_) {
            timedOut = "no data received for " + std::to_string(self->lowSpeedTimeout_.count()) + " ms";
        } else if (self->minBytesPerSecond_ > 0 && now - windowStart >= self->lowSpeedTimeout_) {
            // The floor is judged over back-to-back windows, not a sliding one. With a 10 s
            // time-out and a floor of 1000 bytes/s, a window closing after 10 s needs 10000 bytes,
            // and 9000 end the transfer. The real elapsed time is used, since a check may come
            // after the window's end: at 12 s the need is 12000.
            const double seconds = std::chrono::duration<double>(now - windowStart).count();
            if (static_cast<double>(windowBytes) < static_cast<double>(self->minBytesPerSecond_) * seconds)
                timedOut = "the body came slower than " + std::to_string(self->minBytesPerSecond_) + " bytes/s";
            windowStart = now;
            windowBytes = 0;
        }
        return timedOut.empty();
    }

    std::size_t header(std::string_view line) {
        if (self->abort_.load() || !checkTime()) return 0;
        if (line.substr(0, 5) == "HTTP/") {
            // A new status line starts a new head, which drops the fields of an interim response
            // before the final one arrives.
            head = {};
            headDone = false;
            auto sp = line.find(' ');
            if (sp != std::string_view::npos) {
                std::string_view rest = line.substr(sp + 1);
                long code = 0;
                // At most three digits are read, so the code cannot overflow: "206 Partial
                // Content" goes 2, 20, 206, and text without leading digits gives 0.
                for (std::size_t i = 0; i < rest.size() && i < 3 && rest[i] >= '0' && rest[i] <= '9'; ++i)
                    code = code * 10 + (rest[i] - '0');
                head.status = code;
            }
            return line.size();
        }
        if (trimHeaderText(line).empty()) {
            // headDone stays false, so the response deadline keeps running from start and the sink
            // does not see the interim head.
            if (head.status >= 100 && head.status < 200) return line.size();  // interim response
            headDone = true;
            // The body clocks start here; otherwise a head that took 8 s would already have used
            // up 8 s of the first window.
            lastByte = windowStart = Clock::now();
            if (*headSink && !(*headSink)(head)) {
                stopped = true;
                return 0;
            }
            return line.size();
        }
        if (auto field = headerField(line)) head.headers.push_back(std::move(*field));
        return line.size();
    }

    std::size_t body(const char* data, std::size_t len) {
        // Recorded before checkTime, so that the block just received ends the silence and counts
        // in the window being judged.
        lastByte = Clock::now();
        windowBytes += static_cast<std::int64_t>(len);
        if (self->abort_.load() || !checkTime()) return 0;
        if (*bodySink &&
            !(*bodySink)(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(data), len))) {
            stopped = true;
            return 0;
        }
        return len;
    }

    static std::size_t onHeader(char* data, std::size_t size, std::size_t n, void* p) {
        auto* t = static_cast<Transfer*>(p);
        return t->guarded([&] { return t->header(std::string_view(data, size * n)); }, std::size_t{0});
    }
    static std::size_t onBody(char* data, std::size_t size, std::size_t n, void* p) {
        auto* t = static_cast<Transfer*>(p);
        return t->guarded([&] { return t->body(data, size * n); }, std::size_t{0});
    }
    static int onProgress(void* p, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        auto* t = static_cast<Transfer*>(p);
        // curl also ticks while no data arrives, which is what lets an abort or a time-out end a
        // silent connection.
        return t->guarded([&] { return t->self->abort_.load() || !t->checkTime() ? 1 : 0; }, 1);
    }
    static curl_socket_t onOpenSocket(void* p, curlsocktype, curl_sockaddr*) {
        auto* t = static_cast<Transfer*>(p);
        return t->guarded([] { return static_cast<curl_socket_t>(socketSource()); }, CURL_SOCKET_BAD);
    }
    static int onSocketOptions(void*, curl_socket_t, curlsocktype) { return CURL_SOCKOPT_ALREADY_CONNECTED; }
};

BlockingRequest::BlockingRequest(std::string url) : url_(std::move(url)) {
    // Checked on url_, as url has been moved from. urlScheme lower-cases, so "HTTPS" passes;
    // hasLineBreak also refuses a NUL, which would cut short the C string given to curl.
    std::string scheme = urlScheme(url_);
    if ((scheme != "http" && scheme != "https") || hasLineBreak(url_))
        throw ArgumentError("only http and https URLs are supported: " + url_);
}

void BlockingRequest::setHeader(std::string name, std::string value) {
    checkRequestHeader(name, value);
    headers_.emplace_back(std::move(name), std::move(value));
}

void BlockingRequest::setRangeFrom(std::int64_t from) {
    if (from < 0) throw ArgumentOutOfRangeError("range start must not be negative");
    fields_.range = "bytes=" + std::to_string(from) + "-";
}

void BlockingRequest::setConnectTimeout(std::chrono::milliseconds t) {
    if (t.count() <= 0) throw ArgumentOutOfRangeError("timeout must be positive");
    connectTimeout_ = t;
}

void BlockingRequest::setLowSpeedTimeout(std::chrono::milliseconds t) {
    if (t.count() <= 0) throw ArgumentOutOfRangeError("timeout must be positive");
    lowSpeedTimeout_ = t;
}

void BlockingRequest::setResponseTimeout(std::chrono::milliseconds t) {
    if (t.count() <= 0) throw ArgumentOutOfRangeError("timeout must be positive");
    responseTimeout_ = t;
}

void BlockingRequest::setMinBytesPerSecond(std::int64_t rate) {
    if (rate < 0) throw ArgumentOutOfRangeError("the body floor must not be negative");
    minBytesPerSecond_ = rate;
}

BlockingRequest::Outcome BlockingRequest::perform(const HeadSink& head, const BodySink& body) {
    if (abort_.load()) return Outcome::Aborted;
    globalInit();

    HeaderList all;
    auto field = [&](const char* name, const std::string& v) {
        if (hasLineBreak(v)) throw ArgumentError(std::string("invalid header value for ") + name);
        if (!v.empty()) all.emplace_back(name, v);
    };
    field("Accept", fields_.accept);
    field("Connection", fields_.keepAlive ? fields_.connection : std::string("close"));
    field("Content-Type", fields_.contentType);
    field("Expect", fields_.expect);
    field("Host", fields_.host);
    field("Proxy-Connection", fields_.proxyConnection);
    field("Range", fields_.range);
    field("Referer", fields_.referer);
    field("Transfer-Encoding", fields_.transferEncoding);
    field("User-Agent", fields_.userAgent);
    if (fields_.contentLength) all.emplace_back("Content-Length", std::to_string(*fields_.contentLength));
    if (fields_.date) all.emplace_back("Date", httpDate(*fields_.date));
    if (fields_.ifModifiedSince) all.emplace_back("If-Modified-Since", httpDate(*fields_.ifModifiedSince));
    // Appended, not merged: a Range added through setHeader and one from setRangeFrom both end up
    // in the list.
    all.insert(all.end(), headers_.begin(), headers_.end());

    std::unique_ptr<CURL, void (*)(CURL*)> handle(curl_easy_init(), curl_easy_cleanup);
    if (!handle) throw IOError("curl_easy_init failed");
    CURL* curl = handle.get();
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> list(nullptr, curl_slist_free_all);
    for (const auto& [k, v] : all) {
        curl_slist* grown = curl_slist_append(list.get(), (k + ": " + v).c_str());
        if (!grown) throw std::bad_alloc();
        // After the first append curl returns the same head pointer, so list must let go of it
        // before reset, or reset would free the list just grown. When the append fails, the old
        // list is still owned and gets freed.
        list.release();
        list.reset(grown);
    }

    Transfer t;
    t.self = this;
    t.headSink = &head;
    t.bodySink = &body;
    char errbuf[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    const std::string caFile = processCaFile();
    if (!caFile.empty()) {
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
        // Drops curl's default certificate directory, so that it does not add authorities to those
        // in the file.
        curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
    }
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeout_.count()));
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, fields_.keepAlive ? 0L : 1L);
    // curl leaves progress callbacks off by default; without this, onProgress would not run.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
    if (list) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list.get());
    if (socketSource) {
        curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, &Transfer::onOpenSocket);
        curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, &t);
        curl_easy_setopt(curl, CURLOPT_SOCKOPTFUNCTION, &Transfer::onSocketOptions);
    }

    CURLcode rc = curl_easy_perform(curl);
    list.reset();
    handle.reset();
    if (t.error) std::rethrow_exception(t.error);

    // These tests come before rc, because a callback that refuses makes curl report an error of
    // its own. An abort wins even over a transfer that completed.
    if (abort_.load()) return Outcome::Aborted;
    if (t.stopped) return Outcome::Stopped;
    if (rc == CURLE_OK) return Outcome::Complete;
    std::string text = errbuf[0] ? std::string(errbuf) : std::string(curl_easy_strerror(rc));
    // checkTime's text goes first, since curl's would only tell of a failed callback;
    // CURLE_OPERATION_TIMEDOUT covers the connect time-out, which curl measures itself.
    if (!t.timedOut.empty()) throw TimeoutError(t.timedOut + ": " + url_);
    if (rc == CURLE_OPERATION_TIMEDOUT) throw TimeoutError(text + ": " + url_);
    // The body's framing broke off after the head: the reads end there.
    if (t.headDone && (rc == CURLE_PARTIAL_FILE || rc == CURLE_RECV_ERROR)) return Outcome::ClosedEarly;
    throw IOError(text);
}

}  // namespace engine::web
