// engine::ui::RawImage: a graphic showing a texture through a uv rectangle.
#pragma once

#include <memory>

#include "platform/runtime/rect.h"
#include "platform/ui/graphic.h"
#include "platform/ui/texture.h"

namespace engine::ui {

class RawImage : public MaskableGraphic {
public:
    // Refers to the member itself, so a held reference shows the new texture after setTexture;
    // copy the pointer to keep the old one.
    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    void setTexture(std::shared_ptr<Texture2D> t) {
        texture_ = std::move(t);
        setAllDirty();
    }
    Rect uvRect() const { return uvRect_; }
    void setUvRect(Rect r) {
        uvRect_ = r;
        // Only the quad's uvs depend on this rectangle, so the vertices alone are marked, unlike a
        // texture change.
        setVerticesDirty();
    }

protected:
    void onPopulateMesh(VertexHelper& vh) override;

private:
    std::shared_ptr<Texture2D> texture_;
    Rect uvRect_{0, 0, 1, 1};
};

}  // namespace engine::ui
