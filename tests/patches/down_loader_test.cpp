/*
 * Runs the patch downloader against real HTTP servers: nginx for ordinary transfers, RawHttpPeer
 * for hand-made, stalled or cut replies, and an https server with a self-signed certificate. Most
 * tests call the fixture's download(), which returns the final event as text, such as
 * "onDownLoadError(404)", and then check the log, the file on disk and the requests the peer saw.
 * The target file is itself the resume state: what it holds beforehand decides whether a range is
 * asked for, so tests seed it first. The plain http switch and WiseDownload::options() are static,
 * so a change lasts for the downloads that follow it.
 */
#include "patches/down_loader.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "download_fixture.h"
#include "patches/http_web_request_extension.h"
#include "patches/md5_code.h"
#include "support/http_test_server.h"
#include "support/nginx_server.h"
#include "support/raw_http_peer.h"
#include "support/trusted_cert.h"

namespace fs = std::filesystem;
using Patches::DownLoader;
using Patches::WiseDownload;
using testsupport::NginxServer;
using testsupport::RawHttpPeer;
using namespace std::chrono_literals;

namespace {

// The standard fixes the output of mt19937, so a seed gives the same bytes everywhere. Random
// content makes a resume at the wrong offset show up in the comparison, which a uniform filler
// would hide.
std::string noise(std::size_t n, unsigned seed) {
    std::string s(n, '\0');
    std::mt19937 rng(seed);
    for (auto& c : s) c = static_cast<char>(rng());
    return s;
}

// A reply to a GET of `file` that honours "Range: bytes=N-" like a real server.
RawHttpPeer::Reply serveRange(const RawHttpPeer::Request& r, const std::string& file) {
    auto range = r.header("Range");
    if (!range) return RawHttpPeer::make(200, file);
    // Skips the six characters "bytes=": from "bytes=1000-" it reads "1000-", and stoul stops at
    // the dash.
    std::size_t from = std::stoul(range->substr(6));
    // The last valid offset is size - 1, so asking from exactly the size, as the resume of a
    // complete file does, is already a 416 that names the full size.
    if (from >= file.size())
        return RawHttpPeer::make(416, "", {"Content-Range: bytes */" + std::to_string(file.size())});
    // For a 5,000-byte file and offset 1000 this sends 4,000 bytes with "bytes 1000-4999/5000";
    // the end in that header is inclusive.
    return RawHttpPeer::make(206, file.substr(from),
                             {"Content-Range: bytes " + std::to_string(from) + "-" + std::to_string(file.size() - 1) +
                              "/" + std::to_string(file.size())});
}

// Adds plain http permission and a shared nginx to the download fixture.
class DownLoaderTest : public DownloadFixture {
protected:
    // Runs again for each test, so a test that turns plain http off does not affect the next one
    // of this fixture.
    DownLoaderTest() { engine::web::allowPlainHttp(true); }
    static void SetUpTestSuite() {
        // One server is shared by the tests of this suite; the pointer stays null when nginx is
        // not installed.
        if (NginxServer::available()) nginx = new NginxServer();
    }
    static void TearDownTestSuite() {
        delete nginx;
        nginx = nullptr;
    }
    void needNginx() {
        if (!nginx) GTEST_SKIP() << "nginx is not installed (scripts/install-deps)";
    }

