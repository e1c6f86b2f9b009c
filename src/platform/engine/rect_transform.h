// engine::RectTransform: the transform of an interface element, a rectangle placed by anchors in
// its parent's rectangle. The local position stays the source of truth (so everything a plain
// transform does works unchanged); the anchored position is read from it:
//   anchor reference = parent rect min + parent rect size * lerp(anchorMin, anchorMax, pivot)
//   anchoredPosition = localPosition.xy - anchor reference
//   rect size        = parent rect size * (anchorMax - anchorMin) + sizeDelta
//   rect             = (-pivot * size, size), in the element's own space
// Under a plain transform (or none) the parent rectangle is empty at the origin, so the size is
// the size delta alone. Changing a rectangle keeps the anchored positions of the rect transforms
// below it, as a layout pass would.
#pragma once

#include <array>

#include <glm/glm.hpp>

#include "platform/engine/transform.h"
#include "platform/runtime/rect.h"

namespace engine {

class RectTransform : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    glm::vec2 anchorMin() const { return anchorMin_; }
    glm::vec2 anchorMax() const { return anchorMax_; }
    glm::vec2 pivot() const { return pivot_; }
    glm::vec2 sizeDelta() const { return sizeDelta_; }
    glm::vec2 anchoredPosition() const;
    glm::vec3 anchoredPosition3D() const;
    glm::vec2 offsetMin() const { return anchoredPosition() - sizeDelta_ * pivot_; }
    glm::vec2 offsetMax() const { return anchoredPosition() + sizeDelta_ * (glm::vec2(1) - pivot_); }

    void setAnchorMin(glm::vec2 v);
    void setAnchorMax(glm::vec2 v);
    void setPivot(glm::vec2 v);
    void setSizeDelta(glm::vec2 v);
    void setAnchoredPosition(glm::vec2 v);
    void setAnchoredPosition3D(glm::vec3 v);
    void setOffsetMin(glm::vec2 v);
    void setOffsetMax(glm::vec2 v);

    Rect rect() const;
    // Sets the size along one axis, the anchors unchanged.
    void setSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors both ends of the axis to one parent edge, inset from it, with the given size.
    void setInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // Corners in local / world space: bottom-left, top-left, top-right, bottom-right.
    std::array<glm::vec3, 4> localCorners() const;
    std::array<glm::vec3, 4> worldCorners() const;

    // The parent's rectangle as this element sees it (empty at the origin under a plain one).
    Rect parentRect() const;

private:
    glm::vec2 anchorReference() const;
    // Runs f, keeping the anchored positions of the rect transforms below.
    template <class F>
    void reshape(F&& f);

    glm::vec2 anchorMin_{0.5f, 0.5f};
    glm::vec2 anchorMax_{0.5f, 0.5f};
    glm::vec2 pivot_{0.5f, 0.5f};
    glm::vec2 sizeDelta_{100, 100};
};

}  // namespace engine
