// Pictures downloaded into images: content-type rules, refusals and failures, over a real HTTP
// server on loopback.
#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/ui/image.h"
#include "resource_fixture.h"
#include "resources/ui_resource.h"
#include "support/http_test_server.h"

namespace {

using engine::ui::Image;

std::string png(uint32_t w, uint32_t h) {
    auto be = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    return std::string("\x89PNG\r\n\x1a\n", 8) + be(13) + "IHDR" + be(w) + be(h) + std::string(9, '\0');
}
std::string jpeg() {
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
        http.server().Get(path, [=](const httplib::Request&, httplib::Response& rs) {
            if (!header.empty()) rs.set_header(header, contentType);
            rs.body = body;
        });
    }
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
        {"", "", png(64, 32), false},                 // no content type at all
        {"Content-Type", "image/png", "<html>not a picture</html>", false},
    };
    int n = 0;
    for (const auto& c : cases) serve("/p" + std::to_string(n++), c.header, c.type, c.body);
    http.start();
    n = 0;
    for (const auto& c : cases) {
        std::string path = "/p" + std::to_string(n++);
        Image* into = engine::GameObject::create("img")->addComponent<Image>();
        download(url(path), into);
        EXPECT_EQ(into->sprite() != nullptr, c.set) << c.type << " " << c.body.size();
        if (into->sprite() && c.body[0] == '\x89') {
            EXPECT_EQ(into->sprite()->rect(), (engine::Rect{0, 0, 64, 32}));
            EXPECT_EQ(into->sprite()->pivot(), glm::vec2(0, 0));
        }
    }
    EXPECT_FALSE(log.contains("dowload icon error:"));
}

TEST_F(UISpriteUrlTest, OnlyHttpAndHttpsAreFetchedAndPicturesAreCapped) {
    serve("/huge", "Content-Type", "image/png", png(8, 8) + std::string(UIResource::kMaxPictureBytes, '\0'));
    http.start();
    for (const char* u : {"file:///etc/passwd", "ftp://127.0.0.1/x.png", "gopher://x", "127.0.0.1/x.png"}) {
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
    download(url("/none"), image);  // 404
    EXPECT_TRUE(log.contains("dowload icon error:HTTP/1.1 404"));
    EXPECT_EQ(image->sprite(), nullptr);

    engine::GameObject* holder = engine::GameObject::create("late");
    Image* late = holder->addComponent<Image>();
    auto h = ui->startRoutine(ui->loadSpriteFromUrl(url("/ok"), late));
    engine::destroyNow(holder);  // gone before the picture arrives: left alone
    for (int i = 0; i < 1000 && !h.done(); ++i) {
        frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(h.done());

    ui->setSpriteFromUrl("", image);
    ui->setSpriteFromUrl(url("/ok"), nullptr);
    EXPECT_TRUE(log.contains("setSpriteFormUrl url is null"));
    EXPECT_TRUE(log.contains("setSpriteFormUrl image is null"));
    ui->setSpriteFromUrl(url("/ok"), image);
    for (int i = 0; i < 1000 && !image->sprite(); ++i) {
        frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_NE(image->sprite(), nullptr);
}

}  // namespace
