/*
 * Runs HttpHelper against a local test server and checks which requests arrive and which events
 * come out. A request is started from the test thread, the server answers on its own threads, and
 * the events appear only while the world is stepped. The fixture's event sink turns each event
 * into one line of text, so a test can compare names, arguments and order together. Handlers have
 * to be registered before the first call to url(), which starts the server.
 */
#include "foundation/http_helper.h"

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "support/http_test_server.h"
#include "support/step_until.h"

using namespace std::chrono_literals;

namespace {

// What the server saw of one request, kept so that the test thread can check it later.
struct Seen {
    std::string method, body;
};

class HttpHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        helper = engine::GameObject::create("Game")->addComponent<HttpHelper>();
        // Arguments are joined with "|". A parse event reads "parse:name|body|error", and on
        // success the error is empty, which leaves a trailing bar.
        HttpHelper::setEventSink([this](std::string_view name, engine::ValueList args) {
            std::string joined;
            for (std::size_t i = 0; i < args.size(); ++i) joined += (i ? "|" : "") + args[i].toString();
            // Parse events are recorded for every request, the named HTTP_ events only after
            // listen(). Without listen() a request therefore adds exactly one line, and with it
            // two.
            if (name == "on_HttpMsgParse") events.push_back("parse:" + joined);
            else if (listened.count(std::string(name))) events.push_back(std::string(name) + ":" + joined);
        });
    }
    void TearDown() override { http.stop(); }
    // The first request starts the server: every handler is registered by then.
    std::string url(const std::string& path) {
        http.start();
        return http.url(path);
    }
    void listen(const std::string& name) { listened.insert("HTTP_" + name); }
    // Steps frames until n events arrived (or a generous limit passed).
    void stepUntil(size_t n) {
        // The wait can end at its limit without enough events, so callers still have to check what
        // arrived.
        testsupport::stepUntil(
            world, [&] { return events.size() >= n; }, 0.016);
    }

    engine::World world;
    testsupport::HttpTestServer http;
    HttpHelper* helper = nullptr;
    std::vector<std::string> events;
    std::set<std::string> listened;
};

TEST_F(HttpHelperTest, ModeTable) {
    // The handler runs on server threads while the test thread owns the map, so both sides take
    // this lock.
    std::mutex seenMu;
    std::map<std::string, Seen> seen;
    auto record = [&](const httplib::Request& rq, httplib::Response& rs) {
        std::lock_guard lock(seenMu);
        seen[rq.get_param_value("n")] = {rq.method, rq.body};
        rs.set_content("ok", "text/plain");
    };
    http.server().Get("/m", record);
    http.server().Post("/m", record);
    // Only the whole word "post", in any letter case, selects POST. An empty, missing or different
    // mode such as "posts" falls back to GET.
    const std::pair<std::optional<std::string>, const char*> modes[] = {
        {"post", "POST"}, {"POST", "POST"}, {"pOsT", "POST"},      {"get", "GET"},
        {"", "GET"},      {"posts", "GET"}, {std::nullopt, "GET"},
    };
    // The number in the query ties each recorded request to its row, since replies may finish in
    // any order.
    for (size_t i = 0; i < std::size(modes); ++i)
        helper->request(url("/m?n=" + std::to_string(i)), "{\"a\":1}", "m" + std::to_string(i), modes[i].first);
    stepUntil(std::size(modes));
    ASSERT_EQ(events.size(), std::size(modes));
    std::lock_guard lock(seenMu);
    for (size_t i = 0; i < std::size(modes); ++i) {
        const Seen& s = seen[std::to_string(i)];
        EXPECT_EQ(s.method, modes[i].second) << i;
        // The body is passed for every request but must reach the server only with POST.
        EXPECT_EQ(s.body, std::string(modes[i].second) == "POST" ? "{\"a\":1}" : "") << i;
    }
}

TEST_F(HttpHelperTest, EventsComeInCompletionOrder) {
    http.server().Get("/slow", [this](const httplib::Request&, httplib::Response& rs) {
        http.park();
        rs.set_content("slow reply", "text/plain");
    });
    http.server().Get(
        "/fast", [](const httplib::Request&, httplib::Response& rs) { rs.set_content("fast reply", "text/plain"); });
    listen("same");
    // Both requests use the same name, so only the reply text tells their events apart. The slow
    // one starts first and stays parked until the fast one has fired both of its events, which
    // fixes the order.
    helper->request(url("/slow"), "", "same", "get");
    helper->request(url("/fast"), "", "same", "get");
    stepUntil(2);
    http.release();
    stepUntil(4);
    EXPECT_EQ(events, (std::vector<std::string>{
                          "parse:same|fast reply|",
                          "HTTP_same:fast reply|",
                          "parse:same|slow reply|",
                          "HTTP_same:slow reply|",
                      }));
}

TEST_F(HttpHelperTest, SuccessFiresAtOnceFailureOneFrameLaterWithTheError) {
    std::atomic<int> served{0};
    http.server().Get("/ok", [&](const httplib::Request&, httplib::Response& rs) {
        rs.set_content("fine", "text/plain");
        ++served;
    });
    http.server().Get("/bad", [&](const httplib::Request&, httplib::Response& rs) {
        rs.status = 404;
        rs.set_content("not here", "text/plain");
        ++served;
    });
    listen("ok");
    listen("bad");
    engine::Log::Capture capture;
    helper->request(url("/ok"), "", "ok", "get");
    while (served < 1) std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(500ms);  // let the reply reach the request
    world.step(0.016);
    EXPECT_EQ(events, (std::vector<std::string>{"parse:ok|fine|", "HTTP_ok:fine|"}));

    // The frame that logs the error fires nothing; the next one fires both events.
    events.clear();
    helper->request(url("/bad"), "", "bad", "get");
    const std::string line = "HTTP/1.1 404 Not Found http error";
    // Stops at the first frame in which the error line is logged. In every frame before that, the
    // predicate also checks that no event has fired.
    ASSERT_TRUE(testsupport::stepUntil(
        world,
        [&] {
            if (capture.contains(line)) return true;
            EXPECT_TRUE(events.empty());
            return false;
        },
        0.016));
    EXPECT_TRUE(events.empty());
    world.step(0.016);
    // A failed request still hands over the response body, followed by the status text as the
    // error.
    EXPECT_EQ(events, (std::vector<std::string>{"parse:bad|not here|HTTP/1.1 404 Not Found",
                                                "HTTP_bad:not here|HTTP/1.1 404 Not Found"}));
}

TEST_F(HttpHelperTest, TimeOutEndsARequestWithAnError) {
    http.server().Get("/hang", [this](const httplib::Request&, httplib::Response& rs) { http.park(); });
    engine::Log::Capture capture;
    // The handler stays parked, so only this limit can end the request; a short one keeps the test
    // quick.
    HttpHelper::timeout() = 200ms;
    helper->request(url("/hang"), "", "hang", "get");
    stepUntil(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].starts_with("parse:hang||")) << events[0];
    // The body between the bars is empty. The error wording is not fixed, so only its presence is
    // checked, by length.
    EXPECT_GT(events[0].size(), std::string("parse:hang||").size());

    // a refused connection ends the same way
    events.clear();
    helper->request("http://127.0.0.1:1/", "", "refused", "post");
    stepUntil(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].starts_with("parse:refused||")) << events[0];
}

// The static ins refers to the component that SetUp added.
TEST_F(HttpHelperTest, InsIsTheCreatedHelper) { EXPECT_EQ(HttpHelper::ins.get(), helper); }

}  // namespace
