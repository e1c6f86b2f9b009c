// engine::web::BlockingRequest: one HTTP(S) GET performed on the caller's thread, for workers
// that stream a body to disk.
//
// - No redirect is followed: a 3xx reaches the caller with its Location header.
// - Only http and https URLs; certificates and host names are always verified.
// - Connect time-out, and a low-speed time-out: no byte for that long from the request's start
//   (head or body) ends it. Both kDefaultTimeout unless set.
// - perform() hands the status and headers to the head sink once they are complete, before any
//   body byte, then the body in blocks to the body sink; either sink returning false stops the
//   transfer (Outcome::Stopped). A peer that closes before the announced length is not an
//   error: Outcome::ClosedEarly. Transport failures throw IOError (TimeoutError for time-outs).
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
    std::string accept, connection, contentType, expect, host, proxyConnection, range, referer,
        transferEncoding, userAgent;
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

    Outcome perform(const HeadSink& head, const BodySink& body);
    void abort() { abort_.store(true); }

private:
    struct Transfer;
    std::string url_;
    RequestFields fields_;
    HeaderList headers_;
    std::chrono::milliseconds connectTimeout_ = kDefaultTimeout;
    std::chrono::milliseconds lowSpeedTimeout_ = kDefaultTimeout;
    std::atomic<bool> abort_{false};
};

}  // namespace engine::web
