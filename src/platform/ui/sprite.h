// engine::ui::Sprite: a rectangle of a texture with a pivot, as images show it. Entries of a
// packed archive become sprites once registerAssetDecoders() has run:
//   ".png", ".jpg", ".jpeg"   one sprite over the whole picture (texture and sprite named after
//                             the entry without its suffix)
//   ".sprite"                 {"texture": {"name": "main", "width": 512, "height": 512},
//                              "rect": [x, y, w, h], "pivot": [x, y]}  (a sprite of an atlas)
#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/assets/asset.h"
#include "platform/runtime/rect.h"
#include "platform/ui/texture.h"

namespace engine::ui {

class Sprite : public assets::Asset {
public:
    Sprite(std::string name, std::shared_ptr<Texture2D> texture, Rect rect, glm::vec2 pivot)
        : Asset(std::move(name)), texture_(std::move(texture)), rect_(rect), pivot_(pivot) {}
    // A sprite over rect of texture, named after the texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect, glm::vec2 pivot);

    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    Rect rect() const { return rect_; }
    glm::vec2 pivot() const { return pivot_; }
    std::string typeName() const override { return "Sprite"; }

private:
    std::shared_ptr<Texture2D> texture_;
    Rect rect_;
    glm::vec2 pivot_;
};

// Registers the sprite decoders above and the render asset decoders; later calls do nothing.
void registerAssetDecoders();

}  // namespace engine::ui
