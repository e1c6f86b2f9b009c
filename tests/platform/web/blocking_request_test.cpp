#include "platform/web/blocking_request.h"

#include <thread>

#include <gtest/gtest.h>

#include "platform/runtime/errors.h"
#include "support/raw_http_peer.h"

using engine::web::BlockingRequest;
using engine::web::ResponseHead;
using testsupport::RawHttpPeer;
using namespace std::chrono_literals;

namespace {

struct Seen {
    std::vector<std::string> order;  // "head <status>" then "body <n>"
    ResponseHead head;
    std::string body;
};

BlockingRequest::Outcome fetch(BlockingRequest& req, Seen& seen, std::size_t stopAfter = SIZE_MAX) {
    return req.perform(
        [&](const ResponseHead& h) {
            seen.head = h;
            seen.order.push_back("head " + std::to_string(h.status));
            return true;
        },
        [&](std::span<const std::uint8_t> block) {
            if (seen.order.empty() || seen.order.back().rfind("body", 0) != 0) seen.order.push_back("body");
            seen.body.append(block.begin(), block.end());
            return seen.body.size() < stopAfter;
        });
}

TEST(BlockingRequest, HeadArrivesBeforeBodyAndRangeIsSent) {
    RawHttpPeer peer([](const RawHttpPeer::Request& r) {
        return RawHttpPeer::make(206, std::string(50000, 'x'), {"Content-Range: bytes 10-50009/50010"});
    });
    BlockingRequest req(peer.url("/f"));
    req.setRangeFrom(10);
    req.fields().keepAlive = false;
    Seen seen;
    EXPECT_EQ(fetch(req, seen), BlockingRequest::Outcome::Complete);
    EXPECT_EQ((std::vector<std::string>{"head 206", "body"}), seen.order);
    EXPECT_EQ(seen.body.size(), 50000u);
    EXPECT_EQ(seen.head.header("content-range"), "bytes 10-50009/50010");
    ASSERT_EQ(peer.requests().size(), 1u);
    EXPECT_EQ(peer.requests()[0].header("Range"), "bytes=10-");
    EXPECT_EQ(peer.requests()[0].header("Connection"), "close");
}

TEST(BlockingRequest, RedirectIsNotFollowed) {
    RawHttpPeer peer([](const RawHttpPeer::Request&) { return RawHttpPeer::make(302, "", {"Location: /next"}); });
    BlockingRequest req(peer.url("/f"));
    Seen seen;
    EXPECT_EQ(fetch(req, seen), BlockingRequest::Outcome::Complete);
    EXPECT_EQ(seen.head.status, 302);
    EXPECT_EQ(seen.head.header("Location"), "/next");
    EXPECT_EQ(peer.requests().size(), 1u);
}

TEST(BlockingRequest, SinkStopsAndEarlyCloseEndsTheReads) {
    RawHttpPeer peer([](const RawHttpPeer::Request& r) {
        auto reply = RawHttpPeer::make(200, std::string(100000, 'y'));
        if (r.target == "/cut") reply.closeAt = 1234;
        return reply;
    });
    {
        BlockingRequest req(peer.url("/all"));
        Seen seen;
        EXPECT_EQ(fetch(req, seen, 1), BlockingRequest::Outcome::Stopped);
        EXPECT_LT(seen.body.size(), 100000u);
    }
    {
        BlockingRequest req(peer.url("/cut"));
        Seen seen;
        EXPECT_EQ(fetch(req, seen), BlockingRequest::Outcome::ClosedEarly);
        EXPECT_EQ(seen.body.size(), 1234u);
    }
    {
        BlockingRequest req(peer.url("/all"));
        bool bodySeen = false;
        EXPECT_EQ(req.perform([](const ResponseHead&) { return false; },
                              [&](std::span<const std::uint8_t>) { return bodySeen = true; }),
                  BlockingRequest::Outcome::Stopped);
        EXPECT_FALSE(bodySeen);
    }
}

TEST(BlockingRequest, StallTimesOutAndAbortEndsIt) {
    RawHttpPeer peer([](const RawHttpPeer::Request&) {
        auto reply = RawHttpPeer::make(200, "abc");
        reply.stall = 5s;
        return reply;
    });
    {
        BlockingRequest req(peer.url("/slow"));
        req.setLowSpeedTimeout(300ms);
        Seen seen;
        auto start = std::chrono::steady_clock::now();
        EXPECT_THROW(fetch(req, seen), engine::TimeoutError);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);
        EXPECT_EQ(seen.head.status, 200);
    }
    {
        BlockingRequest req(peer.url("/slow"));
        std::thread aborter([&] {
            std::this_thread::sleep_for(200ms);
            req.abort();
        });
        Seen seen;
        EXPECT_EQ(fetch(req, seen), BlockingRequest::Outcome::Aborted);
        aborter.join();
    }
}

