#include "platform/web/web_request.h"

#include <cstdio>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>

#include "platform/runtime/errors.h"
#include "support/http_test_server.h"
#include "support/trusted_cert.h"

using engine::web::Bytes;
using engine::web::WebRequest;
using namespace std::chrono_literals;

namespace {

// The loopback server of the tests, whose handlers may park until the test releases them.
using LoopbackServer = testsupport::HttpTestServer;

// Polls as the frame loop does; fails the test rather than hanging.
bool waitDone(const WebRequest& req, std::chrono::milliseconds limit = 10s) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!req.isDone()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

class WebRequestTest : public ::testing::Test {
protected:
    LoopbackServer srv;
};

TEST_F(WebRequestTest, GetReturnsBodyCodeAndHeadersAndSendsRequestHeaders) {
    std::string seenHeader;
    srv.server().Get("/hello", [&](const httplib::Request& rq, httplib::Response& rs) {
        seenHeader = rq.get_header_value("X-Token");
        rs.set_header("X-Reply", "yes");
        rs.set_content("hello world", "text/plain");
    });
    srv.start();
    auto req = WebRequest::get(srv.url("/hello"));
    req->setRequestHeader("X-Token", "abc");
    EXPECT_FALSE(req->isDone());
    EXPECT_EQ(req->text(), "");  // nothing before done
    req->send();
    ASSERT_TRUE(waitDone(*req));
    EXPECT_EQ(req->error(), "");
    EXPECT_EQ(req->responseCode(), 200);
    EXPECT_EQ(req->text(), "hello world");
    EXPECT_EQ(req->responseHeader("x-reply"), "yes");
    EXPECT_EQ(req->responseHeader("CONTENT-TYPE"), "text/plain");
    EXPECT_FALSE(req->responseHeader("X-Missing"));
    EXPECT_EQ(seenHeader, "abc");
    EXPECT_EQ(req->downloadProgress(), 1.f);
    EXPECT_EQ(req->uploadProgress(), 1.f);
}

TEST_F(WebRequestTest, PostSendsExactBytes) {
    std::string seenBody, seenType, seenMethod;
    srv.server().Post("/echo", [&](const httplib::Request& rq, httplib::Response& rs) {
        seenBody = rq.body;
        seenType = rq.get_header_value("Content-Type");
        seenMethod = rq.method;
        rs.set_content(rq.body, "application/octet-stream");
    });
    Bytes payload = {0, 1, 2, 0xff, 0, 'x'};
    srv.start();
    auto req = WebRequest::post(srv.url("/echo"), payload);
    req->setRequestHeader("Content-Type", "application/json");
    req->send();
    ASSERT_TRUE(waitDone(*req));
    EXPECT_EQ(req->error(), "");
    EXPECT_EQ(seenMethod, "POST");
    EXPECT_EQ(seenType, "application/json");
    EXPECT_EQ(seenBody, std::string("\0\1\2\xff\0x", 6));
    EXPECT_EQ(req->body(), payload);

    auto empty = WebRequest::post(srv.url("/echo"), {});
    empty->setTimeout(5s);
    empty->send();
    ASSERT_TRUE(waitDone(*empty));
    EXPECT_EQ(empty->error(), "");
    EXPECT_EQ(seenBody, "");
    EXPECT_EQ(seenMethod, "POST");
}

TEST_F(WebRequestTest, LargeBodyIsReceivedWhole) {
    std::string big(3 << 20, 'z');
    big[12345] = 'q';
    srv.server().Get("/big", [&](const httplib::Request&, httplib::Response& rs) {
        rs.set_content(big, "application/octet-stream");
    });
    srv.start();
    auto req = WebRequest::get(srv.url("/big"));
    req->send();
    ASSERT_TRUE(waitDone(*req));
    EXPECT_EQ(req->error(), "");
    EXPECT_EQ(req->text(), big);
    EXPECT_EQ(req->downloadedBytes(), big.size());
}

TEST_F(WebRequestTest, ErrorStatusGivesErrorTextAndKeepsBody) {
    srv.server().Get("/missing", [](const httplib::Request&, httplib::Response& rs) {
        rs.status = 404;
        rs.set_content("no such thing", "text/plain");
    });
    srv.start();
    auto req = WebRequest::get(srv.url("/missing"));
    req->send();
    ASSERT_TRUE(waitDone(*req));
    EXPECT_EQ(req->error(), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(req->responseCode(), 404);
    EXPECT_EQ(req->text(), "no such thing");
}

TEST_F(WebRequestTest, RedirectsAreFollowedWithinHttp) {
    srv.server().Get("/old", [&](const httplib::Request&, httplib::Response& rs) { rs.set_redirect(srv.url("/new")); });
    srv.server().Get(
        "/new", [](const httplib::Request&, httplib::Response& rs) { rs.set_content("moved here", "text/plain"); });
    srv.server().Get("/evil",
                     [](const httplib::Request&, httplib::Response& rs) { rs.set_redirect("file:///etc/passwd"); });
    srv.start();
    auto ok = WebRequest::get(srv.url("/old"));
    ok->send();
    auto evil = WebRequest::get(srv.url("/evil"));
    evil->send();
    ASSERT_TRUE(waitDone(*ok));
    ASSERT_TRUE(waitDone(*evil));
    EXPECT_EQ(ok->error(), "");
    EXPECT_EQ(ok->text(), "moved here");
    EXPECT_FALSE(ok->responseHeader("Location"));  // headers are those of the last reply
    EXPECT_NE(evil->error(), "");
    EXPECT_EQ(evil->text().find("root:"), std::string::npos);
}

TEST_F(WebRequestTest, TransportFailuresEndWithAnError) {
    for (std::string url : {std::string("file:///etc/passwd"), std::string("http://127.0.0.1:1/"),
                            std::string("not a url"), std::string("")}) {
        auto req = WebRequest::get(url);
        req->send();
        ASSERT_TRUE(waitDone(*req)) << url;
        EXPECT_NE(req->error(), "") << url;
        EXPECT_EQ(req->responseCode(), 0) << url;
        EXPECT_TRUE(req->body().empty()) << url;
    }
}

TEST_F(WebRequestTest, TimeOutEndsTheRequest) {
    srv.server().Get("/slow", [&](const httplib::Request&, httplib::Response& rs) {
        srv.park();
        rs.set_content("late", "text/plain");
    });
    srv.start();
    auto req = WebRequest::get(srv.url("/slow"));
    req->setTimeout(200ms);
    req->send();
    ASSERT_TRUE(waitDone(*req));
    EXPECT_NE(req->error().find("imed out"), std::string::npos) << req->error();
    EXPECT_EQ(req->text(), "");
    EXPECT_GT(WebRequest::kDefaultTimeout.count(), 0);
    EXPECT_EQ(WebRequest::get("http://x/")->timeout(), WebRequest::kDefaultTimeout);
}

TEST_F(WebRequestTest, AbortEndsARunningRequest) {
    srv.server().Get("/slow", [&](const httplib::Request&, httplib::Response& rs) {
        srv.park();
        rs.set_content("late", "text/plain");
    });
    srv.start();
    auto req = WebRequest::get(srv.url("/slow"));
    req->send();
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(req->isDone());
    req->abort();
    ASSERT_TRUE(waitDone(*req));
    EXPECT_EQ(req->error(), "Request aborted");

    auto early = WebRequest::get(srv.url("/slow"));
    early->abort();
    early->send();
    ASSERT_TRUE(waitDone(*early));
    EXPECT_EQ(early->error(), "Request aborted");
}

TEST_F(WebRequestTest, DestroyingARunningRequestIsSafe) {
    srv.server().Get("/slow", [&](const httplib::Request&, httplib::Response& rs) { srv.park(); });
    srv.start();
    auto req = WebRequest::get(srv.url("/slow"));
    req->send();
    req.reset();  // aborts and joins
    SUCCEED();
}

// The cap ends a longer reply as its bytes arrive, with or without a declared length.
TEST_F(WebRequestTest, BodyCapEndsALongerReply) {
    srv.server().Get("/sized", [](const httplib::Request&, httplib::Response& rs) {
        rs.set_content(std::string(4096, 'x'), "text/plain");
    });
    srv.server().Get("/chunked", [](const httplib::Request&, httplib::Response& rs) {
        rs.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
            std::string chunk(1024, 'y');
            // Endless but for the client's cap.
            return sink.write(chunk.data(), chunk.size()) && offset < (size_t{1} << 30);
        });
    });
    srv.start();
    struct Case {
        const char* path;
        std::uint64_t cap;
        bool ok;
    } cases[] = {{"/sized", 4096, true}, {"/sized", 4095, false}, {"/chunked", 10000, false}, {"/sized", 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.cap));
        auto req = WebRequest::get(srv.url(c.path));
        req->setMaxBodyBytes(c.cap);
        req->send();
        ASSERT_TRUE(waitDone(*req));
        if (c.ok) {
            EXPECT_EQ(req->error(), "");
            EXPECT_EQ(req->body().size(), 4096u);
        } else {
            EXPECT_EQ(req->error(), "Response body exceeds " + std::to_string(c.cap) + " bytes");
            EXPECT_TRUE(req->body().empty());
        }
    }
}

