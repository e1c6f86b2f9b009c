/*
 * Fills the meshes of images, raw images and text, using one textured quad per image or per text
 * unit. Text is laid out in UTF-16 units although it is stored as UTF-8, and drawing and unitRects
 * share the same layout, so both agree on where each unit sits.
 */
#include "platform/engine/transform.h"
#include "platform/runtime/text.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/text.h"

namespace engine::ui {

namespace {

void quad(VertexHelper& vh, Rect r, Color32 c, Rect uv) {
    vh.addUIVertexQuad({UIVertex{{r.x, r.y, 0}, c, {uv.x, uv.y}},
                        UIVertex{{r.x, r.y + r.height, 0}, c, {uv.x, uv.y + uv.height}},
                        UIVertex{{r.x + r.width, r.y + r.height, 0}, c, {uv.x + uv.width, uv.y + uv.height}},
                        UIVertex{{r.x + r.width, r.y, 0}, c, {uv.x + uv.width, uv.y}}});
}

Rect ownRect(const Graphic& g) { return g.rectTransform() ? g.rectTransform()->rect() : Rect{}; }

// Bytes and UTF-16 units of the sequence at s[i]; a malformed or cut sequence is one byte, one unit.
void step(std::string_view s, size_t i, size_t& bytes, int& units) {
    engine::text::Utf8Step u = engine::text::utf8At(s, i);
    bytes = u.bytes;
    units = u.utf16Units();  // outside the basic plane: a surrogate pair
}

// UTF-16 units of UTF-8 text, true for a line break.
std::vector<bool> units(std::string_view s) {
    std::vector<bool> out;
    for (size_t i = 0; i < s.size();) {
        size_t bytes;
        int n;
        step(s, i, bytes, n);
        out.push_back(s[i] == '\n');
        // A surrogate pair occupies two entries, so indices into the result match UTF-16
        // positions.
        if (n == 2) out.push_back(false);
        i += bytes;
    }
    return out;
}

// Every unit is half the font size wide. At size 20 in a rectangle 25 wide, two units of 10 fit
// and the third would end at 30, so it wraps.
std::vector<Rect> layout(Rect r, int fontSize, std::string_view text) {
    const float w = float(fontSize) * 0.5f, h = float(fontSize);
    std::vector<Rect> out;
    float x = r.x, top = r.y + r.height;
    for (bool lineBreak : units(text)) {
        if (lineBreak) {
            // A line break still gets a rectangle, of zero width, to keep one result per unit.
            out.push_back({x, top - h, 0, h});
            x = r.x;
            top -= h;
            continue;
        }
        // The first test keeps at least one unit on a line, however narrow the rectangle.
        if (x > r.x && x + w > r.x + r.width) {
            x = r.x;
            top -= h;
        }
        out.push_back({x, top - h, w, h});
        x += w;
    }
    return out;
}

}  // namespace

void Image::setNativeSize() {
    if (!sprite_ || !rectTransform()) return;
    Rect r = sprite_->rect();
    RectTransform* rt = rectTransform();
    // Joining the anchors makes the size delta the actual size, independent of the parent's.
    rt->setAnchorMax(rt->anchorMin());
    rt->setSizeDelta({r.width, r.height});
    setAllDirty();
}

void Image::onPopulateMesh(VertexHelper& vh) {
    Rect uv{0, 0, 1, 1};
    // The size checks prevent division by zero; without a usable texture the full 0..1 range
    // remains. A sprite at x 64, 32 wide, in a texture 128 wide gets u 0.5 and width 0.25.
    if (sprite_ && sprite_->texture() && sprite_->texture()->width() > 0 && sprite_->texture()->height() > 0) {
        float w = float(sprite_->texture()->width()), h = float(sprite_->texture()->height());
        Rect s = sprite_->rect();
        uv = {s.x / w, s.y / h, s.width / w, s.height / h};
    }
    quad(vh, ownRect(*this), Color32::from(color()), uv);
}

void RawImage::onPopulateMesh(VertexHelper& vh) { quad(vh, ownRect(*this), Color32::from(color()), uvRect_); }

int64_t utf16Length(std::string_view s) {
    int64_t total = 0;
    for (size_t i = 0; i < s.size();) {
        size_t bytes;
        int n;
        step(s, i, bytes, n);
        total += n;
        i += bytes;
    }
    return total;
}

void Text::populateText(VertexHelper& vh, std::string_view s) const {
    Color32 c = Color32::from(color());
    for (const Rect& q : layout(ownRect(*this), fontSize, s)) quad(vh, q, c, {0, 0, 1, 1});
}

std::vector<Rect> Text::unitRects() const { return layout(ownRect(*this), fontSize, text_); }

void Text::fields(FieldIO& io) {
    Graphic::fields(io);
    io.prop<std::string>(
        "text", [this] { return text_; }, [this](const std::string& t) { setText(t); });
    io("fontSize", fontSize);
}

}  // namespace engine::ui
