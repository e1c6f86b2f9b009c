/*
 * Stores each object's pose relative to its parent and derives world values on demand by walking
 * up the parents. World matrices and rotations are cached with a bit each; a local change clears
 * the bits of the whole subtree, and the next read fills them again. World setters convert into
 * the parent's space and go through the local setters, so they invalidate the same way.
 * Re-parenting and reordering edit the parent's child list or, for a root, the scene's root list.
 */
#include "platform/engine/transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/game_object.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/scene.h"
#include "platform/engine/world_ops.h"
#include "platform/runtime/errors.h"

namespace engine {

namespace {
// Wraps degrees into [0, 360); a value that rounds to 360 in float reads 0.
float wrapDegrees(double d) {
    // fmod keeps the sign, so -90 stays -90 and becomes 270 below. -1e-6 becomes 359.999999, which
    // as a float is 360 and so reads 0.
    d = std::fmod(d, 360.0);
    if (d < 0) d += 360.0;
    float f = static_cast<float>(d);
    return f >= 360.f || f == 0.f ? 0.f : f;
}
}  // namespace

glm::quat eulerToQuat(const glm::vec3& d) {
    // No turn at all, the common case, gives exactly the identity (a -0 angle leaves signed zeros).
    if (d == glm::vec3(0) && !std::signbit(d.x) && !std::signbit(d.y) && !std::signbit(d.z))
        return glm::quat(1, 0, 0, 0);
    // Worked out in double and narrowed once at the end, to keep rounding small.
    glm::dvec3 r = glm::radians(glm::dvec3(d));
    glm::dquat q = glm::angleAxis(r.y, glm::dvec3(0, 1, 0)) * glm::angleAxis(r.x, glm::dvec3(1, 0, 0)) *
                   glm::angleAxis(r.z, glm::dvec3(0, 0, 1));
    return glm::quat(q);
}

glm::vec3 quatToEuler(const glm::quat& q) {
    // m = Ry * Rx * Rz: m[col][row] in glm.
    glm::dmat3 m = glm::mat3_cast(glm::normalize(glm::dquat(q)));
    // The middle row of Ry * Rx * Rz is (cos x sin z, cos x cos z, -sin x), free of y. The root
    // below gives cos x without its sign, which holds x within 90 of 0: (100, 0, 0) reads back as
    // the equal turn (80, 180, 180).
    double sx = -m[2][1];
    double cx = std::sqrt(m[0][1] * m[0][1] + m[1][1] * m[1][1]);
    double x, y, z;
    // Near the poles y and z turn about the same axis and only their combination is known: (90,
    // 30, 10) reads back as (90, 20, 0).
    if (cx < 1e-3) {  // looking straight up or down: y takes the whole turn
        x = sx > 0 ? 90.0 : -90.0;
        y = glm::degrees(std::atan2(-m[0][2], m[0][0]));
        z = 0;
    } else {
        x = glm::degrees(std::atan2(sx, cx));
        y = glm::degrees(std::atan2(m[2][0], m[2][2]));
        z = glm::degrees(std::atan2(m[0][1], m[1][1]));
    }
    return {wrapDegrees(x), wrapDegrees(y), wrapDegrees(z)};
}

glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up) {
    float len = glm::length(forward);
    // The negated test also catches NaN.
    if (!(len > 1e-6f) || !std::isfinite(len)) return glm::quat(1, 0, 0, 0);
    glm::vec3 f = forward / len;
    glm::vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {  // up parallel to forward: any perpendicular will do
        // Picks an axis well away from forward, so the cross product cannot vanish. A zero up
        // lands here too.
        r = glm::cross(std::abs(f.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0), f);
    }
    r = glm::normalize(r);
    glm::vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

void Transform::changed() {
    // Filling a cache fills the parent's first, so nothing below a transform without fresh bits
    // can be fresh and the walk may stop. Repeated sets with no read between them cost one walk.
    if (!fresh_) return;
    fresh_ = 0;
    for (Transform* c : children_) c->changed();
}

glm::vec3 Transform::localEulerAngles() const { return quatToEuler(localRotation_); }
void Transform::setLocalEulerAngles(const glm::vec3& d) { setLocalRotation(eulerToQuat(d)); }

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }

glm::vec3 Transform::transformDirection(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::inverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }
glm::vec3 Transform::transformVector(const glm::vec3& v) const { return glm::vec3(world() * glm::vec4(v, 0)); }

glm::mat4 Transform::localMatrix() const {
    // Each glm call multiplies on the right, so a point is scaled, then rotated, then moved: with
    // scale 2 and position (10, 0, 0), (1, 0, 0) maps to (12, 0, 0).
    glm::mat4 m = glm::translate(glm::mat4(1), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

const glm::mat4& Transform::world() const {
    if (!(fresh_ & kWorld)) {
        world_ = parent_ ? parent_->world() * localMatrix() : localMatrix();
        fresh_ |= kWorld;
    }
    return world_;
}

const glm::mat4& Transform::inverseWorld() const {
    if (!(fresh_ & kInverse)) {
        inverse_ = glm::inverse(world());
        fresh_ |= kInverse;
    }
    return inverse_;
}

glm::mat4 Transform::localToWorldMatrix() const { return world(); }

glm::mat4 Transform::worldToLocalMatrix() const { return inverseWorld(); }

glm::vec3 Transform::transformPoint(const glm::vec3& p) const { return glm::vec3(world() * glm::vec4(p, 1)); }

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(inverseWorld() * glm::vec4(p, 1));
}

// Needs only the parent's matrix, so reading a position does not build this transform's own.
glm::vec3 Transform::position() const { return parent_ ? parent_->transformPoint(localPosition_) : localPosition_; }

void Transform::setPosition(const glm::vec3& p) { setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p); }

