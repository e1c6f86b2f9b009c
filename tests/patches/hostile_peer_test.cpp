// Downloads against peers that lie, change, dribble or overflow, and a disk that fills up.
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include <dirent.h>
#include <gtest/gtest.h>

#include "download_fixture.h"
#include "patches/down_loader.h"
#include "support/file_size_limit.h"
#include "support/raw_http_peer.h"

namespace fs = std::filesystem;
using Patches::DownLoader;
using Patches::WiseDownload;
using testsupport::RawHttpPeer;
using Verdict = WiseDownload::Verdict;
using namespace std::chrono_literals;

namespace {

std::string resource(std::size_t n, char seed) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(seed + i * 7 % 251);
    return s;
}

std::string rangeHeader(std::size_t first, std::size_t last, std::size_t complete) {
    return "Content-Range: bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" +
           std::to_string(complete);
}

int openDescriptors() {
    int n = 0;
    if (DIR* d = ::opendir("/proc/self/fd")) {
        while (::readdir(d)) ++n;
        ::closedir(d);
    }
    return n;
}

class HostilePeerTest : public DownloadFixture {
protected:
    HostilePeerTest() { engine::web::allowPlainHttp(true); }

    std::string success(const std::string& rel) { return "onDownLoadSucess(" + w(rel) + ")"; }
};

