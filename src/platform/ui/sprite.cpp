/*
 * Builds sprites from archive entries and registers the builders by file suffix. A picture entry
 * is measured and becomes one sprite over its whole area, while a JSON entry describes a rectangle
 * of a texture known only by name and size. Malformed input ends in a FormatError, so no
 * half-built sprite is returned.
 */
#include "platform/ui/sprite.h"

#include <cmath>
#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/assets/object_tree.h"
#include "platform/assets/render_assets.h"
#include "platform/runtime/errors.h"

namespace engine::ui {

namespace {

using assets::Asset;
using nlohmann::json;

std::shared_ptr<Asset> pictureSprite(const std::string& entry, Bytes bytes) {
    std::string stem = assets::assetStem(entry);
    auto texture = Texture2D::decode(stem, bytes);
    if (!texture) throw FormatError("not a PNG or JPEG picture");
    Rect whole{0, 0, float(texture->width()), float(texture->height())};
    // The pivot is the centre, as it is for an atlas entry that names none.
    return std::make_shared<Sprite>(stem, std::move(texture), whole, glm::vec2(0.5f, 0.5f));
}

float number(const json& v) {
    if (!v.is_number()) throw FormatError("number expected");
    double d = v.get<double>();
    // Checked as a double, before narrowing. Whole numbers up to this limit also fit a float
    // exactly, since floats hold every integer up to 16,777,216.
    if (!std::isfinite(d) || std::fabs(d) > 1e7) throw FormatError("number out of range");
    return float(d);
}

std::shared_ptr<Asset> atlasSprite(const std::string& entry, Bytes bytes) {
    json doc = assets::parseDocument(bytes);
    if (!doc.is_object()) throw FormatError("sprite object expected");
    std::string textureName;
    int width = 0, height = 0;
    if (auto t = doc.find("texture"); t != doc.end()) {
        if (!t->is_object()) throw FormatError("\"texture\" must be an object");
        if (auto n = t->find("name"); n != t->end()) {
            if (!n->is_string()) throw FormatError("texture \"name\" must be a string");
            textureName = n->get<std::string>();
        }
        auto side = [&](const char* key) {
            auto it = t->find(key);
            // A missing side counts as 0, the same as leaving out the texture object.
            if (it == t->end()) return 0;
            float v = number(*it);
            if (v < 0 || v > Texture2D::kMaxSide) throw FormatError("texture size out of range");
            // Fractions are cut off: 512.9 becomes 512.
            return int(v);
        };
        width = side("width");
        height = side("height");
    }
    // Without a "rect" the sprite covers the whole declared texture, so this must follow the size
    // parsing.
    Rect rect{0, 0, float(width), float(height)};
    if (auto r = doc.find("rect"); r != doc.end()) {
        if (!r->is_array() || r->size() != 4) throw FormatError("\"rect\" must be [x, y, w, h]");
        rect = Rect{number((*r)[0]), number((*r)[1]), number((*r)[2]), number((*r)[3])};
    }
    glm::vec2 pivot(0.5f, 0.5f);
    if (auto p = doc.find("pivot"); p != doc.end()) {
        if (!p->is_array() || p->size() != 2) throw FormatError("\"pivot\" must be [x, y]");
        pivot = glm::vec2(number((*p)[0]), number((*p)[1]));
    }
    // Each entry makes its own texture object; two sprites naming the same texture do not share a
    // pointer.
    auto texture = std::make_shared<Texture2D>(textureName, width, height);
    return std::make_shared<Sprite>(assets::assetStem(entry), std::move(texture), rect, pivot);
}

}  // namespace

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, glm::vec2 pivot) {
    // The name is copied before the texture pointer is moved away below; a null texture gives an
    // empty name.
    std::string name = texture ? texture->name() : "";
    return std::make_shared<Sprite>(std::move(name), std::move(texture), rect, pivot);
}

void registerAssetDecoders() {
    // Outside the once flag, so this call runs every time; only the suffix registration below is
    // limited to one run, even with several threads.
    assets::registerRenderAssetDecoders();
    static std::once_flag once;
    std::call_once(once, [] {
        for (const char* suffix : {".png", ".jpg", ".jpeg"}) assets::AssetDecoders::addSuffix(suffix, pictureSprite);
        assets::AssetDecoders::addSuffix(".sprite", atlasSprite);
    });
}

}  // namespace engine::ui