TEST(WebRequestConfig, RejectsBadConfiguration) {
    auto req = WebRequest::get("http://127.0.0.1:1/");
    EXPECT_THROW(req->setRequestHeader("X-A", "v\r\nX-Injected: 1"), engine::ArgumentError);
    EXPECT_THROW(req->setRequestHeader("X:A", "v"), engine::ArgumentError);
    EXPECT_THROW(req->setRequestHeader("", "v"), engine::ArgumentError);
    EXPECT_THROW(req->setTimeout(0ms), engine::ArgumentOutOfRangeError);
    req->send();
    EXPECT_THROW(req->send(), engine::InvalidOperationError);
    EXPECT_THROW(req->setRequestHeader("X-A", "v"), engine::InvalidOperationError);
    EXPECT_THROW(req->setTimeout(1s), engine::InvalidOperationError);
    EXPECT_THROW(req->setMaxBodyBytes(1), engine::InvalidOperationError);
    EXPECT_THROW(req->allowPlainRedirects(true), engine::InvalidOperationError);
    ASSERT_TRUE(waitDone(*req));
}

}  // namespace

// ---- TLS: a self-signed server certificate must be refused.

namespace {

TEST(WebRequestTls, SelfSignedCertificateIsRefused) {
    testsupport::TrustedCert cert;
    testsupport::HttpTestServer server(&cert.cert);
    std::atomic<bool> served{false};
    server.server().Get("/secret", [&](const httplib::Request&, httplib::Response& rs) {
        served = true;
        rs.set_content("secret", "text/plain");
    });
    server.start();

    auto req = WebRequest::get(server.url("/secret"));
    req->send();
    ASSERT_TRUE(waitDone(*req));
    EXPECT_NE(req->error().find("certificate"), std::string::npos) << req->error();
    EXPECT_EQ(req->text(), "");
    EXPECT_FALSE(served.load());
}

}  // namespace