// Each peer answers the resume of a 1000-byte partial file with something that does not
// continue it; the task starts again from zero and ends with the resource whole.
TEST_F(HostilePeerTest, RepliesThatDoNotContinueThePartialFileStartAgain) {
    const std::string file = resource(5000, 'a');
    struct Case {
        const char* name;
        std::function<RawHttpPeer::Reply(const std::string& body)> resumeReply;
    };
    const Case cases[] = {
        {"206 from zero", [](const std::string& f) { return RawHttpPeer::make(206, f, {rangeHeader(0, 4999, 5000)}); }},
        {"206 short of the end",
         [](const std::string& f) {
             return RawHttpPeer::make(206, f.substr(1000, 2000), {rangeHeader(1000, 2999, 5000)});
         }},
        {"206 of unknown size",
         [](const std::string& f) {
             return RawHttpPeer::make(206, f.substr(1000), {"Content-Range: bytes 1000-4999/*"});
         }},
        {"206 length disagrees",
         [](const std::string& f) { return RawHttpPeer::make(206, f.substr(1500), {rangeHeader(1000, 4999, 5000)}); }},
        {"200 with a range",
         [](const std::string& f) { return RawHttpPeer::make(200, f, {rangeHeader(1000, 4999, 5000)}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawHttpPeer peer([&](const RawHttpPeer::Request& r) {
            return r.header("Range") ? c.resumeReply(file) : RawHttpPeer::make(200, file);
        });
        writable.write("p.bin", std::string(1000, 'z'));
        EXPECT_EQ(download(peer.url("/p.bin"), w("p.bin")), success("p.bin"));
        EXPECT_EQ(read(w("p.bin")), file);
        ASSERT_EQ(peer.requests().size(), 2u);
        EXPECT_EQ(peer.requests()[0].header("Range"), "bytes=1000-");
        EXPECT_FALSE(peer.requests()[1].header("Range"));
    }
}

// A peer that honours If-Range as a server does: the partial file was begun from "v1", the
// resource is "v2" now, so the resume gets it whole instead of a splice of both.
TEST_F(HostilePeerTest, ChangedResourceIsFetchedWholeOnResume) {
    const std::string v1 = resource(6000, 'a'), v2 = resource(6000, 'q');
    std::mutex mu;
    std::string current = v1, etag = "\"v1\"";
    std::size_t cut = 2500;
    RawHttpPeer peer([&](const RawHttpPeer::Request& r) {
        std::lock_guard lock(mu);
        auto range = r.header("Range");
        const bool matches = !r.header("If-Range") || *r.header("If-Range") == etag;
        RawHttpPeer::Reply reply;
        if (range && matches) {
            std::size_t from = std::stoul(range->substr(6));
            reply = RawHttpPeer::make(206, current.substr(from),
                                      {rangeHeader(from, current.size() - 1, current.size()), "ETag: " + etag});
        } else {
            reply = RawHttpPeer::make(200, current, {"ETag: " + etag});
        }
        if (cut) reply.closeAt = cut;
        cut = 0;
        return reply;
    });
    EXPECT_EQ(download(peer.url("/v"), w("v.bin")), "onDownLoadError(200)");
    EXPECT_EQ(fs::file_size(w("v.bin")), 2500u);
    {
        std::lock_guard lock(mu);
        current = v2;
        etag = "\"v2\"";
    }
    EXPECT_EQ(download(peer.url("/v"), w("v.bin")), success("v.bin"));
    EXPECT_EQ(read(w("v.bin")), v2);
    ASSERT_GE(peer.requests().size(), 2u);
    EXPECT_EQ(peer.requests()[1].header("If-Range"), "\"v1\"");
    EXPECT_EQ(peer.requests()[1].header("Range"), "bytes=2500-");
}

// A second download to a target being written fails at once, from the component or a task
// of its own; the first one's file is whole.
TEST_F(HostilePeerTest, TwoDownloadsToOneTarget) {
    const std::string file = resource(20000, 'c');
    RawHttpPeer peer([&](const RawHttpPeer::Request&) {
        auto reply = RawHttpPeer::make(200, file);
        reply.stall = 500ms;
        return reply;
    });
    loader->downloadAsync(peer.url("/t"), w("t.bin"));
    while (!loader->downTask->isStart()) std::this_thread::sleep_for(1ms);
    WiseDownload second(peer.url("/t"), w("t.bin"));
    auto start = std::chrono::steady_clock::now();
    second.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 400ms);
    EXPECT_TRUE(second.isError());
    EXPECT_EQ(second.errorMsg(), "down Exception message is:another download is writing " + w("t.bin"));
    EXPECT_EQ(runToEnd(), success("t.bin"));
    EXPECT_EQ(read(w("t.bin")), file);
    EXPECT_EQ(peer.requests().size(), 1u);
}

// The head has a deadline however the peer spaces its lines; the body has a per-read time-out
// that each piece resets, and a floor on its speed.
TEST_F(HostilePeerTest, DribblingHeadAndBody) {
    WiseDownload::options().timeoutMs = 600;
    WiseDownload::options().minBytesPerSecond = 100;
    RawHttpPeer peer([](const RawHttpPeer::Request& r) {
        if (r.target == "/head") {
            std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 10";
            for (int i = 0; i < 40; ++i) head += "\r\nX-Line-" + std::to_string(i) + ": slow";
            RawHttpPeer::Reply reply = RawHttpPeer::make(200, "0123456789");
            reply.head = head;
            reply.headLineGap = 100ms;
            return reply;
        }
        RawHttpPeer::Reply reply = RawHttpPeer::make(200, std::string(r.target == "/crawl" ? 40 : 1400, 'b'));
        reply.bodyChunk = r.target == "/crawl" ? 1 : 200;
        reply.bodyGap = 250ms;
        return reply;
    });
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(download(peer.url("/head"), w("h.bin")), "onDownLoadError(0)");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms);  // the whole head takes 4 s
    EXPECT_TRUE(log.contains("no response within 600 ms"));

    // 7 pieces, 1.75 s in all: each gap is under the time-out and the rate above the floor.
    EXPECT_EQ(download(peer.url("/steady"), w("s.bin")), success("s.bin"));
    EXPECT_EQ(read(w("s.bin")), std::string(1400, 'b'));

    // 4 bytes a second, under the floor.
    EXPECT_EQ(download(peer.url("/crawl"), w("c.bin")), "onDownLoadError(200)");
    EXPECT_TRUE(log.contains("the body came slower than 100 bytes/s"));
}

// A length past the cap fails on the head, before any body byte, and keeps the partial file.
TEST_F(HostilePeerTest, HugeContentLengthFailsBeforeTheBody) {
    RawHttpPeer peer([](const RawHttpPeer::Request& r) {
        RawHttpPeer::Reply reply;
        // On the resume, the length plus the partial file's 1000 bytes passes int64.
        reply.head = std::string(r.header("Range") ? "HTTP/1.1 206 X\r\nContent-Range: bytes 1000-9223372036854775806/*"
                                                   : "HTTP/1.1 200 X") +
                     "\r\nContent-Length: 9223372036854775307";
        reply.body = std::string(50000, 'h');
        return reply;
    });
    EXPECT_EQ(download(peer.url("/fresh"), w("f.bin")), "onDownLoadError(200)");
    EXPECT_TRUE(log.contains("errorMsg:down Exception message is:the download is larger than 1073741824 bytes"));
    EXPECT_FALSE(exists(w("f.bin")));

    writable.write("r.bin", std::string(1000, 'r'));
    WiseDownload::options().maxDownloadBytes = INT64_MAX;  // only the arithmetic stands in the way
    EXPECT_EQ(download(peer.url("/resume"), w("r.bin")), "onDownLoadError(206)");
    EXPECT_TRUE(read(w("r.bin")) == std::string(1000, 'r'));
}

// A full disk fails every download with the write's text, and curl's handles and
// connections are released each time.
TEST_F(HostilePeerTest, FullDiskLeavesNoDescriptorBehind) {
    RawHttpPeer peer([](const RawHttpPeer::Request&) { return RawHttpPeer::make(200, std::string(100000, 'd')); });
    EXPECT_EQ(download(peer.url("/warm"), w("warm.bin")), success("warm.bin"));
    std::this_thread::sleep_for(200ms);  // the peer closes its end of the last connection
    const int before = openDescriptors();
    {
        testsupport::FileSizeLimit limit(4096);
        for (int i = 0; i < 20; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(download(peer.url("/d"), w("d" + std::to_string(i) + ".bin")), "onDownLoadError(200)");
        }
    }
    EXPECT_TRUE(log.contains("Could not write file"));
    for (int i = 0; i < 100 && openDescriptors() != before; ++i) std::this_thread::sleep_for(20ms);
    EXPECT_EQ(openDescriptors(), before);
}

// A 416 naming the partial file's size is the whole file: no second request.
TEST_F(HostilePeerTest, CompleteFileAnswered416OnceIsDone) {
    RawHttpPeer peer(
        [](const RawHttpPeer::Request&) { return RawHttpPeer::make(416, "", {"Content-Range: bytes */3000"}); });
    writable.write("c.bin", std::string(3000, 'c'));
    EXPECT_EQ(download(peer.url("/c"), w("c.bin")), success("c.bin"));
    EXPECT_EQ(peer.requests().size(), 1u);
    EXPECT_EQ(read(w("c.bin")), std::string(3000, 'c'));
}

TEST_F(HostilePeerTest, ScriptsCancelAndDestructionDoesNotWait) {
    RawHttpPeer peer([](const RawHttpPeer::Request&) {
        auto reply = RawHttpPeer::make(200, std::string(5000, 'x'));
        reply.stall = 5s;
        return reply;
    });
    loader->downloadAsync(peer.url("/slow"), w("slow.bin"));
    while (!loader->downTask->isStart()) std::this_thread::sleep_for(1ms);
    auto start = std::chrono::steady_clock::now();
    loader->abort();
    EXPECT_EQ(runToEnd(), "onDownLoadError(200)");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);

    RawHttpPeer other([](const RawHttpPeer::Request&) {
        auto reply = RawHttpPeer::make(200, std::string(5000, 'x'));
        reply.stall = 5s;
        return reply;
    });
    events.all.clear();
    loader->downloadAsync(other.url("/slow"), w("slow2.bin"));
    while (!loader->downTask->isStart()) std::this_thread::sleep_for(1ms);
    start = std::chrono::steady_clock::now();
    engine::destroyNow(host);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 100ms);
}

