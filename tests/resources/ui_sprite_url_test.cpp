// Pictures downloaded into images: content-type rules, refusals and failures, over a real HTTP
// server on loopback.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>

#include "platform/ui/image.h"
#include "resource_fixture.h"
#include "resources/ui_resource.h"
#include "support/http_test_server.h"

namespace {

using engine::ui::Image;

// Builds the signature, an IHDR length and tag, both sizes, then nine zero bytes where the rest of
// IHDR and its checksum would go: 8 + 4 + 4 + 4 + 4 + 9 = 33 bytes. There is no pixel data, so a
// test that expects a sprite from it relies on nothing past the width and height being checked.
std::string png(uint32_t w, uint32_t h) {
    // PNG stores its numbers with the highest byte first, so 64 becomes 00 00 00 40.
    auto be = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    return std::string("\x89PNG\r\n\x1a\n", 8) + be(13) + "IHDR" + be(w) + be(h) + std::string(9, '\0');
}
std::string jpeg() {
    // The explicit length is needed because the literal contains zero bytes; without it the string
    // would end after the fourth byte. The frame header gives a height of 16 and a width of 32.
    return std::string("\xFF\xD8\xFF\xC0\x00\x11\x08\x00\x10\x00\x20", 11) + std::string(12, '\x01') +
           std::string("\xFF\xD9", 2);
}

class UISpriteUrlTest : public ResourceFixture {
protected:
    UISpriteUrlTest() {
        ui = loader<UIResource>();
        image = engine::GameObject::create("icon")->addComponent<Image>();
    }
    std::string url(const std::string& path) const { return http.url(path); }
    // Serves body under path with the given header ("" for none); before http.start().
    void serve(const std::string& path, const std::string& header, const std::string& contentType, std::string body) {
        // The captures are copies, because the handler runs long after serve has returned and its
        // reference parameters are gone.
        http.server().Get(path, [=](const httplib::Request&, httplib::Response& rs) {
            if (!header.empty()) rs.set_header(header, contentType);
            // The body is assigned directly because set_content would add a Content-Type of its
            // own and spoil the case that has none.
            rs.body = body;
        });
    }
    // Steps frames by hand until the routine ends, with a pause in each round so the transfer gets
    // real time; it gives up after 1000 rounds, at least two seconds. A failed ASSERT here leaves
    // only this helper, and the calling test goes on.
    void download(const std::string& u, Image* into) {
        auto h = ui->startRoutine(ui->loadSpriteFromUrl(u, into));
        for (int i = 0; i < 1000 && !h.done(); ++i) {
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(h.done());
    }

    testsupport::HttpTestServer http;
    UIResource* ui = nullptr;
    Image* image = nullptr;
};

// Taken together, the cases show that the part before the slash is compared with its case and the
// part after it without: image/PNG passes, Image/png does not.
TEST_F(UISpriteUrlTest, ContentTypeRules) {
    struct Case {
        const char* header;
        const char* type;
        std::string body;
        bool set;
    } cases[] = {
        {"Content-Type", "image/png", png(64, 32), true},
        {"Content-Type", "image/PNG", png(64, 32), true},
        {"content-type", "image/jpeg", jpeg(), true},  // the header name in any case
        {"Content-Type", "image/jpg", jpeg(), false},
        {"Content-Type", "Image/png", png(64, 32), false},
        {"Content-Type", "application/octet-stream", png(64, 32), false},
        {"Content-Type", "png", png(64, 32), true},  // no "/": passes
        {"", "", png(64, 32), false},                // no content type at all
        {"Content-Type", "image/png", "<html>not a picture</html>", false},
    };
    int n = 0;
    // The path is the index of the case, so both loops must walk the table in the same order, each
    // counting from 0.
    for (const auto& c : cases) serve("/p" + std::to_string(n++), c.header, c.type, c.body);
    http.start();
    n = 0;
    for (const auto& c : cases) {
        std::string path = "/p" + std::to_string(n++);
        // A new image for each case, so a sprite set by an earlier case can't pass for a success.
        Image* into = engine::GameObject::create("img")->addComponent<Image>();
        download(url(path), into);
        EXPECT_EQ(into->sprite() != nullptr, c.set) << c.type << " " << c.body.size();
        // Only the PNG bodies are 64 by 32; the JPEG body has another size and is left out by its
        // first byte.
        if (into->sprite() && c.body[0] == '\x89') {
            EXPECT_EQ(into->sprite()->rect(), (engine::Rect{0, 0, 64, 32}));
            EXPECT_EQ(into->sprite()->pivot(), glm::vec2(0, 0));
        }
    }
    // The log is not cleared between cases, so this covers them all: a refused type, and even a
    // body that is no picture, leaves the sprite unset without this line.
    EXPECT_FALSE(log.contains("dowload icon error:"));
}

TEST_F(UISpriteUrlTest, OnlyHttpAndHttpsAreFetchedAndPicturesAreCapped) {
    // The header is a good one and the body is 33 bytes over the cap, so size alone can be the
    // reason for the refusal.
    serve("/huge", "Content-Type", "image/png", png(8, 8) + std::string(UIResource::kMaxPictureBytes, '\0'));
    http.start();
    // The last entry has no scheme at all and must get the same refusal as a wrong one.
    for (const char* u : {"file:///etc/passwd", "ftp://127.0.0.1/x.png", "gopher://x", "127.0.0.1/x.png"}) {
        // Without this, the message of the previous address would satisfy the check for the next
        // one.
        log.clear();
        download(u, image);
        EXPECT_TRUE(log.contains("dowload icon error:only http and https are fetched")) << u;
    }
    log.clear();
    download(url("/huge"), image);
    EXPECT_EQ(image->sprite(), nullptr);
    EXPECT_TRUE(log.contains("dowload icon error:"));
}

TEST_F(UISpriteUrlTest, FailuresAndChecks) {
    serve("/ok", "Content-Type", "image/png", png(4, 4));
    http.start();
    // No handler was registered for this path, so the server answers by itself with the status
    // line checked below.
    download(url("/none"), image);  // 404
    EXPECT_TRUE(log.contains("dowload icon error:HTTP/1.1 404"));
    EXPECT_EQ(image->sprite(), nullptr);

    engine::GameObject* holder = engine::GameObject::create("late");
    Image* late = holder->addComponent<Image>();
    // Started by hand and not through download(), because the image has to be destroyed between
    // the start and the first stepped frame.
    auto h = ui->startRoutine(ui->loadSpriteFromUrl(url("/ok"), late));
    engine::destroyNow(holder);  // gone before the picture arrives: left alone
    for (int i = 0; i < 1000 && !h.done(); ++i) {
        frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The routine was started on ui, not on the destroyed object, so it must still run to its end.
    EXPECT_TRUE(h.done());

    // Neither call may start a download: each logs its own line and leaves the image as it was.
    ui->setSpriteFromUrl("", image);
    ui->setSpriteFromUrl(url("/ok"), nullptr);
    EXPECT_TRUE(log.contains("setSpriteFormUrl url is null"));
    EXPECT_TRUE(log.contains("setSpriteFormUrl image is null"));
    ui->setSpriteFromUrl(url("/ok"), image);
    // No routine handle is at hand here, so the sprite itself is polled. It was still null after
    // the 404, so a sprite now can only come from the last call.
    for (int i = 0; i < 1000 && !image->sprite(); ++i) {
        frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_NE(image->sprite(), nullptr);
}

TEST_F(UISpriteUrlTest, DownloadsRunAFewAtATimeAndTheRestWait) {
    // Shared pointers, because the handler belongs to the server, a fixture member that outlives
    // the locals of this test.
    auto now = std::make_shared<std::atomic<int>>(0);
    auto most = std::make_shared<std::atomic<int>>(0);
    http.server().Get("/slow", [now, most](const httplib::Request&, httplib::Response& rs) {
        int n = ++*now;
        // Raises the maximum without a lock. A failed exchange reloads m, so a thread with 3 that
        // loses to one with 4 sees 3 > 4 fail and stops without lowering it.
        for (int m = *most; n > m && !most->compare_exchange_weak(m, n);) {}
        // Holding each request for 40 ms makes the downloads overlap, so a missing limit would
        // show in the maximum.
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        // Counted down before the reply is filled in, so a download started on receipt of this
        // reply is never counted together with it.
        --*now;
        rs.set_content(png(4, 4), "image/png");
    });
    http.start();
    // The second round lowers the limit on the same object. Twelve pictures at two a time need six
    // turns of 40 ms, well within the wait below.
    for (size_t pool : {size_t{4}, size_t{2}}) {
        ui->maxPictureDownloads = pool;
        *most = 0;
        std::vector<Image*> images;
        for (int i = 0; i < 12; ++i) {
            images.push_back(engine::GameObject::create("img")->addComponent<Image>());
            ui->setSpriteFromUrl(url("/slow"), images.back());
        }
        auto allSet = [&] {
            return std::all_of(images.begin(), images.end(), [](Image* i) { return i->sprite() != nullptr; });
        };
        for (int i = 0; i < 3000 && !allSet(); ++i) {
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(allSet()) << pool;
        // Only an upper bound: the test doesn't demand that the limit is reached.
        EXPECT_LE(*most, static_cast<int>(pool));
    }
}

// Two pictures of 900 bytes each fit under the cap of 1000 alone but not together: after 800 bytes
// of each, 1600 would be held.
TEST_F(UISpriteUrlTest, BytesHeldTogetherAreCapped) {
    auto release = std::make_shared<std::atomic<bool>>(false);
    std::string head = png(4, 4) + std::string(800 - png(4, 4).size(), '\0');
    http.server().Get("/held", [release, head](const httplib::Request&, httplib::Response& rs) {
        // The provider is called again with the offset reached so far: 800 bytes at offset 0, then
        // 100 at offset 800, which makes up the announced 900.
        rs.set_content_provider(900, "image/png", [release, head](size_t offset, size_t, httplib::DataSink& sink) {
            if (offset == 0) return sink.write(head.data(), head.size());
            // The wait is bounded, so a failing test can't leave a server thread stuck for good.
            for (int i = 0; i < 5000 && !*release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return sink.write(std::string(100, '\0').data(), 100);
        });
    });
    serve("/big", "Content-Type", "image/png", png(4, 4) + std::string(1200, '\0'));
    http.start();
    ui->maxPictureBytesHeld = 1000;

    Image* first = image;
    Image* second = engine::GameObject::create("second")->addComponent<Image>();
    ui->setSpriteFromUrl(url("/held"), first);
    ui->setSpriteFromUrl(url("/held"), second);
    // The refusal must be seen before release is set; otherwise the first picture could finish and
    // give its bytes back before the second one counts.
    for (int i = 0; i < 3000 && !log.contains("past 1000 bytes"); ++i) {
        frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    *release = true;
    // Exactly one line: one of the two is refused, not both.
    EXPECT_EQ(log.count("dowload icon error:pictures held past 1000 bytes"), 1u);
    for (int i = 0; i < 3000 && !first->sprite(); ++i) {
        frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_NE(first->sprite(), nullptr);  // the older one goes on
    EXPECT_EQ(second->sprite(), nullptr);

    // One picture alone past the cap fails as its bytes arrive.
    log.clear();
    // 33 + 1200 bytes are past the cap with nothing else held, and the message names the response
    // body instead of the pictures held.
    download(url("/big"), second);
    EXPECT_EQ(second->sprite(), nullptr);
    EXPECT_TRUE(log.contains("dowload icon error:Response body exceeds 1000 bytes"));
}

}  // namespace
