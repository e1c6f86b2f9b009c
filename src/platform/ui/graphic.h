// engine::ui::Graphic: the base of drawn interface elements. It keeps its colour, material and
// raycast-target flag, and a mesh that the canvas rebuilds once after each dirtying (in the
// canvas's late step, after its willRenderCanvas): the fill step onPopulateMesh, which
// subclasses override, writes vertices (position, 8-bit colour, uv0) and triangles into a
// VertexHelper, and the result is recorded in mesh(). The default fill is one quad over the
// rect transform's rectangle in the graphic's colour.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/assets/object_tree.h"
#include "platform/assets/render_assets.h"
#include "platform/engine/component.h"
#include "platform/engine/rect_transform.h"
#include "platform/runtime/color.h"

namespace engine::ui {

class Canvas;

struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    static Color32 from(const Color& c);
    bool operator==(const Color32&) const = default;
};

struct UIVertex {
    glm::vec3 position{0, 0, 0};
    Color32 color;
    glm::vec2 uv0{0, 0};
};

struct UIMesh {
    std::vector<UIVertex> vertices;
    std::vector<int> triangles;
};

class VertexHelper {
public:
    void clear() { mesh_ = {}; }
    int currentVertCount() const { return static_cast<int>(mesh_.vertices.size()); }
    int currentIndexCount() const { return static_cast<int>(mesh_.triangles.size()); }
    void addVert(const UIVertex& v) { mesh_.vertices.push_back(v); }
    void addVert(glm::vec3 position, Color32 color, glm::vec2 uv0) { addVert(UIVertex{position, color, uv0}); }
    void addTriangle(int a, int b, int c) { mesh_.triangles.insert(mesh_.triangles.end(), {a, b, c}); }
    // Four vertices (in order) and the two triangles (0,1,2), (2,3,0) over them.
    void addUIVertexQuad(const std::array<UIVertex, 4>& quad);
    UIMesh& mesh() { return mesh_; }

private:
    UIMesh mesh_;
};

class Graphic : public Component, public assets::SerializedFields {
public:
    const Color& color() const { return color_; }
    void setColor(const Color& c);
    const std::shared_ptr<assets::Material>& material() const { return material_; }
    void setMaterial(std::shared_ptr<assets::Material> m);
    bool raycastTarget = true;

    RectTransform* rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }
    // The nearest canvas at or above this object.
    Canvas* canvas() const;

    // Subclasses that derive state from their mesh's inputs hook the dirtying here.
    virtual void setVerticesDirty() { dirty_ = true; }
    void setAllDirty() { setVerticesDirty(); }
    bool isDirty() const { return dirty_; }
    // Runs the fill step into the recorded mesh (the canvas calls it).
    void rebuild();
    const UIMesh& mesh() const { return mesh_; }
    int rebuildCount() const { return rebuildCount_; }

    // "color": [r, g, b, a], "raycastTarget": bool.
    void fields(FieldIO& io) override;

protected:
    void onEnable() override { setAllDirty(); }
    virtual void onPopulateMesh(VertexHelper& vh);

private:
    Color color_ = Color::white();
    std::shared_ptr<assets::Material> material_;
    bool dirty_ = true;
    UIMesh mesh_;
    int rebuildCount_ = 0;
};

class MaskableGraphic : public Graphic {
public:
    bool maskable = true;
};

}  // namespace engine::ui