// ---- Hostile redirects of a request begun on https.

namespace {

TEST(WebRequestTls, RedirectsFromHttpsStayOnHttps) {
    testsupport::TrustedCert cert;

    // The plain server counts what reaches it: a password re-posted there travels in clear.
    testsupport::HttpTestServer plain;
    std::atomic<int> plainHits{0};
    auto steal = [&](const httplib::Request&, httplib::Response& rs) {
        ++plainHits;
        rs.set_content(R"({"Token":"stolen"})", "application/json");
    };
    plain.server().Post("/login", steal);
    plain.server().Get("/login", steal);
    plain.start();

    testsupport::HttpTestServer tls(&cert.cert);
    const std::string secure = tls.url("");
    const int statuses[] = {301, 302, 303, 307, 308};
    for (int status : statuses)
        tls.server().Post("/to-plain-" + std::to_string(status),
                          [&, status](const httplib::Request&, httplib::Response& rs) {
                              rs.set_redirect(plain.url("/login"), status);
                          });
    tls.server().Post("/to-https",
                      [&](const httplib::Request&, httplib::Response& rs) { rs.set_redirect(secure + "/final", 307); });
    tls.server().Post("/final", [](const httplib::Request& rq, httplib::Response& rs) {
        rs.set_content("got " + rq.body, "text/plain");
    });
    tls.start();

    struct Case {
        std::string path;
        bool allowPlain;
        bool ok;
        int plainHits;
    };
    std::vector<Case> cases = {{"/to-https", false, true, 0}, {"/to-plain-307", true, true, 1}};
    for (int status : statuses) cases.push_back({"/to-plain-" + std::to_string(status), false, false, 0});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + (c.allowPlain ? " allowed" : ""));
        plainHits = 0;
        auto req = WebRequest::post(secure + c.path, Bytes{'p', 'w'});
        req->setTrustedCaFile(cert.path());
        req->allowPlainRedirects(c.allowPlain);
        req->send();
        ASSERT_TRUE(waitDone(*req));
        EXPECT_EQ(req->error().empty(), c.ok) << req->error();
        EXPECT_EQ(plainHits.load(), c.plainHits);
        if (c.path == "/to-https") {
            EXPECT_EQ(req->text(), "got pw");
        }
        if (!c.ok) {
            EXPECT_EQ(req->text().find("stolen"), std::string::npos);
        }
    }
}

}  // namespace