TEST(BlockingRequest, RefusesOtherSchemesAndReportsTransportFailures) {
    EXPECT_THROW(BlockingRequest("file:///etc/passwd"), engine::ArgumentError);
    EXPECT_THROW(BlockingRequest("ftp://127.0.0.1/x"), engine::ArgumentError);
    EXPECT_NO_THROW(BlockingRequest("HTTPS://example.invalid/"));
    int port;
    {
        RawHttpPeer gone([](const RawHttpPeer::Request&) { return RawHttpPeer::Reply{}; });
        port = gone.port();
    }
    BlockingRequest req("http://127.0.0.1:" + std::to_string(port) + "/");
    Seen seen;
    EXPECT_THROW(fetch(req, seen), engine::IOError);
    EXPECT_THROW(req.setHeader("A\r\nB", "x"), engine::ArgumentError);
}

TEST(HttpHead, ContentLength) {
    using engine::web::contentLength;
    EXPECT_EQ(contentLength({{"Content-Length", " 42 "}}), 42);
    EXPECT_EQ(contentLength({}), -1);
    EXPECT_EQ(contentLength({{"content-length", "-5"}}), -1);
    EXPECT_EQ(contentLength({{"Content-Length", "1e3"}}), -1);
    EXPECT_EQ(contentLength({{"Content-Length", "99999999999999999999"}}), -1);
    EXPECT_EQ(contentLength({{"Content-Length", "7"}, {"Content-Length", "7"}}), 7);
    EXPECT_EQ(contentLength({{"Content-Length", "7"}, {"Content-Length", "8"}}), -1);
}

TEST(HttpHead, FieldLinesAndRequestHeaders) {
    using engine::web::headerField;
    using Field = std::pair<std::string, std::string>;
    EXPECT_EQ(headerField("Content-Length: 42\r\n"), (Field{"Content-Length", "42"}));
    EXPECT_EQ(headerField(" X :\t a b \t\r\n"), (Field{"X", "a b"}));
    EXPECT_EQ(headerField("Location: http://h:1/x"), (Field{"Location", "http://h:1/x"}));  // the first colon splits
    EXPECT_EQ(headerField("Empty:"), (Field{"Empty", ""}));
    EXPECT_FALSE(headerField("HTTP/1.1 200 OK\r\n"));
    EXPECT_EQ(engine::web::trimHeaderText("\t OK \r\n"), "OK");
    EXPECT_EQ(engine::web::trimHeaderText("\r\nOK"), "\r\nOK");  // a line break only ends a line

    using engine::web::checkRequestHeader;
    EXPECT_NO_THROW(checkRequestHeader("X-Token", "a b"));
    for (auto [name, value] : {Field{"", "x"}, Field{"A\r\nB", "x"}, Field{"A:B", "x"}, Field{"A", "x\ny"},
                               Field{"A", std::string("x\0y", 3)}})
        EXPECT_THROW(checkRequestHeader(name, value), engine::ArgumentError) << name << "=" << value;
}

TEST(HttpHead, ContentRange) {
    using engine::web::parseContentRange;
    auto r = parseContentRange("bytes */1000");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->first, -1);
    EXPECT_EQ(r->complete, 1000);
    r = parseContentRange("bytes 10-19/20");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->first, 10);
    EXPECT_EQ(r->last, 19);
    EXPECT_TRUE(parseContentRange("bytes 0-9/*"));
    for (const char* bad :
         {"", "bytes", "bytes */*", "items 0-1/2", "bytes 5-4/10", "bytes 0-10/10", "bytes -1-2/3", "bytes 0-1/x"})
        EXPECT_FALSE(parseContentRange(bad)) << bad;
}

TEST(HttpHead, LocationIsTrimmedAndResolved) {
    using engine::web::resolveLocation;
    EXPECT_EQ(resolveLocation("http://h:1/a/b?q", "  /x  "), "http://h:1/x");
    EXPECT_EQ(resolveLocation("http://h:1/a/b", "c"), "http://h:1/a/c");
    EXPECT_EQ(resolveLocation("https://h/a", "http://o/z"), "http://o/z");
    EXPECT_FALSE(resolveLocation("http://h/a", "   "));
    EXPECT_FALSE(resolveLocation("http://h/a", "/x\r\nSet: y"));
    EXPECT_EQ(engine::web::urlScheme("HTTPS://h"), "https");
}

}  // namespace
