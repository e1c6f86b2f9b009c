// engine::ui::Text: a graphic showing one string. Its mesh has four vertices (one quad) per
// character, UTF-8 decoded: one line from the rectangle's left edge, each character fontSize / 2
// wide and fontSize high.
#pragma once

#include <string>

#include "platform/ui/graphic.h"

namespace engine::ui {

class Text : public MaskableGraphic {
public:
    const std::string& text() const { return text_; }
    void setText(std::string t) {
        if (t == text_) return;
        text_ = std::move(t);
        setVerticesDirty();
    }
    int fontSize = 14;

    // Graphic's fields and "text".
    void applyFields(const nlohmann::json& fields) override;
    nlohmann::json writeFields(const GameObject* root) const override;

protected:
    void onPopulateMesh(VertexHelper& vh) override;

private:
    std::string text_;
};

}  // namespace engine::ui
