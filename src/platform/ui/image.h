// engine::ui::Image: a graphic showing one sprite (its quad's uvs span the sprite's part of its
// texture).
#pragma once

#include <memory>

#include "platform/ui/graphic.h"
#include "platform/ui/sprite.h"

namespace engine::ui {

class Image : public MaskableGraphic {
public:
    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void setSprite(std::shared_ptr<Sprite> s) {
        sprite_ = std::move(s);
        setAllDirty();
    }
    // Sizes the rect transform to the sprite's pixel size; nothing without a sprite.
    void setNativeSize();

protected:
    void onPopulateMesh(VertexHelper& vh) override;

private:
    std::shared_ptr<Sprite> sprite_;
};

}  // namespace engine::ui
