// HTTP login: the launcher against a real login service on loopback, the POST routine's
// time-out and reports, the status texts and the gateway address parser.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "net/gateway/belun_login.h"
#include "net/gateway/client_token.h"
#include "net/gateway/net_address.h"
#include "support/login_server.h"
#include "support/login_test_util.h"
#include "support/net_test_util.h"
#include "support/trusted_cert.h"

namespace {

using namespace Morvek;
using nettest::what;
using testing::HasSubstr;

struct Outcome {
    std::vector<std::shared_ptr<ClientToken>> successes;
    std::vector<std::exception_ptr> failures;
    int reports() const { return static_cast<int>(successes.size() + failures.size()); }
    HttpStatusCode status(std::size_t i = 0) const {
        try {
            std::rethrow_exception(failures.at(i));
        } catch (const HttpRequestException& e) {
            return e.StatusCode;
        } catch (...) {
            return HttpStatusCode::OK;
        }
    }
};

class HttpLogin : public ::testing::Test {
protected:
    HttpLogin() {
        login.OnLoginSuccess().add([this](const std::shared_ptr<ClientToken>& t) { out.successes.push_back(t); });
        login.OnLoginFaild().add([this](std::exception_ptr e) { out.failures.push_back(e); });
    }
    void loginAndWait(const std::string& url = {}) {
        login.Login(url.empty() ? server.url() : url, "ann", "pw", "ch", engine::Bytes{1, 2, 255});
        ASSERT_TRUE(w.stepUntil([&] { return out.reports() > 0; }));
    }
    nettest::LoginWorld w;
    testsupport::LoginServer server;
    BelunLogin<ClientToken> login;
    Outcome out;
};

TEST_F(HttpLogin, PostsTheBodyAndHeadersAndLogsNoSecret) {
    server.reply(200, R"({"UID":7,"Token":"ab","LobbyAddr":"127.0.0.1:7000","Result":0,"ResultMsg":"ok","HB":true})");
    loginAndWait(server.url("/login?key=s3cret#frag"));
    const auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].body, R"({"User":"ann","Password":"pw","Channel":"ch","Data":[1,2,255]})");
    auto header = [&](const std::string& name) {
        auto it = reqs[0].headers.find(name);
        return it == reqs[0].headers.end() ? std::string("<none>") : it->second;
    };
    EXPECT_EQ(header("ContentType"), "application/json");
    EXPECT_EQ(header("KeepAlive"), "false");

    ASSERT_EQ(out.successes.size(), 1u);
    const auto& t = *out.successes[0];
    EXPECT_EQ(t.UID, 7u);
    EXPECT_EQ(t.Token, "ab");
    EXPECT_EQ(t.LobbyAddr, "127.0.0.1:7000");
    EXPECT_EQ(t.ResultMsg, "ok");
    EXPECT_TRUE(t.HB);
    EXPECT_TRUE(login.IsLoggedIn());
    EXPECT_EQ(login.Token(), out.successes[0]);

    EXPECT_TRUE(w.log.contains("登录地址url:http://127.0.0.1/login"));
    EXPECT_TRUE(w.log.contains("===>>>>>>Belun Login host11111:http://127.0.0.1/login"));
    for (const auto& line : w.log.texts()) {
        EXPECT_THAT(line, testing::Not(HasSubstr("s3cret")));
        EXPECT_THAT(line, testing::Not(HasSubstr("pw")));
    }
}

