// engine::web::BlockingRequest: one HTTP(S) GET performed on the caller's thread, for workers
// that stream a body to disk.
//
// - No redirect is followed: a 3xx reaches the caller with its Location header.
// - Only http and https URLs; certificates and host names are always verified (against the
//   process's CA file when one is set, see trusted_ca.h).
// - Connect time-out; a response deadline: the whole head must arrive within it from the
//   request's start, however the peer spaces its lines; a per-read time-out: no body byte for
//   that long ends it; and a body floor: fewer than minBytesPerSecond over any window of the
//   per-read time-out ends it. Time-outs are kDefaultTimeout unless set; no floor unless set.
// - perform() hands the status and headers to the head sink once they are complete, before any
//   body byte, then the body in blocks to the body sink; either sink returning false stops the
//   transfer (Outcome::Stopped). A peer that closes before the announced length is not an
//   error: Outcome::ClosedEarly. Transport failures throw IOError (TimeoutError for time-outs).
//   An exception thrown by a sink ends the transfer and is raised again from perform() once
//   curl's handle is released.
// - abort() is safe from any thread: a running or later perform() ends with Outcome::Aborted.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "platform/web/http_head.h"

namespace engine::web {

struct ResponseHead {
    long status = 0;
    HeaderList headers;
    std::optional<std::string> header(std::string_view name) const { return findHeader(headers, name); }
};

// Request header fields the client would otherwise manage itself; empty ones are not sent.
struct RequestFields {
    std::string accept, connection, contentType, expect, host, proxyConnection, range, referer, transferEncoding,
        userAgent;
    std::optional<std::int64_t> contentLength;
    std::optional<std::chrono::system_clock::time_point> date, ifModifiedSince;
    bool keepAlive = true;
};

class BlockingRequest {
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{10000};

    enum class Outcome { Complete, ClosedEarly, Stopped, Aborted };
    using HeadSink = std::function<bool(const ResponseHead&)>;
    using BodySink = std::function<bool(std::span<const std::uint8_t>)>;

    // ArgumentError unless the URL is http or https.
    explicit BlockingRequest(std::string url);
    BlockingRequest(const BlockingRequest&) = delete;
    BlockingRequest& operator=(const BlockingRequest&) = delete;

    const std::string& url() const { return url_; }
    RequestFields& fields() { return fields_; }
    // Adds a header; a name or value with a line break is an ArgumentError.
    void setHeader(std::string name, std::string value);
    // "Range: bytes=from-".
    void setRangeFrom(std::int64_t from);
    // Positive durations (ArgumentOutOfRangeError otherwise).
    void setConnectTimeout(std::chrono::milliseconds t);
    void setLowSpeedTimeout(std::chrono::milliseconds t);
    void setResponseTimeout(std::chrono::milliseconds t);
    // The body floor in bytes per second; 0 for none.
    void setMinBytesPerSecond(std::int64_t rate);

    // Tests and fuzzing only: when set, each request takes an already connected socket from it
    // (curl closes it) instead of connecting; a negative result fails the connection.
    static inline std::function<int()> socketSource;

    Outcome perform(const HeadSink& head, const BodySink& body);
    void abort() { abort_.store(true); }

private:
    struct Transfer;
    std::string url_;
    RequestFields fields_;
    HeaderList headers_;
    std::chrono::milliseconds connectTimeout_ = kDefaultTimeout;
    std::chrono::milliseconds lowSpeedTimeout_ = kDefaultTimeout;
    std::chrono::milliseconds responseTimeout_ = kDefaultTimeout;
    std::int64_t minBytesPerSecond_ = 0;
    std::atomic<bool> abort_{false};
};

}  // namespace engine::web
