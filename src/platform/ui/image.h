// engine::ui::Image: an interface element showing one sprite with an optional material.
#pragma once

#include <memory>

#include "platform/assets/render_assets.h"
#include "platform/engine/component.h"
#include "platform/ui/sprite.h"

namespace engine::ui {

class Image : public Component {
public:
    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void setSprite(std::shared_ptr<Sprite> s) { sprite_ = std::move(s); }
    const std::shared_ptr<assets::Material>& material() const { return material_; }
    void setMaterial(std::shared_ptr<assets::Material> m) { material_ = std::move(m); }

private:
    std::shared_ptr<Sprite> sprite_;
    std::shared_ptr<assets::Material> material_;
};

}  // namespace engine::ui
