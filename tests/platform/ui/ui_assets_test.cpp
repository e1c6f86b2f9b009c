// Pictures, sprites and render assets as the stand-in reads them from packed archives.
#include <string>

#include <gtest/gtest.h>

#include "platform/assets/asset_bundle.h"
#include "platform/assets/render_assets.h"
#include "platform/engine/log.h"
#include "platform/ui/selectable.h"
#include "platform/ui/sprite.h"
#include "platform/ui/texture.h"
#include "support/temp_dir.h"

namespace {

using engine::Bytes;
using engine::ui::Sprite;
using engine::ui::Texture2D;

// Big-endian, as PNG stores its numbers: 300 gives the bytes 0, 0, 1, 44. The braces build a
// string of exactly four chars, zero bytes included.
std::string be32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }
// Signature and IHDR chunk only, 33 bytes in all, with no image data after it. The chunk type sits
// at offset 12, the width at 16 and the height at 20; the damaged cases below rely on these
// offsets. The checksum is left at zero, so a decoder that verified it would refuse this picture.
std::string png(uint32_t w, uint32_t h) {
    // The length is passed explicitly wherever a literal may hold zero bytes, because the plain
    // constructor stops at the first one.
    return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(w) + be32(h) +
           std::string("\x08\x06\x00\x00\x00", 5) + be32(0);
}
// Start of image, an APP0 segment, then a baseline frame header.
std::string jpeg(uint16_t w, uint16_t h) {
    // A JPEG segment length counts its own two bytes but not the marker: 16 here, plus 2 for the
    // marker, makes 18. The decoder has to step over this segment to reach the frame header.
    std::string app0 = std::string("\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 18);
    // The frame header stores the height before the width, the reverse of PNG. Its length of 17
    // covers the length field, one precision byte, four size bytes and the ten filler bytes.
    std::string sof = std::string("\xFF\xC0\x00\x11\x08", 5) + char(h >> 8) + char(h) + char(w >> 8) + char(w) +
                      std::string(10, '\x01');
    return std::string("\xFF\xD8", 2) + app0 + sof + std::string("\xFF\xD9", 2);
}
Bytes bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The damaged inputs each stop the header walk at another point. Cutting the PNG to 20 bytes keeps
// the width but loses the height, and cutting the JPEG to 12 ends inside its first segment. A
// segment length below 2 cannot even cover its own field, so a reader that trusted a zero would
// not move on properly. A width of 0x80000000 turns negative in a 32-bit int and could slip under
// a plain upper limit.
TEST(Texture2DTest, SizeComesFromThePictureHeaderAndAnythingElseIsRefused) {
    struct Case {
        const char* what;
        std::string data;
        int width, height;  // 0: refused
    } cases[] = {
        {"png", png(64, 32), 64, 32},
        {"jpeg", jpeg(300, 200), 300, 200},
        {"png cut before its size", png(64, 32).substr(0, 20), 0, 0},
        {"png without IHDR first", png(64, 32).replace(12, 4, "IDAT"), 0, 0},
        {"png of width 0", png(0, 32), 0, 0},
        {"png larger than the limit", png(Texture2D::kMaxSide + 1, 1), 0, 0},
        {"png with a width past int32", png(0x80000000u, 1), 0, 0},
        {"jpeg cut inside a segment", jpeg(300, 200).substr(0, 12), 0, 0},
        {"jpeg with a segment longer than the data", std::string("\xFF\xD8\xFF\xE0\xFF\xFF\x00", 7), 0, 0},
        {"jpeg with a zero segment length", std::string("\xFF\xD8\xFF\xE0\x00\x00\xFF\xC0", 8), 0, 0},
        {"jpeg scan before a frame", std::string("\xFF\xD8\xFF\xDA\x00\x02", 6), 0, 0},
        {"gif", "GIF89a\x01\x00\x01\x00", 0, 0},
        {"empty", "", 0, 0},
    };
    for (const auto& c : cases) {
        auto t = Texture2D::decode("t", bytes(c.data));
        if (c.width == 0) {
            EXPECT_EQ(t, nullptr) << c.what;
        } else {
            // A failed ASSERT leaves the whole test, so the cases after it are not run; the null
            // result must not be dereferenced below.
            ASSERT_NE(t, nullptr) << c.what;
            EXPECT_EQ(t->width(), c.width) << c.what;
            EXPECT_EQ(t->height(), c.height) << c.what;
        }
    }
}

class ArchiveAssetsTest : public ::testing::Test {
protected:
    // The decoders must be registered before an archive is read, as they turn its entries into
    // sprites and textures by suffix.
    ArchiveAssetsTest() { engine::ui::registerAssetDecoders(); }
    // Packs the entries into an archive on disk and opens it, so the tests go through the real
    // file reader. The file name is fixed, so a test that opened two archives would write both to
    // the same path.
    std::shared_ptr<engine::assets::AssetBundle> open(
        std::initializer_list<std::pair<std::string, std::string>> entries) {
        dir.archive("a.ab", entries);
        return engine::assets::AssetBundle::LoadFromFile(dir / "a.ab");
    }
    testsupport::TempDir dir;
    // Collects messages from the start of the test, so that refused entries can be counted.
    engine::Log::Capture log;
};

TEST_F(ArchiveAssetsTest, PicturesAndAtlasEntriesBecomeSprites) {
    auto ab = open({{"gold.png", png(40, 20)},
                    {"icon.jpg", jpeg(8, 8)},
                    {"btn.sprite", R"({"texture":{"name":"main_Alpha","width":512,"height":256},
                                       "rect":[10,20,30,40],"pivot":[0,1]})"},
                    {"bare.sprite", "{}"},
                    {"bad.png", "not a picture"},
                    {"bad.sprite", R"({"rect":[1,2]})"}});
    ASSERT_NE(ab, nullptr);
    auto gold = ab->LoadAsset<Sprite>("gold.png");
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->name(), "gold");
    EXPECT_EQ(gold->texture()->name(), "gold");
    // A sprite made from a plain picture covers all of it and takes the entry name without its
    // suffix.
    EXPECT_EQ(gold->rect(), (engine::Rect{0, 0, 40, 20}));
    EXPECT_NE(ab->LoadAsset<Sprite>("icon.jpg"), nullptr);

    auto btn = ab->LoadAsset<Sprite>("btn.sprite");
    ASSERT_NE(btn, nullptr);
    EXPECT_EQ(btn->name(), "btn");
    // An atlas entry names its texture itself, so sprite and texture names differ here.
    EXPECT_EQ(btn->texture()->name(), "main_Alpha");
    EXPECT_EQ(btn->texture()->width(), 512);
    EXPECT_EQ(btn->rect(), (engine::Rect{10, 20, 30, 40}));
    EXPECT_EQ(btn->pivot(), glm::vec2(0, 1));
    EXPECT_NE(ab->LoadAsset<Sprite>("bare.sprite"), nullptr);

    // Asked for without a type, so null means that the entry could not be decoded, not that it was
    // of another kind.
    EXPECT_EQ(ab->LoadAsset("bad.png"), nullptr);
    EXPECT_EQ(ab->LoadAsset("bad.sprite"), nullptr);
    EXPECT_EQ(log.count("not loaded"), 2u);
    // gold, icon, btn and bare; the two bad entries are left out and do not stop the others.
    EXPECT_EQ(ab->LoadAllAssets<Sprite>().size(), 4u);
}

