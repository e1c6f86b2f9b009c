// engine::web::WebRequest: one HTTP(S) GET or POST of bytes, run on a worker thread of its own.
//
// Use:
//   auto req = engine::web::WebRequest::post(url, bytes);   // or get(url)
//   req->setRequestHeader("Content-Type", "application/json");
//   req->send();
//   ... each frame: if (req->isDone()) { req->error(), req->responseCode(), req->text() }
//   or, inside a routine: co_await req;
//
// Contract:
// - Configure (headers, time-out) before send(); send() once. Configuring after send() is an
//   InvalidOperationError.
// - isDone() turns true exactly once, after a reply, a failure, the time-out or abort() (an
//   abort() before send() makes the send end at once). The
//   results (error, code, headers, body) are fixed from then on; before that they read empty.
// - error() is "" on success. A transport failure gives curl's text, abort() gives
//   "Request aborted", a reply with a status of 400 or above gives "HTTP/1.1 <code> <reason>"
//   (the body is still kept).
// - Certificates and host names are always verified (against the process's CA file when one
//   is set); only http and https are spoken, also on
//   redirects (at most 32 are followed). A request begun on https is redirected only to https
//   unless allowPlainRedirects(true). Every request ends after its time-out (kDefaultTimeout
//   unless set). A body cap (setMaxBodyBytes) ends a longer reply with an error as its bytes
//   arrive.
// - Thread-safety: configuring, send() and the result accessors belong to the owner's thread
//   (the frame loop polls isDone()); isDone(), abort() and the progress reads are safe from any
//   thread. The destructor aborts a running request and waits for its thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/engine/async_operation.h"

namespace engine::web {

using Bytes = std::vector<std::uint8_t>;
using HeaderList = std::vector<std::pair<std::string, std::string>>;

enum class Method { Get, Post };

class WebRequest : public AsyncOperation {
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{30000};

    static std::shared_ptr<WebRequest> get(std::string url);
    static std::shared_ptr<WebRequest> post(std::string url, Bytes body);

    WebRequest(Method method, std::string url, Bytes body = {});
    ~WebRequest() override;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    Method method() const { return method_; }
    const std::string& url() const { return url_; }

    // Adds a request header; a name or value with a line break is an ArgumentError.
    void setRequestHeader(std::string name, std::string value);
    // Whole-request time-out; must be positive (ArgumentOutOfRangeError otherwise).
    void setTimeout(std::chrono::milliseconds timeout);
    std::chrono::milliseconds timeout() const { return timeout_; }
    // Lets a request begun on https follow a redirect to plain http.
    void allowPlainRedirects(bool allow);
    // Caps the reply body (0: no cap); a longer one ends with the error "Response body exceeds
    // <n> bytes" and an empty body.
    void setMaxBodyBytes(std::uint64_t max);
    // Verifies certificates against the CAs of this PEM file instead of the system's (default:
    // the process's, see trusted_ca.h).
    void setTrustedCaFile(std::string path);

    // Starts the transfer.
    void send();
    bool isSent() const { return sent_; }
    // Ends a running transfer with the error "Request aborted"; nothing once done.
    void abort();

    bool isDone() const override { return done_.load(std::memory_order_acquire); }
    // The download fraction; 1 once done.
    float progress() const override { return isDone() ? 1.f : downloadProgress(); }
    // The results, valid once isDone().
    const std::string& error() const;
    long responseCode() const;
    const HeaderList& responseHeaders() const;
    // First response header of that name, compared ignoring ASCII case.
    std::optional<std::string> responseHeader(std::string_view name) const;
    const Bytes& body() const;
    std::string text() const;

    // Fractions 0..1 of the transfer so far (1 once done); 0 while the size is unknown.
    float uploadProgress() const;
    float downloadProgress() const;
    std::uint64_t downloadedBytes() const { return downloaded_.load(std::memory_order_relaxed); }

private:
    struct Result {
        std::string error;
        long code = 0;
        HeaderList headers;
        Bytes body;
    };
    void run();
    void requireUnsent() const;
    static int onProgress(void* self, long long dlTotal, long long dlNow, long long ulTotal, long long ulNow);
    static std::size_t onBody(char* data, std::size_t size, std::size_t n, void* self) noexcept;
    static std::size_t onHeader(char* data, std::size_t size, std::size_t n, void* self) noexcept;
    std::size_t header(std::string_view line);

    const Method method_;
    const std::string url_;
    const Bytes requestBody_;
    HeaderList requestHeaders_;
    std::chrono::milliseconds timeout_ = kDefaultTimeout;
    bool plainRedirects_ = false;
    std::uint64_t maxBody_ = 0;
    std::string caFile_;
    std::atomic<bool> bodyTooLong_{false};
    std::string callbackError_;  // what a callback caught; curl saw only a failed write
    bool sent_ = false;

    std::thread worker_;
    std::atomic<bool> abort_{false};
    std::atomic<bool> done_{false};
    std::atomic<float> upProgress_{0.f};
    std::atomic<float> downProgress_{0.f};
    std::atomic<std::uint64_t> downloaded_{0};
    Result result_;  // written by the worker before done_, read only after it
    std::string statusLine_;
};

}  // namespace engine::web