TEST(WiseDownloadClassify, Table) {
    using engine::web::ResponseHead;
    auto head = [](long status, std::vector<std::pair<std::string, std::string>> h) {
        ResponseHead r;
        r.status = status;
        r.headers = std::move(h);
        return r;
    };
    struct Case {
        const char* name;
        ResponseHead head;
        std::int64_t resumeFrom;
        Verdict verdict;
        std::int64_t total;
    };
    const std::int64_t cap = 1 << 20;
    const Case cases[] = {
        {"fresh", head(200, {{"Content-Length", "10"}}), 0, Verdict::Read, 10},
        {"no length", head(200, {}), 0, Verdict::EmptyLength, -1},
        {"empty", head(200, {{"Content-Length", "0"}}), 0, Verdict::EmptyLength, 0},
        {"resumed and complete", head(206, {{"Content-Length", "0"}}), 100, Verdict::Complete, 100},
        {"resumed, no length", head(206, {{"Content-Range", "bytes 100-199/200"}}), 100, Verdict::Restart, 99},
        {"resume", head(206, {{"Content-Length", "100"}, {"Content-Range", "bytes 100-199/200"}}), 100, Verdict::Read,
         200},
        {"range ignored", head(200, {{"Content-Length", "200"}}), 100, Verdict::Unresumable, 300},
        {"range from elsewhere", head(206, {{"Content-Length", "100"}, {"Content-Range", "bytes 50-149/200"}}), 100,
         Verdict::Restart, 200},
        {"over the cap", head(200, {{"Content-Length", std::to_string(cap + 1)}}), 0, Verdict::TooLarge, cap + 1},
        {"416 complete", head(416, {{"Content-Range", "bytes */100"}}), 100, Verdict::Complete, 100},
        {"416 other size", head(416, {{"Content-Range", "bytes */90"}}), 100, Verdict::Restart, 0},
        {"416 fresh", head(416, {}), 0, Verdict::HttpError, 0},
        {"302", head(302, {{"Location", "/x"}}), 0, Verdict::Redirect, 0},
        {"504", head(504, {}), 0, Verdict::TimedOut, 0},
        {"404", head(404, {}), 100, Verdict::HttpError, 0},
    };
    for (const auto& c : cases) {
        auto got = WiseDownload::classify(c.head, c.resumeFrom, c.resumeFrom, cap);
        EXPECT_EQ(got.verdict, c.verdict) << c.name;
        EXPECT_EQ(got.expectedTotal, c.total) << c.name;
    }
    // The length plus the offset passes int64: refused, not wrapped.
    auto huge = WiseDownload::classify(head(206, {{"Content-Length", "9223372036854775807"}}), 100, 100, INT64_MAX);
    EXPECT_EQ(huge.verdict, Verdict::TooLarge);
}

TEST(WebClients, OnePlainHttpSwitch) {
    engine::World world;
    EXPECT_FALSE(WiseDownload::mayFetch("http://127.0.0.1/p.zip"));  // off in a new world
    engine::web::allowPlainHttp(true);
    EXPECT_TRUE(WiseDownload::mayFetch("http://127.0.0.1/p.zip"));
    engine::web::allowPlainHttp(false);
    EXPECT_FALSE(WiseDownload::mayFetch("http://127.0.0.1/p.zip"));
}

}  // namespace
