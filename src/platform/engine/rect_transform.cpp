/*
 * Converts between the stored local position and the anchored view of it, and resizes rectangles.
 * Since the anchored position is computed from anchors, pivot and the parent's rectangle, changing
 * one of these would silently shift it. Setters therefore read it first, make the change inside
 * reshape, and write it back last; reshape does the same for the rect transforms below.
 */
#include "platform/engine/rect_transform.h"

#include <vector>

namespace engine {

namespace {

struct Kept {
    RectTransform* t;
    glm::vec2 anchored;
};

// Rect transforms whose placement hangs on r's rectangle: its rect children, theirs, and so on.
void collect(const Transform* r, std::vector<Kept>& out) {
    // The walk stops at plain transforms: a rect below one sees an empty parent rectangle, so
    // nothing above can affect its placement.
    for (Transform* c : r->children())
        if (auto* rc = dynamic_cast<RectTransform*>(c)) {
            out.push_back({rc, rc->anchoredPosition()});
            collect(rc, out);
        }
}

glm::vec2 size(const Rect& r) { return {r.width, r.height}; }

}  // namespace

template <class F>
void RectTransform::reshape(F&& f) {
    // Must be gathered before f runs, while the anchored positions still reflect the old
    // rectangles. Deeper levels are included because a stretched child changes size along with its
    // parent.
    std::vector<Kept> below;
    collect(this, below);
    f();
    for (auto& k : below) k.t->setAnchoredPosition(k.anchored);
}

Rect RectTransform::parentRect() const {
    if (auto* p = dynamic_cast<const RectTransform*>(parent())) return p->rect();
    return {};
}

glm::vec2 RectTransform::anchorReference() const {
    Rect pr = parentRect();
    // The pivot picks the point between the two anchors. With a parent 200 wide starting at x =
    // -100 and both anchors at 0.25, the reference is -100 + 200 * 0.25 = -50.
    glm::vec2 a = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
    return glm::vec2(pr.x, pr.y) + size(pr) * a;
}

glm::vec2 RectTransform::anchoredPosition() const { return glm::vec2(localPosition_) - anchorReference(); }

glm::vec3 RectTransform::anchoredPosition3D() const {
    glm::vec2 a = anchoredPosition();
    return {a.x, a.y, localPosition_.z};
}

void RectTransform::setAnchoredPosition(glm::vec2 v) {
    glm::vec2 p = anchorReference() + v;
    setLocalPosition({p.x, p.y, localPosition_.z});
}

void RectTransform::setAnchoredPosition3D(glm::vec3 v) {
    const glm::vec2 p = anchorReference() + glm::vec2(v);
    setLocalPosition({p.x, p.y, v.z});
}

void RectTransform::setAnchorMin(glm::vec2 v) {
    glm::vec2 a = anchoredPosition();
    reshape([&] { anchorMin_ = v; });
    setAnchoredPosition(a);
}

void RectTransform::setAnchorMax(glm::vec2 v) {
    glm::vec2 a = anchoredPosition();
    reshape([&] { anchorMax_ = v; });
    setAnchoredPosition(a);
}

void RectTransform::setPivot(glm::vec2 v) {
    glm::vec2 a = anchoredPosition();
    reshape([&] { pivot_ = v; });
    setAnchoredPosition(a);
}

void RectTransform::setSizeDelta(glm::vec2 v) {
    // The element's own anchor reference does not depend on the size delta, so only the rects
    // below need restoring.
    reshape([&] { sizeDelta_ = v; });
}

void RectTransform::setOffsetMin(glm::vec2 v) {
    glm::vec2 d = v - offsetMin();
    // Moving by the share of d beyond the pivot keeps offsetMax fixed. With pivot 0.5, size delta
    // 100 and position 0, raising offsetMin from -50 to -30 gives size delta 80 and position 10,
    // so offsetMax is still 50.
    glm::vec2 a = anchoredPosition() + d * (glm::vec2(1) - pivot_);
    reshape([&] { sizeDelta_ -= d; });
    setAnchoredPosition(a);
}

void RectTransform::setOffsetMax(glm::vec2 v) {
    glm::vec2 d = v - offsetMax();
    // Mirror of setOffsetMin: the position takes the pivot's share of d, which leaves offsetMin in
    // place.
    glm::vec2 a = anchoredPosition() + d * pivot_;
    reshape([&] { sizeDelta_ += d; });
    setAnchoredPosition(a);
}

Rect RectTransform::rect() const {
    glm::vec2 s = size(parentRect()) * (anchorMax_ - anchorMin_) + sizeDelta_;
    return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

void RectTransform::setSizeWithCurrentAnchors(Axis axis, float value) {
    const int i = static_cast<int>(axis);
    glm::vec2 d = sizeDelta_;
    // Inverts the size formula of rect(): in a parent 200 wide with anchors 0 and 1, a width of
    // 150 needs a delta of -50.
    d[i] = value - size(parentRect())[i] * (anchorMax_[i] - anchorMin_[i]);
    setSizeDelta(d);
}

void RectTransform::setInsetAndSizeFromParentEdge(Edge edge, float inset, float value) {
    const int i = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool end = edge == Edge::Top || edge == Edge::Right;
    const float anchor = end ? 1.f : 0.f;
    glm::vec2 a = anchoredPosition();
    glm::vec2 mn = anchorMin_, mx = anchorMax_, d = sizeDelta_;
    mn[i] = anchor;
    mx[i] = anchor;
    d[i] = value;
    reshape([&] {
        anchorMin_ = mn;
        anchorMax_ = mx;
        sizeDelta_ = d;
    });
    // Distance from the edge to the pivot, negative when measured back from the top or right.
    // Inset 10, size 50 and pivot 0.5 give 35 from the left and -35 from the right. The other axis
    // keeps its anchored position.
    a[i] = end ? -inset - value * (1 - pivot_[i]) : inset + value * pivot_[i];
    setAnchoredPosition(a);
}

std::array<glm::vec3, 4> RectTransform::localCorners() const {
    Rect r = rect();
    return {glm::vec3(r.x, r.y, 0), glm::vec3(r.x, r.y + r.height, 0), glm::vec3(r.x + r.width, r.y + r.height, 0),
            glm::vec3(r.x + r.width, r.y, 0)};
}

std::array<glm::vec3, 4> RectTransform::worldCorners() const {
    auto c = localCorners();
    glm::mat4 m = localToWorldMatrix();
    for (auto& p : c) p = glm::vec3(m * glm::vec4(p, 1));
    return c;
}

}  // namespace engine
