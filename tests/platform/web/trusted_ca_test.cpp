// The process's CA file reaches both web clients; certificate and host checks stay on with it.
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/runtime/errors.h"
#include "platform/web/blocking_request.h"
#include "platform/web/web_request.h"
#include "support/http_test_server.h"
#include "support/trusted_cert.h"

using engine::web::BlockingRequest;
using engine::web::WebRequest;
using namespace std::chrono_literals;

namespace {

// "" on success, else the client's error text.
std::string viaWebRequest(const std::string& url, const std::string& ownCaFile = "") {
    auto req = WebRequest::get(url);
    if (!ownCaFile.empty()) req->setTrustedCaFile(ownCaFile);
    req->send();
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!req->isDone() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(2ms);
    if (!req->isDone()) return "no end";
    return req->error().empty() && req->text() != "ok" ? "body " + req->text() : req->error();
}

std::string viaBlockingRequest(const std::string& url) {
    BlockingRequest req(url);
    std::string body;
    try {
        req.perform([](const engine::web::ResponseHead&) { return true; },
                    [&](std::span<const std::uint8_t> b) {
                        body.append(b.begin(), b.end());
                        return true;
                    });
    } catch (const engine::IOError& e) {
        return e.what();
    }
    return body == "ok" ? "" : "body " + body;
}

TEST(ProcessCaFile, TrustsItsCertificatesWithTheHostCheckOn) {
    struct Case {
        const char* what;
        std::vector<std::string> names;  // of the server's certificate
        bool trusted;                    // made the process's CA file
        const char* error;               // a part of the error text; "" for success
    };
    const Case cases[] = {
        {"the system's store refuses it", {"127.0.0.1", "localhost"}, false, "certificate"},
        {"trusted for its address", {"127.0.0.1", "localhost"}, true, ""},
        {"trusted but for another name", {"other.invalid"}, true, "127.0.0.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TrustedCert cert(c.names);
        testsupport::HttpTestServer server(&cert.cert);
        server.server().Get("/f",
                            [](const httplib::Request&, httplib::Response& rs) { rs.set_content("ok", "text/plain"); });
        server.start();
        if (c.trusted) cert.trustForProcess();
        for (const std::string& error : {viaWebRequest(server.url("/f")), viaBlockingRequest(server.url("/f"))}) {
            if (*c.error == '\0') EXPECT_EQ(error, "");
            else EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
    EXPECT_EQ(engine::web::processCaFile(), "");
}

// A request that names its own CA file keeps it over the process's.
TEST(ProcessCaFile, ARequestsOwnFileComesFirst) {
    testsupport::TrustedCert served, other;
    testsupport::HttpTestServer server(&served.cert);
    server.server().Get("/f",
                        [](const httplib::Request&, httplib::Response& rs) { rs.set_content("ok", "text/plain"); });
    server.start();
    other.trustForProcess();
    EXPECT_NE(viaWebRequest(server.url("/f")), "");
    EXPECT_EQ(viaWebRequest(server.url("/f"), served.path()), "");
}

}  // namespace
