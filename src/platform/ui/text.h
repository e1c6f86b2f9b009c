// engine::ui::Text: a graphic showing one string. Its mesh has four vertices (one quad) per UTF-16
// unit of the text, markup included, in reading order: lines start at the rectangle's top-left,
// each unit fontSize / 2 wide and fontSize high; a unit that would cross the right edge starts a
// new line (unless it is the line's first), and "\n" is a zero-width quad ending its line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/graphic.h"

namespace engine::ui {

// UTF-16 units of UTF-8 text as the mesh counts them: a malformed or cut sequence counts one
// unit per byte.
int64_t utf16Length(std::string_view s);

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
    void fields(FieldIO& io) override;
    // The quad of each UTF-16 unit, as the mesh lays them out (vertex 4i is unit i's bottom-left).
    std::vector<Rect> unitRects() const;

protected:
    void onPopulateMesh(VertexHelper& vh) override { populateText(vh, text_); }
    // The mesh of s laid out in this text's rectangle and colour, for subclasses that render a
    // rewrite of their text.
    void populateText(VertexHelper& vh, std::string_view s) const;

private:
    std::string text_;
};

}  // namespace engine::ui