glm::quat Transform::rotation() const {
    if (!(fresh_ & kRotation)) {
        worldRotation_ = parent_ ? parent_->rotation() * localRotation_ : localRotation_;
        fresh_ |= kRotation;
    }
    return worldRotation_;
}

void Transform::setRotation(const glm::quat& r) {
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * r : r);
}

glm::vec3 Transform::eulerAngles() const { return quatToEuler(rotation()); }
void Transform::setEulerAngles(const glm::vec3& d) { setRotation(eulerToQuat(d)); }

// Multiplies per axis and ignores rotation, so it is approximate when a turned child sits under an
// unevenly scaled parent. Not cached: each call walks up to the root.
glm::vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // Checked before anything is modified; a cycle would make the walks up the parents endless.
    if (parent && (parent == this || parent->isChildOf(this)))
        throw InvalidOperationError("cannot parent '" + name() + "' under its own subtree");
    GameObject* o = gameObject();
    // The pose, activity and scene are read while the old parent is still linked, since they
    // depend on it.
    glm::vec3 pos = position();
    glm::quat rot = rotation();
    glm::vec3 scale = lossyScale();
    bool wasActive = o->activeInHierarchy();
    Scene* scene = o->scene();
    // Local values stay: for a rect transform that is its anchored position.
    auto* rect = worldPositionStays ? nullptr : dynamic_cast<RectTransform*>(this);
    glm::vec2 anchored = rect ? rect->anchoredPosition() : glm::vec2(0);

    WorldOps::detach(o);
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(this);
        // Only a root carries its scene here; siblingIndex relies on that to find the root list.
        o->scene_ = nullptr;
    } else {
        o->scene_ = scene;
        if (scene) scene->roots_.push_back(o);
    }
    // The reads above filled the caches under the old parent. Left fresh, they would go on giving
    // the old world pose.
    changed();
    WorldOps::refreshActive(o);
    if (worldPositionStays) {
        setPosition(pos);
        setRotation(rot);
        glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1);
        glm::vec3 s;
        // World scale 6 under a parent scale of 2 gives local 3. On an axis where the parent's
        // scale is 0 the old world scale is taken as it is, avoiding a division by zero.
        for (int i = 0; i < 3; ++i) s[i] = ps[i] != 0 ? scale[i] / ps[i] : scale[i];
        setLocalScale(s);
    }
    if (rect) rect->setAnchoredPosition(anchored);
    WorldOps::activationChanged(o, wasActive);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

Transform* Transform::getChild(size_t index) const {
    if (index >= children_.size()) throw IndexError("child index out of range");
    return children_[index];
}

Transform* Transform::find(std::string_view path) const {
    const Transform* t = this;
    size_t i = 0;
    if (path.empty()) return nullptr;
    // The <= lets a trailing slash run one more round with an empty part, so "a/" gives null, as
    // do "/a" and "a//b".
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string_view::npos) j = path.size();
        std::string_view part = path.substr(i, j - i);
        if (part.empty()) return nullptr;
        const Transform* next = nullptr;
        // The first child of that name wins and there is no going back: with two children "a",
        // "a/b" is looked for only under the first.
        for (Transform* c : t->children_)
            if (c->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
        i = j + 1;
    }
    return const_cast<Transform*>(t);
}

// A transform counts as its own child here; a null ancestor gives false.
bool Transform::isChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

size_t Transform::siblingIndex() const {
    if (parent_) {
        auto& s = parent_->children_;
        return static_cast<size_t>(std::find(s.begin(), s.end(), this) - s.begin());
    }
    GameObject* o = gameObject();
    if (!o->scene_) return 0;
    auto& r = o->scene_->roots_;
    return static_cast<size_t>(std::find(r.begin(), r.end(), o) - r.begin());
}

namespace {
template <class V, class T>
void moveTo(V& list, T item, size_t index) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    list.erase(it);
    // The index counts positions after the removal: moving b to 2 in [a, b, c, d] gives [a, c, b,
    // d]. Anything past the end means last, which setAsLastSibling uses by passing the largest
    // size_t.
    index = std::min(index, list.size());
    list.insert(list.begin() + static_cast<long>(index), item);
}
}  // namespace

void Transform::setSiblingIndex(size_t index) {
    if (parent_) {
        moveTo(parent_->children_, this, index);
    } else if (GameObject* o = gameObject(); o->scene_) {
        moveTo(o->scene_->roots_, o, index);
    }
}

void Transform::setAsLastSibling() { setSiblingIndex(static_cast<size_t>(-1)); }

}  // namespace engine