TEST_F(ArchiveAssetsTest, RenderAssetsByTheirSuffix) {
    auto ab = open({{"ui.mat", R"({"shader":"UI/Default"})"},
                    {"plain.mat", ""},
                    {"Standard.shader", "Shader \"Standard\" {}"},
                    {"Objects.shadervariants", R"({"variants":["Standard","UI/Default"]})"},
                    {"run.anim", R"({"length":1.5})"},
                    {"bad.anim", R"({"length":"long"})"},
                    {"bad.mat", "[1]"}});
    auto mat = ab->LoadAsset<engine::assets::Material>("ui.mat");
    ASSERT_NE(mat, nullptr);
    EXPECT_EQ(mat->name(), "ui");
    EXPECT_EQ(mat->shaderName(), "UI/Default");
    EXPECT_NE(ab->LoadAsset<engine::assets::Material>("plain.mat"), nullptr);
    // The entry name and the shader text both say "Standard", so this does not tell which of them
    // supplies the name.
    EXPECT_EQ(ab->LoadAsset<engine::assets::Shader>("Standard.shader")->name(), "Standard");
    auto variants = ab->LoadAsset<engine::assets::ShaderVariantCollection>("Objects.shadervariants");
    ASSERT_NE(variants, nullptr);
    EXPECT_EQ(variants->variants().size(), 2u);
    EXPECT_FALSE(variants->isWarmedUp());
    variants->WarmUp();
    EXPECT_EQ(variants->warmUpCount(), 1);
    EXPECT_FLOAT_EQ(ab->LoadAsset<engine::assets::AnimationClip>("run.anim")->length(), 1.5f);
    // Content of the wrong shape is refused: a text where a number belongs, and below it an array
    // where an object belongs. An empty material entry was accepted above.
    EXPECT_EQ(ab->LoadAsset("bad.anim"), nullptr);
    EXPECT_EQ(ab->LoadAsset("bad.mat"), nullptr);
}

TEST_F(ArchiveAssetsTest, AReleasedAssetIsReadAfreshWhileItsArchiveIsOpen) {
    auto ab = open({{"gold.png", png(4, 4)}});
    auto first = ab->LoadAsset<Sprite>("gold.png");
    EXPECT_EQ(ab->LoadAsset<Sprite>("gold.png"), first);  // one object while it lives
    engine::assets::unloadAsset(first);
    EXPECT_TRUE(first->destroyed());
    auto again = ab->LoadAsset<Sprite>("gold.png");
    ASSERT_NE(again, nullptr);
    // The old pointer is still held, so its address cannot be reused and the comparison really
    // shows a new object.
    EXPECT_NE(again, first);
    EXPECT_FALSE(again->destroyed());
}

TEST(SelectableTest, TransitionNames) {
    EXPECT_EQ(engine::ui::transitionName(engine::ui::Transition::SpriteSwap), "SpriteSwap");
    EXPECT_EQ(engine::ui::transitionName(engine::ui::Transition::ColorTint), "ColorTint");
    // A value outside the named transitions comes back as its number instead of failing.
    EXPECT_EQ(engine::ui::transitionName(engine::ui::Transition(7)), "7");
}

}  // namespace