TEST_F(HttpLogin, NullArgumentsTravelAsJsonNull) {
    login.Login(server.url(), std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    ASSERT_TRUE(w.stepUntil([&] { return out.reports() > 0; }));
    EXPECT_EQ(server.requests().at(0).body, R"({"User":null,"Password":null,"Channel":null,"Data":null})");
}

struct ReplyCase {
    const char* reply;
    bool ok;
    const char* message;  // part of the failure text
};

TEST_F(HttpLogin, ReplyTable) {
    const ReplyCase cases[] = {
        {R"({"HB":false,"Extra":{"a":[1]},"Token":"t","UID":18446744073709551615})", true, ""},
        {R"({"UID":5})", true, ""},
        {R"({"Token":null,"LobbyAddr":null})", true, ""},
        {"null", false, "The token data has been retrieved but failed during parsing"},
        {"[1,2]", false, "not a JSON object"},
        {"\"text\"", false, "not a JSON object"},
        {"not json", false, "parse"},
        {R"({"UID":-1})", false, "UID"},
        {R"({"HB":"yes"})", false, "HB"},
        {R"({"Result":4294967296})", false, "Result"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        out = {};
        server.reply(200, c.reply);
        loginAndWait();
        ASSERT_EQ(out.reports(), 1);
        if (c.ok) {
            ASSERT_EQ(out.successes.size(), 1u);
            EXPECT_TRUE(login.IsLoggedIn());
            EXPECT_TRUE(login.Logout(nullptr));
        } else {
            EXPECT_EQ(out.status(), HttpStatusCode::InternalServerError);
            EXPECT_THAT(what(out.failures[0]), HasSubstr(c.message));
            EXPECT_EQ(login.States(), (BelunLogin<ClientToken>::NotLogged));
            EXPECT_EQ(login.Token(), nullptr);
        }
    }
    // Defaults of missing members.
    server.reply(200, R"({"UID":5})");
    out = {};
    loginAndWait();
    ASSERT_EQ(out.successes.size(), 1u);
    EXPECT_FALSE(out.successes[0]->HB);
    EXPECT_FALSE(out.successes[0]->Token.has_value());
    EXPECT_EQ(out.successes[0]->Result, 0);
}

TEST_F(HttpLogin, AnHttpErrorStatusFailsWith500AndThePlatformText) {
    server.reply(503, "busy");
    loginAndWait();
    ASSERT_EQ(out.failures.size(), 1u);
    EXPECT_EQ(out.status(), HttpStatusCode::InternalServerError);
    EXPECT_THAT(what(out.failures[0]), HasSubstr("503"));
    EXPECT_EQ(login.States(), (BelunLogin<ClientToken>::NotLogged));
}

TEST_F(HttpLogin, NoAnswerGivesOne408AfterThreeSecondsOfUnscaledTime) {
    server.hold();
    w.world.time().timeScale = 0;  // scaled time stands still; the time-out counts real frames
    login.Login(server.url(), "a", "b", "c", std::nullopt);
    ASSERT_TRUE(w.stepUntil([&] { return server.requestCount() == 1; }, 0));
    for (int i = 0; i < 5; ++i) w.world.step(0.5);
    EXPECT_EQ(out.reports(), 0);
    w.world.step(0.5);  // 3.0 s
    ASSERT_EQ(out.failures.size(), 1u);
    EXPECT_EQ(out.status(), HttpStatusCode::RequestTimeout);
    EXPECT_EQ(what(out.failures[0]),
              "RequestTimeout indicates that the client did not send a request within the time the server was "
              "expecting the request.");
    server.release();
    for (int i = 0; i < 20; ++i) {
        w.world.step(0.05);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(out.reports(), 1);
    EXPECT_EQ(login.States(), (BelunLogin<ClientToken>::NotLogged));
}

TEST_F(HttpLogin, ASecondLoginWhileOneRunsDoesNothing) {
    server.hold();
    login.Login(server.url(), "a", "b", "c", std::nullopt);
    login.Login(server.url(), "a", "b", "c", std::nullopt);
    ASSERT_TRUE(w.stepUntil([&] { return server.requestCount() >= 1; }));
    server.release();
    ASSERT_TRUE(w.stepUntil([&] { return out.reports() > 0; }));
    for (int i = 0; i < 10; ++i) w.world.step(0.02);
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_EQ(out.reports(), 1);
    EXPECT_EQ(w.log.count("===>>>>>>Belun Login host2222:"), 1u);
}

TEST_F(HttpLogin, PlainHttpIsRefusedUnlessAllowed) {
    engine::web::allowPlainHttp(false);
    login.Login(server.url(), "a", "pw", "c", std::nullopt);
    ASSERT_EQ(out.failures.size(), 1u);
    EXPECT_EQ(out.status(), HttpStatusCode::InternalServerError);
    // The line names the remedy and the URL as given, port included.
    EXPECT_THAT(what(out.failures[0]), HasSubstr("must use https: " + server.url() + " "));
    EXPECT_THAT(what(out.failures[0]), HasSubstr("--allow-plain-http"));
    EXPECT_EQ(login.States(), (BelunLogin<ClientToken>::NotLogged));
    for (int i = 0; i < 5; ++i) w.world.step(0.02);
    EXPECT_EQ(server.requestCount(), 0);
    // Neither are other schemes, even when plain http is allowed.
    engine::web::allowPlainHttp(true);
    out = {};
    login.Login("file:///etc/passwd", "a", "pw", "c", std::nullopt);
    ASSERT_EQ(out.failures.size(), 1u);
}

// Over https: refused with the system's store, taken with the process's CA file.
TEST_F(HttpLogin, HttpsTrustsTheProcessCaFile) {
    engine::web::allowPlainHttp(false);
    testsupport::TrustedCert cert;
    testsupport::LoginServer tls(&cert.cert);
    tls.reply(200, R"({"UID":7,"Token":"ab","LobbyAddr":"127.0.0.1:7000","Result":0,"ResultMsg":"ok","HB":true})");
    // Frames no longer than the sleeps between them: the login's deadline outlasts the handshake
    // and the system store's loading on a loaded machine.
    const auto loginOverTls = [&] {
        login.Login(tls.url(), "ann", "pw", "ch", std::nullopt);
        ASSERT_TRUE(w.stepUntil([&] { return out.reports() > 0; }, 0.002));
    };
    loginOverTls();
    ASSERT_EQ(out.failures.size(), 1u);
    EXPECT_THAT(what(out.failures[0]), HasSubstr("SSL certificate problem"));
    EXPECT_EQ(tls.requestCount(), 0);
    out = {};
    cert.trustForProcess();
    loginOverTls();
    EXPECT_EQ(out.successes.size(), 1u);
    EXPECT_EQ(tls.requestCount(), 1);
}

// A reply past the cap fails as it arrives rather than filling memory.
TEST_F(HttpLogin, RepliesPastTheCapFail) {
    EXPECT_EQ(BelunWWW::settings().maxReplyBytes, 1u << 20);
    BelunWWW::settings().maxReplyBytes = 64;  // small, so that a slow machine reaches the cap before the time-out
    server.reply(200, R"({"Token":"t"})" + std::string(100, ' '));
    loginAndWait();
    ASSERT_EQ(out.failures.size(), 1u);
    EXPECT_EQ(out.status(), HttpStatusCode::InternalServerError);
    EXPECT_THAT(what(out.failures[0]), HasSubstr("Response body exceeds 64 bytes"));

    out = {};
    server.reply(200, R"({"Token":"t"})");
    loginAndWait();
    EXPECT_EQ(out.successes.size(), 1u);
}

TEST_F(HttpLogin, ARoutineStoppedBeforeReportingFailsOnce) {
    server.hold();
    login.Login(server.url(), "a", "b", "c", std::nullopt);
    ASSERT_TRUE(w.stepUntil([&] { return server.requestCount() == 1; }));
    w.world.destroyNow(w.host->gameObject());
    ASSERT_EQ(out.failures.size(), 1u);
    EXPECT_EQ(what(out.failures[0]), "An exception appears in the iterator");
    EXPECT_EQ(login.States(), (BelunLogin<ClientToken>::NotLogged));
}

TEST(HttpRequestExceptionText, StatusTable) {
    using S = HttpStatusCode;
    EXPECT_EQ(HttpRequestException::GetHttpStatusCodeMsg(S::Unused),
              "Unused is a proposed extension to the HTTP/1.1 specification that is not fully specified.");
    EXPECT_EQ(HttpRequestException::GetHttpStatusCodeMsg(S::PaymentRequired),
              "PaymentRequired is reserved for future use.");
    EXPECT_EQ(HttpRequestException::GetHttpStatusCodeMsg(S::InternalServerError),
              "InternalServerError indicates that a generic error has occurred on the server.");
    EXPECT_EQ(HttpRequestException::GetHttpStatusCodeMsg(static_cast<S>(499)), "Unknow http status code [499]");
    EXPECT_EQ(HttpRequestException(S::NotFound).what(), HttpRequestException::GetHttpStatusCodeMsg(S::NotFound));
    EXPECT_THAT(HttpRequestException::GetHttpStatusCodeMsg(S::GatewayTimeout), testing::StartsWith("GatewayTimeout "));
}

TEST(UrlForLog, KeepsOnlySchemeHostAndPath) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://user:pw@login.example.com:8443/a/b?token=x#f", "https://login.example.com/a/b"},
        {"http://127.0.0.1:7000", "http://127.0.0.1"},
        {"https://[::1]:80/p?q", "https://[::1]/p"},
        {"https://h?x=1", "https://h"},
        {"no-scheme?pw=1", "<no scheme>"},
    };
    for (const auto& [url, shown] : cases) {
        EXPECT_EQ(BelunWWW::UrlForLog(url), shown) << url;
    }
    EXPECT_EQ(BelunWWW::UrlForLog("https://user:pw@login.example.com:8443/a?t=x", true),
              "https://login.example.com:8443/a");
    EXPECT_EQ(BelunWWW::UrlForLog("http://[::1]:80/p?q", true), "http://[::1]:80/p");
}

TEST(ParseAddress, Table) {
    engine::Log::Capture log;
    struct Case {
        std::optional<std::string> uri;
        bool ok;
        std::string address;
        int port;
    };
    const Case cases[] = {
        {"127.0.0.1:7000", true, "127.0.0.1", 7000},
        {"127.0.0.1:0", true, "127.0.0.1", 0},
        {"127.0.0.1:65535:extra", true, "127.0.0.1", 65535},
        {"127.0.0.1:65536", false, "", 0},
        {"127.0.0.1:-1", false, "", 0},
        {"127.0.0.1:4294967303", false, "", 0},
        {"127.0.0.1:70x", false, "", 0},
        {"127.0.0.1:", false, "", 0},
        {"localhost", false, "", 0},
        {"::1", false, "", 0},
        {std::nullopt, false, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uri.value_or("<null>"));
        std::optional<engine::IPEndPoint> got;
        std::exception_ptr error;
        Net::ParseAddress(
            c.uri, [&](const engine::IPEndPoint& ep) { got = ep; }, [&](std::exception_ptr e) { error = e; });
        EXPECT_EQ(got.has_value(), c.ok);
        EXPECT_EQ(error != nullptr, !c.ok);
        if (c.ok && got) {
            EXPECT_EQ(got->Address, c.address);
            EXPECT_EQ(got->Port, c.port);
        }
    }
    EXPECT_TRUE(log.contains("********get ip******** 127.0.0.1"));

    std::exception_ptr error;
    Net::ParseAddress(std::nullopt, nullptr, [&](std::exception_ptr e) { error = e; });
    EXPECT_TRUE(nettest::is<engine::ArgumentNullError>(error));
    EXPECT_EQ(what(error), "ParseAddress uri is null");

    // An error of the success callback goes to faild as well.
    error = nullptr;
    Net::ParseAddress(
        "127.0.0.1:1", [](const engine::IPEndPoint&) { throw engine::IOError("boom"); },
        [&](std::exception_ptr e) { error = e; });
    EXPECT_EQ(what(error), "boom");
}

TEST(ParseAddress, ResolvesAHostName) {
    engine::Log::Capture log;
    std::optional<engine::IPEndPoint> got;
    Net::ParseAddress(
        "localhost:81", [&](const engine::IPEndPoint& ep) { got = ep; }, nullptr);
    ASSERT_TRUE(got.has_value());
    EXPECT_TRUE(got->Address == "127.0.0.1" || got->Address == "::1") << got->Address;
    EXPECT_EQ(got->Port, 81);
}

// Texts that are no host name are refused before any lookup.
TEST(ParseAddress, RefusesWhatIsNoHostName) {
    for (const char* host : {"bad host", "a..b", ".a", "-a.b", "a-.b", "a\nb", "\xe4\xb8\xad.cn"}) {
        SCOPED_TRACE(host);
        EXPECT_FALSE(Net::IsHostName(host));
        EXPECT_THROW(Net::GetIP(host), engine::FormatError);
    }
    EXPECT_FALSE(Net::IsHostName(std::string(254, 'a')));
    EXPECT_FALSE(Net::IsHostName(std::string(64, 'a') + ".b"));
    for (const std::string& host :
         std::vector<std::string>{"localhost", "gw-1.example.com", "a.b.", std::string(63, 'a') + ".b"})
        EXPECT_TRUE(Net::IsHostName(host)) << host;
}

}  // namespace