    static inline NginxServer* nginx = nullptr;
};

TEST(DownLoaderPercentage, Table) {
    struct Case {
        std::int64_t c, t;
        int expect;
    };
    // A count of zero or less gives 1, and a total of zero behaves like a total of 1: 100 * 100 /
    // 1 = 10000. The result is cut to a whole number and has no upper limit, so 30000 of 20000
    // gives 150.
    for (auto c : {Case{0, 100, 1}, Case{-5, 100, 1}, Case{5000, 20000, 25}, Case{30000, 20000, 150},
                   Case{100, 0, 10000}, Case{1, 3, 33}})
        EXPECT_EQ(DownLoader::percentage(c.c, c.t), c.expect) << c.c << "/" << c.t;
    // A zero on either side gives 1 instead of a division by zero. Otherwise this is integer
    // division, which cuts towards zero: -7 / 2 is -3.
    EXPECT_EQ(DownLoader::ReturnDivisorValue(0, 5), 1);
    EXPECT_EQ(DownLoader::ReturnDivisorValue(5, 0), 1);
    EXPECT_EQ(DownLoader::ReturnDivisorValue(7, 2), 3);
    EXPECT_EQ(DownLoader::ReturnDivisorValue(-7, 2), -3);
}

TEST(WiseDownloadSchemes, HttpsOnlyUnlessAllowedAndNeverDowngraded) {
    EXPECT_TRUE(WiseDownload::mayFetch("https://h/x", "", false));
    EXPECT_FALSE(WiseDownload::mayFetch("http://h/x", "", false));
    EXPECT_TRUE(WiseDownload::mayFetch("http://h/x", "", true));
    EXPECT_TRUE(WiseDownload::mayFetch("http://h/y", "http://h/x", true));
    // The second argument is the URL that led to this one. Plain http is refused after https even
    // though the flag allows it, so a redirect cannot drop the encryption.
    EXPECT_FALSE(WiseDownload::mayFetch("http://h/y", "https://h/x", true));
    // The scheme is compared without regard to case.
    EXPECT_TRUE(WiseDownload::mayFetch("HTTPS://h/y", "https://h/x", true));
    // The flag admits plain http only; other schemes stay refused whatever it says.
    EXPECT_FALSE(WiseDownload::mayFetch("ftp://h/y", "http://h/x", true));
    EXPECT_FALSE(WiseDownload::mayFetch("file:///etc/passwd", "", true));
}

TEST_F(DownLoaderTest, FreshDownloadFromNginx) {
    needNginx();
    const std::string file = noise(300000, 1);
    nginx->put("p/a.zip", file);
    EXPECT_EQ(download(nginx->url("/p/a.zip"), w("Patch/a.zip")), "onDownLoadSucess(" + w("Patch/a.zip") + ")");
    EXPECT_EQ(read(w("Patch/a.zip")), file);
    EXPECT_EQ(DownLoader::inst.get(), loader);
    // The task is released by the time the final event has been seen, which leaves the loader free
    // for the next download.
    EXPECT_FALSE(loader->downTask);
    for (int p : events.ints("onDownLoadProcess")) EXPECT_TRUE(p >= 1 && p <= 100) << p;
}

TEST_F(DownLoaderTest, ResumeWithNginxAndCompleteFileAnswered416) {
    needNginx();
    const std::string file = noise(50000, 2);
    nginx->put("r.bin", file);
    // The first 1,000 bytes are the real ones, so the sums below agree only if the rest was
    // appended at exactly that offset.
    writable.write("r.bin", file.substr(0, 1000));
    EXPECT_EQ(download(nginx->url("/r.bin"), w("r.bin")), "onDownLoadSucess(" + w("r.bin") + ")");
    EXPECT_EQ(Patches::MD5Code::GetMD5HashFromFile(w("r.bin")),
              Patches::MD5Code::GetMD5HashFromFile(nginx->rootPath() + "/r.bin"));

    // Already complete: nginx answers 416 "bytes */50000".
    log.clear();
    // The 416 names a complete size equal to the local length, so it counts as success and the
    // file stays as it is.
    EXPECT_EQ(download(nginx->url("/r.bin"), w("r.bin")), "onDownLoadSucess(" + w("r.bin") + ")");
    EXPECT_EQ(read(w("r.bin")), file);

    // Longer than the file on the server: 416 with another size, so it starts from zero.
    writable.write("r.bin", file + "extra");
    // The local file has 50,005 bytes against 50,000 on the server, so it cannot be a prefix of
    // that file and is fetched anew.
    EXPECT_EQ(download(nginx->url("/r.bin"), w("r.bin")), "onDownLoadSucess(" + w("r.bin") + ")");
    EXPECT_EQ(read(w("r.bin")), file);
}

TEST_F(DownLoaderTest, NotFoundAndRefusedConnection) {
    needNginx();
    EXPECT_EQ(download(nginx->url("/missing.zip"), w("m.zip")), "onDownLoadError(404)");
    EXPECT_TRUE(log.contains("httq请求错误，retcode== NotFound"));
    int port;
    {
        // Opened only to obtain a port number; the peer is gone at the end of the block, so a
        // connection to that port is refused.
        RawHttpPeer gone([](const RawHttpPeer::Request&) { return RawHttpPeer::Reply{}; });
        port = gone.port();
    }
    // Without any HTTP answer the status in the event is 0.
    EXPECT_EQ(download("http://127.0.0.1:" + std::to_string(port) + "/x", w("m.zip")), "onDownLoadError(0)");
    EXPECT_TRUE(log.contains("errorMsg:down Exception message is:"));
}

// https with the system's store refuses a self-signed server; the process's CA file lets it in.
TEST_F(DownLoaderTest, HttpsTrustsTheProcessCaFile) {
    // With plain http off, the success below can only come from https.
    engine::web::allowPlainHttp(false);
    testsupport::TrustedCert cert;
    testsupport::HttpTestServer server(&cert.cert);
    const std::string file = noise(20000, 4);
    server.server().Get(
        "/p.zip", [&](const httplib::Request&, httplib::Response& rs) { rs.set_content(file, "application/zip"); });
    server.start();
    // The handshake fails before there is a reply, so the status is 0 and the reason is found in
    // the log.
    EXPECT_EQ(download(server.url("/p.zip"), w("p.zip")), "onDownLoadError(0)");
    EXPECT_TRUE(log.contains("SSL certificate problem"));
    // Has to come after the first download, since from here on the process accepts this
    // certificate.
    cert.trustForProcess();
    EXPECT_EQ(download(server.url("/p.zip"), w("p.zip")), "onDownLoadSucess(" + w("p.zip") + ")");
    EXPECT_EQ(read(w("p.zip")), file);
}

TEST_F(DownLoaderTest, ResumeSendsTheRangeAndCountsFromTheOffset) {
    const std::string file = noise(5000, 3);
    RawHttpPeer peer([&](const RawHttpPeer::Request& r) {
        auto reply = serveRange(r, file);
        // Holds back the body after the head has arrived, so the counters can be read before any
        // new byte is added.
        reply.stall = 400ms;
        return reply;
    });
    writable.write("f.bin", file.substr(0, 1000));
    loader->downloadAsync(peer.url("/f.bin"), w("f.bin"));
    // The loader still owns the task, so the pointer is good only until the download ends; it is
    // not used after runToEnd().
    WiseDownload* task = loader->downTask.get();
    while (!task->isStart()) std::this_thread::sleep_for(1ms);
    // The bytes already on disk count as downloaded, and they are added to the 4,000 the reply
    // announces to give the total.
    EXPECT_EQ(task->downloadByte(), 1000);
    EXPECT_EQ(task->totalByte(), 4000 + 1000);
    world.step(1.0 / 30);
    // 1000 of 5000 is 20 percent, reported by a single step of the world.
    EXPECT_EQ(events.ints("onDownLoadProcess"), std::vector<int>{20});
    EXPECT_EQ(runToEnd(), "onDownLoadSucess(" + w("f.bin") + ")");
    EXPECT_EQ(read(w("f.bin")), file);
    EXPECT_EQ(peer.requests().at(0).header("Range"), "bytes=1000-");
}

TEST_F(DownLoaderTest, RangeIgnoredRestartsFromZero) {
    const std::string file = noise(7000, 4);
    RawHttpPeer peer([&](const RawHttpPeer::Request&) { return RawHttpPeer::make(200, file); });
    // These 11 bytes make the first request ask for a range. The 200 reply holds the whole file,
    // so appending it would leave the stale bytes in front.
    writable.write("f.bin", "stale bytes");
    EXPECT_EQ(download(peer.url("/f.bin"), w("f.bin")), "onDownLoadSucess(" + w("f.bin") + ")");
    EXPECT_EQ(read(w("f.bin")), file);
    EXPECT_TRUE(log.contains("it can not support  resume from break point"));
    // The first reply is given up and a second request is made without a range, which is why the
    // peer sees two.
    ASSERT_EQ(peer.requests().size(), 2u);
    EXPECT_FALSE(peer.requests()[1].header("Range"));
}

TEST_F(DownLoaderTest, LengthAndRangeProblems) {
    RawHttpPeer peer([](const RawHttpPeer::Request& r) {
        if (r.target == "/none") {
            RawHttpPeer::Reply reply;
            // Leaves out Content-Length, so the size of the body is unknown and is logged as -1.
            reply.head = "HTTP/1.1 200 OK";
            reply.body = "body without length";
            return reply;
        }
        if (r.target == "/zero") return RawHttpPeer::make(200, "");
        if (r.target == "/416") return RawHttpPeer::make(416, "", {"Content-Range: bytes 0-1/*"});
        auto reply = RawHttpPeer::make(200, "");
        // Replaces the head so that it promises 1,000 bytes while the body holds 400 and the
        // connection closes.
        reply.head = "HTTP/1.1 200 OK\r\nContent-Length: 1000";
        reply.body = std::string(400, 'x');  // closes early
        return reply;
    });
    // The event carries the HTTP status, so an unusable reply is reported as an error with 200.
    EXPECT_EQ(download(peer.url("/none"), w("n.bin")), "onDownLoadError(200)");
    EXPECT_TRUE(log.contains("errorMsg:request data the length==-1"));
    EXPECT_EQ(download(peer.url("/zero"), w("z.bin")), "onDownLoadError(200)");
    EXPECT_TRUE(log.contains("errorMsg:request data the length==0"));
    EXPECT_EQ(download(peer.url("/short"), w("s.bin")), "onDownLoadError(200)");
    EXPECT_TRUE(log.contains("errorMsg:download data the length==1000"));
    EXPECT_EQ(read(w("s.bin")), std::string(400, 'x'));  // kept for the resume
    // A 416 that names no complete size: the partial file goes, and a fresh start's 416 fails.
    writable.write("q.bin", "partial");
    EXPECT_EQ(download(peer.url("/416"), w("q.bin")), "onDownLoadError(416)");
    EXPECT_TRUE(log.contains("httq请求错误，retcode== RequestedRangeNotSatisfiable"));
    // The restart had already created the target anew when its own 416 arrived, so an empty file
    // is left.
    EXPECT_EQ(fs::file_size(w("q.bin")), 0u);
}

TEST_F(DownLoaderTest, RedirectsTrimmedResolvedAndBounded) {
    RawHttpPeer peer([](const RawHttpPeer::Request& r) {
        // The spaces around the target must be trimmed before the URL is resolved against the
        // current one.
        if (r.target == "/start") return RawHttpPeer::make(302, "", {"Location:    /x  "});
        if (r.target == "/x") return RawHttpPeer::make(200, "moved here");
        // A relative target: "loop" resolved against /loop is /loop again, so the chain ends only
        // at the redirect limit.
        if (r.target == "/loop") return RawHttpPeer::make(302, "", {"Location: loop"});
        if (r.target == "/ftp") return RawHttpPeer::make(302, "", {"Location: ftp://127.0.0.1/x"});
        return RawHttpPeer::make(301, "", {"Location: /x"});
    });
    EXPECT_EQ(download(peer.url("/start"), w("r.bin")), "onDownLoadSucess(" + w("r.bin") + ")");
    EXPECT_EQ(read(w("r.bin")), "moved here");
    EXPECT_EQ(peer.requests().at(1).target, "/x");

    EXPECT_EQ(download(peer.url("/loop"), w("l.bin")), "onDownLoadError(302)");
    EXPECT_TRUE(log.contains("errorMsg:down Exception message is:more than 5 redirects"));
    // The refused target is never contacted, so the status is still that of the redirect reply.
    EXPECT_EQ(download(peer.url("/ftp"), w("l.bin")), "onDownLoadError(302)");
    EXPECT_TRUE(log.contains("redirect refused from"));
    // Only 302 is followed.
    EXPECT_EQ(download(peer.url("/moved"), w("l.bin")), "onDownLoadError(301)");
    EXPECT_TRUE(log.contains("httq请求错误，retcode== Moved"));
}

TEST_F(DownLoaderTest, RefusedBeforeAnyRequest) {
    RawHttpPeer peer([](const RawHttpPeer::Request&) { return RawHttpPeer::make(200, "x"); });
    // Both this path and the one with ".." below lead out of the writable folder. They are turned
    // down before a connection is made, hence status 0.
    EXPECT_EQ(download(peer.url("/x"), outside / "x.bin"), "onDownLoadError(0)");
    EXPECT_EQ(download(peer.url("/x"), w("../escape.bin")), "onDownLoadError(0)");
    EXPECT_TRUE(log.contains("Access to the path"));
    engine::web::allowPlainHttp(false);
    // The path is acceptable this time, which leaves the scheme as the reason for the refusal.
    EXPECT_EQ(download(peer.url("/x"), w("x.bin")), "onDownLoadError(0)");
    EXPECT_TRUE(log.contains("only https URLs are fetched"));
    // Covers all three downloads above: none of them reached the peer.
    EXPECT_TRUE(peer.requests().empty());
    EXPECT_FALSE(exists(outside / "x.bin"));
}

TEST_F(DownLoaderTest, BusyTimeoutStatusesAndSizeCap) {
    RawHttpPeer peer([](const RawHttpPeer::Request& r) {
        if (r.target == "/408") return RawHttpPeer::make(408, "");
        if (r.target == "/big") return RawHttpPeer::make(200, std::string(100000, 'b'));
        auto reply = RawHttpPeer::make(200, std::string(100, 's'));
        reply.stall = 1500ms;
        return reply;
    });
    // Shorter than the 1,500 ms stall, so the transfer times out after the head has arrived; that
    // is why the event below carries 200.
    WiseDownload::options().timeoutMs = 300;
    loader->downloadAsync(peer.url("/stall"), w("s.bin"));
    // A second download during a running one is dropped with a log line, neither queued nor put in
    // its place. The final event therefore belongs to the first, and other.bin never appears.
    loader->downloadAsync(peer.url("/408"), w("other.bin"));
    EXPECT_TRUE(log.contains("there is a download task; please try again later"));
    EXPECT_EQ(runToEnd(), "onDownLoadError(200)");
    EXPECT_TRUE(log.contains("errorMsg:down Exception message is:no data received"));
    EXPECT_FALSE(exists(w("other.bin")));
    // Put back so that the short limit does not apply to the downloads below.
    WiseDownload::options().timeoutMs = 10000;

    EXPECT_EQ(download(peer.url("/408"), w("t.bin")), "onDownLoadError(408)");
    EXPECT_TRUE(log.contains("请求超时了，请检查网络状况"));

    // Half the size of the 100,000-byte reply. Going over the cap is an error, and no partial file
    // remains.
    WiseDownload::options().maxDownloadBytes = 50000;
    EXPECT_EQ(download(peer.url("/big"), w("b.bin")), "onDownLoadError(200)");
    EXPECT_TRUE(log.contains("larger than 50000 bytes"));
    EXPECT_FALSE(exists(w("b.bin")));
}

// The peer cuts each transfer at a random offset; each failure is followed by a new download,
// which resumes, until the file is whole.
TEST_F(DownLoaderTest, CutsAtRandomOffsetsResumeToTheSameFile) {
    const std::string file = noise(200000, 5);
    // A new seed for each run, printed and traced so that a failing sequence of cuts can be
    // repeated by putting it here.
    const unsigned seed = std::random_device{}();
    std::cout << "cut seed " << seed << "\n";
    SCOPED_TRACE("cut seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::mutex mu;
    RawHttpPeer peer([&](const RawHttpPeer::Request& r) {
        auto reply = serveRange(r, file);
        // The handler runs on the peer's side, and the generator must not be used by two calls at
        // once.
        std::lock_guard lock(mu);
        // At most 60,000 of 200,000 bytes pass in one transfer, so at least four are needed and
        // the resume path is sure to run.
        reply.closeAt = std::uniform_int_distribution<std::size_t>(0, 60000)(rng);
        return reply;
    });
    // The loop asks for the file's size before the first download, and file_size throws when there
    // is no file.
    writable.write("cut.bin", "");
    int attempts = 0;
    for (; attempts < 100; ++attempts) {
        // Read before the download, because the download changes it. A file with content is
        // resumed and fails with 206; an empty one starts afresh and fails with 200.
        const bool resuming = fs::file_size(w("cut.bin")) > 0;
        std::string end = download(peer.url("/cut.bin"), w("cut.bin"));
        // rfind with position 0 looks only at the start, so this tests for a prefix.
        if (end.rfind("onDownLoadSucess", 0) == 0) break;
        ASSERT_EQ(end, std::string("onDownLoadError(") + (resuming ? "206" : "200") + ")");
    }
    EXPECT_LT(attempts, 100);
    outside.write("whole.bin", file);
    EXPECT_EQ(Patches::MD5Code::GetMD5HashFromFile(w("cut.bin")),
              Patches::MD5Code::GetMD5HashFromFile(outside / "whole.bin"));
}

TEST_F(DownLoaderTest, DestroyingTheComponentAbortsItsTask) {
    RawHttpPeer peer([](const RawHttpPeer::Request&) {
        auto reply = RawHttpPeer::make(200, "late");
        reply.stall = 5s;
        return reply;
    });
    loader->downloadAsync(peer.url("/slow"), w("slow.bin"));
    while (!loader->downTask->isStart()) std::this_thread::sleep_for(1ms);
    auto start = std::chrono::steady_clock::now();
    engine::destroyNow(host);
    // The reply stalls for 5 seconds, so finishing in under 3 shows that destruction did not wait
    // for the peer.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    // Gives an event that was still queued the chance to appear; neither success nor error may be
    // raised for a destroyed component.
    world.step(1.0 / 30);
    EXPECT_EQ(events.except("onDownLoadProcess"), std::vector<std::string>{});
}

// The client joins the workers of dropped tasks before it exits; after that none holds its target.
TEST_F(DownLoaderTest, JoiningAbandonedTasksWaitsForTheirWorkers) {
    std::atomic<int> requests{0};
    RawHttpPeer peer([&](const RawHttpPeer::Request&) {
        auto reply = RawHttpPeer::make(200, "late");
        // Only the first request stalls, so the second task can finish quickly with the same URL.
        if (requests++ == 0) reply.stall = 5s;
        return reply;
    });
    auto task = std::make_unique<WiseDownload>(peer.url("/slow"), w("slow.bin"));
    while (!task->isStart()) std::this_thread::sleep_for(1ms);
    // Drops the task while its worker is still inside the request.
    task.reset();
    // Must come before the next task: both write slow.bin, and a worker left over from the first
    // could still have it open.
    WiseDownload::joinAbandoned();
    WiseDownload again(peer.url("/slow"), w("slow.bin"));
    again.join();
    EXPECT_FALSE(again.isError()) << again.errorMsg();
    EXPECT_EQ(read(w("slow.bin")), "late");
}

TEST_F(DownLoaderTest, MemoryModeAndRoutine) {
    RawHttpPeer peer([](const RawHttpPeer::Request&) { return RawHttpPeer::make(200, "in memory"); });
    // Without a save path the body is kept in memory; join() comes first so that bytes() is read
    // from a finished download.
    WiseDownload mem(peer.url("/m"));
    mem.join();
    EXPECT_FALSE(mem.isError());
    auto bytes = mem.bytes();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "in memory");

    // The routine takes its URL and path from these fields, not from arguments, so they must be
    // set before it is created.
    loader->url = peer.url("/m");
    loader->savePath = w("routine.bin");
    loader->startRoutine(loader->createDownLoadRoutine());
    EXPECT_EQ(runToEnd(), "onDownLoadSucess(" + w("routine.bin") + ")");
    EXPECT_TRUE(log.contains("createDownLoadRoutine url = " + peer.url("/m")));
    EXPECT_FALSE(loader->downTask);
}

TEST(HttpWebRequestExtension, RawHeadersGoToTypedFieldsOrTheList) {
    using Patches::HttpWebRequestExtension;
    EXPECT_EQ(HttpWebRequestExtension::HeaderProperties().at("if-modified-since"), "IfModifiedSince");
    EXPECT_EQ(HttpWebRequestExtension::HeaderProperties().size(), 14u);
    RawHttpPeer peer([](const RawHttpPeer::Request&) { return RawHttpPeer::make(200, ""); });
    engine::web::BlockingRequest req(peer.url("/h"));
    HttpWebRequestExtension::SetRawHeader(req, "user-agent", "patcher/1");
    HttpWebRequestExtension::SetRawHeader(req, "If-Modified-Since", "Tue, 15 Nov 1994 08:12:31 GMT");
    // The text is parsed into a flag, and the request then goes out with "Connection: close", as
    // checked at the end.
    HttpWebRequestExtension::SetRawHeader(req, "Keep-Alive", "False");
    // No typed field has this name, so it is added to the plain header list and sent unchanged.
    HttpWebRequestExtension::SetRawHeader(req, "X-Patch", "7");
    // A value that does not parse throws when it is set, and the request can still be performed
    // afterwards.
    EXPECT_THROW(HttpWebRequestExtension::SetRawHeader(req, "Date", "yesterday"), engine::FormatError);
    EXPECT_THROW(HttpWebRequestExtension::SetRawHeader(req, "Content-Length", "12a"), engine::FormatError);
    EXPECT_FALSE(req.fields().keepAlive);
    req.perform({}, {});
    auto seen = peer.requests().at(0);
    EXPECT_EQ(seen.header("User-Agent"), "patcher/1");
    EXPECT_EQ(seen.header("If-Modified-Since"), "Tue, 15 Nov 1994 08:12:31 GMT");
    EXPECT_EQ(seen.header("X-Patch"), "7");
    EXPECT_EQ(seen.header("Connection"), "close");
}

}  // namespace
