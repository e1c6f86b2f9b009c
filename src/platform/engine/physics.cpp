/*
 * Answers ray casts and overlap questions against the current world's colliders, and turns new
 * overlaps into trigger calls. Casts and the frame pass both gather colliders through eachUsable;
 * shapes are then compared in world space, boxes as Obb values and spheres by centre and radius.
 * The frame pass keeps no state here: the contacts of the last pass live in the world's
 * triggerPairs, and a pair missing from that set is what counts as entering. Calls go out only
 * after all overlaps have been found and stored.
 */
#include "platform/engine/physics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/collider.h"
#include "platform/engine/layer_mask.h"
#include "platform/engine/world.h"
#include "platform/engine/world_ops.h"

namespace engine {

namespace {

bool usable(const Collider* c) { return c && c->isActiveAndEnabled(); }

// The world's colliders that take part, in the order of the world's objects and their components.
template <class F>
void eachUsable(World& w, F&& f) {
    for (Collider* c : w.internals().colliders)
        if (usable(c) && c->gameObject()->scene()) f(c);
}

// A box in world space: centre, unit axes, half extents along them.
struct Obb {
    glm::vec3 c;
    glm::vec3 axis[3];
    glm::vec3 half;
};

// Splits the matrix into unit axes and lengths, so scale ends up in the half extents: size 2 under
// scale 3 gives a half extent of 3.
Obb worldBox(const BoxCollider& b) {
    glm::mat4 m = b.transform()->localToWorldMatrix();
    Obb o;
    o.c = glm::vec3(m * glm::vec4(b.center, 1));
    for (int i = 0; i < 3; ++i) {
        glm::vec3 col(m[i]);
        float len = glm::length(col);
        // An axis scaled to zero has no direction to normalise. A plain unit axis stands in, and
        // its half extent becomes 0 through len.
        o.axis[i] = len > 0 ? col / len : glm::vec3(i == 0, i == 1, i == 2);
        o.half[i] = std::abs(b.size[i]) * 0.5f * len;
    }
    return o;
}

// Half the length of the box's shadow on a unit axis. A square face with half extents of 1, seen
// along its diagonal, gives about 1.41.
float projectedRadius(const Obb& o, const glm::vec3& axis) {
    float r = 0;
    for (int i = 0; i < 3; ++i) r += o.half[i] * std::abs(glm::dot(o.axis[i], axis));
    return r;
}

// Separating axis test: two boxes are apart exactly when some face normal, or some cross product
// of their edges, shows a gap between their shadows. With centres 3 apart on x and half extents of
// 1 each, 3 > 2 proves the gap. Boxes that merely touch count as overlapping.
bool boxBox(const Obb& a, const Obb& b) {
    glm::vec3 d = b.c - a.c;
    std::vector<glm::vec3> axes;
    for (int i = 0; i < 3; ++i) {
        axes.push_back(a.axis[i]);
        axes.push_back(b.axis[i]);
        for (int j = 0; j < 3; ++j) {
            glm::vec3 x = glm::cross(a.axis[i], b.axis[j]);
            // Parallel edges give a cross product near zero, which cannot be normalised; the face
            // normals already cover that case.
            if (glm::length(x) > 1e-6f) axes.push_back(glm::normalize(x));
        }
    }
    for (auto& ax : axes)
        if (std::abs(glm::dot(d, ax)) > projectedRadius(a, ax) + projectedRadius(b, ax)) return false;
    return true;
}

bool boxSphere(const Obb& a, const glm::vec3& c, float r) {
    glm::vec3 d = c - a.c;
    glm::vec3 closest = a.c;
    // Clamping the centre's offset along each box axis gives the box point nearest to the sphere.
    // A centre inside the box is its own nearest point, so the distance is 0.
    for (int i = 0; i < 3; ++i) closest += a.axis[i] * std::clamp(glm::dot(d, a.axis[i]), -a.half[i], a.half[i]);
    return glm::length(c - closest) <= r;
}

void deliver(Collider* trigger, Collider* other) {
    GameObject* body = trigger->bodyObject();
    if (!body) return;
    // Weak handles are taken before the first call because a callback may add, remove or destroy
    // components; one destroyed meanwhile reads as null and is skipped.
    std::vector<Ref<Component>> comps;
    for (Component* c : body->components()) comps.emplace_back(c);
    for (auto& r : comps)
        if (Component* c = r.get()) WorldOps::guard("onTriggerEnter", c, [&] { WorldOps::callTriggerEnter(c, other); });
}

}  // namespace

// The search starts at the collider's own object and the nearest RigidBody upwards wins. Colliders
// below one body therefore share a body object, which runPhysics uses to ignore contacts within a
// body.
GameObject* Collider::bodyObject() const {
    for (GameObject* o = gameObject(); o; o = o->parentObject())
        if (o->getComponent<RigidBody>()) return o;
    return gameObject();
}

void Collider::fields(FieldIO& io) {
    io.prop<bool>(
        "isTrigger", [&] { return static_cast<bool>(isTrigger); }, [&](bool on) { isTrigger = on; });
    io("center", center);
    // The material travels as its name alone. Reading a non-empty name makes a new PhysicMaterial,
    // so colliders given the same name do not share an instance; an empty name clears it.
    io.prop<std::string>(
        "material", [&] { return sharedMaterial ? sharedMaterial->name() : std::string(); },
        [&](const std::string& m) { sharedMaterial = m.empty() ? nullptr : std::make_shared<PhysicMaterial>(m); });
}

void BoxCollider::fields(FieldIO& io) {
    Collider::fields(io);
    io("size", size);
}

void SphereCollider::fields(FieldIO& io) {
    Collider::fields(io);
    io("radius", radius);
}

std::optional<float> BoxCollider::raycast(const Ray& ray) const {
    // In the object's frame the ray keeps its parameter, so t stays a world distance.
    glm::mat4 inv = transform()->worldToLocalMatrix();
    // The origin is a point (w = 1) and takes the translation; the direction (w = 0) does not. The
    // direction is not normalised again, as that would change the scale of t.
    glm::vec3 o(inv * glm::vec4(ray.origin, 1));
    glm::vec3 d(inv * glm::vec4(ray.direction, 0));
    glm::vec3 lo = center - glm::abs(size) * 0.5f, hi = center + glm::abs(size) * 0.5f;
    float tNear = -std::numeric_limits<float>::infinity(), tFar = std::numeric_limits<float>::infinity();
    // Each axis narrows the span of t in which the ray lies between that axis's two faces; an
    // empty span is a miss. From z = -5 along +z, a box reaching from -0.5 to 0.5 gives 4.5 to
    // 5.5, so the hit is at 4.5.
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to these faces never crosses them, so it misses if it starts outside them
        // and is not limited by this axis otherwise.
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < lo[i] || o[i] > hi[i]) return std::nullopt;
            continue;
        }
        float t1 = (lo[i] - o[i]) / d[i], t2 = (hi[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        tNear = std::max(tNear, t1);
        tFar = std::min(tFar, t2);
        if (tNear > tFar) return std::nullopt;
    }
    if (tNear < 0) return std::nullopt;  // behind, or starting inside
    return tNear;
}

glm::vec3 SphereCollider::worldCenter() const { return transform()->transformPoint(center); }

float SphereCollider::worldRadius() const {
    glm::vec3 s = glm::abs(transform()->lossyScale());
    // The largest axis scale applies, so the shape stays a sphere: radius 0.5 under scale (1, 2,
    // 3) becomes 1.5.
    return std::abs(radius) * std::max({s.x, s.y, s.z});
}

// Solves the quadratic for the nearer crossing, and needs a unit direction because the squared
// term's factor is taken as 1. With the centre 5 ahead and radius 1, b = -5, cc = 24 and disc = 1,
// so t = 4.
std::optional<float> SphereCollider::raycast(const Ray& ray) const {
    glm::vec3 c = worldCenter();
    float r = worldRadius();
    glm::vec3 oc = ray.origin - c;
    float cc = glm::dot(oc, oc) - r * r;
    if (cc < 0) return std::nullopt;  // starts inside
    float b = glm::dot(oc, ray.direction);
    float disc = b * b - cc;
    if (disc < 0) return std::nullopt;
    float t = -b - std::sqrt(disc);
    if (t < 0) return std::nullopt;
    return t;
}

std::optional<RaycastHit> Physics::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                           int32_t mask) {
    float len = glm::length(direction);
    // The comparisons are negated so that NaN fails them too. An infinite maxDistance is accepted.
    if (!(len > 0) || !std::isfinite(len) || !(maxDistance >= 0)) return std::nullopt;
    Ray ray{origin, direction / len};
    std::optional<RaycastHit> best;
    const uint32_t bits = static_cast<uint32_t>(mask);
    eachUsable(World::current(), [&](Collider* c) {
        if (!(bits & LayerMask::bit(c->gameObject()->layer()))) return;
        auto t = c->raycast(ray);
        // At equal distance the collider met first is kept, so ties follow the order of
        // eachUsable.
        if (!t || *t > maxDistance || (best && *t >= best->distance)) return;
        best = RaycastHit{c, c->gameObject(), ray.getPoint(*t), *t};
    });
    return best;
}

bool Physics::overlaps(const Collider& a, const Collider& b) {
    if (!usable(&a) || !usable(&b)) return false;
    auto* ba = dynamic_cast<const BoxCollider*>(&a);
    auto* bb = dynamic_cast<const BoxCollider*>(&b);
    auto* sa = dynamic_cast<const SphereCollider*>(&a);
    auto* sb = dynamic_cast<const SphereCollider*>(&b);
    if (ba && bb) return boxBox(worldBox(*ba), worldBox(*bb));
    if (ba && sb) return boxSphere(worldBox(*ba), sb->worldCenter(), sb->worldRadius());
    if (sa && bb) return boxSphere(worldBox(*bb), sa->worldCenter(), sa->worldRadius());
    if (sa && sb) return glm::length(sa->worldCenter() - sb->worldCenter()) <= sa->worldRadius() + sb->worldRadius();
    // Pairs involving a shape other than a box or sphere never overlap.
    return false;
}

// Checks neither overlap nor isTrigger and leaves triggerPairs alone, so the frame pass may still
// deliver the same pair.
void Physics::injectTriggerEnter(Collider* trigger, Collider* other) {
    if (trigger && trigger->alive()) deliver(trigger, other);
}

void WorldOps::runPhysics(World& w) {
    auto& pairs = w.internals().triggerPairs;
    // The shortcuts apply only when no contact is remembered; otherwise the pass must run so that
    // ended contacts are dropped.
    if (pairs.empty()) {
        if (TriggerFlag::setCount() == 0) return;
        const auto& list = w.internals().colliders;
        if (std::none_of(list.begin(), list.end(),
                         [](Collider* c) { return c->isTrigger && usable(c) && c->gameObject()->scene(); }))
            return;
    }
    std::vector<Collider*> all;
    eachUsable(w, [&](Collider* c) { all.push_back(c); });
    std::set<std::pair<int64_t, int64_t>> now;
    // Weak handles, because an earlier delivery may destroy a collider of a later pair.
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> entering;
    for (Collider* t : all) {
        if (!t->isTrigger) continue;
        for (Collider* o : all) {
            if (o == t || o->bodyObject() == t->bodyObject() || !Physics::overlaps(*t, *o)) continue;
            // The key is ordered, trigger first, so two overlapping triggers make two pairs and
            // each is told of the other.
            auto key = std::make_pair(t->instanceId(), o->instanceId());
            now.insert(key);
            if (!pairs.count(key)) entering.emplace_back(t, o);
        }
    }
    // Replacing the whole set forgets pairs that have separated, so they fire again when they next
    // meet. It happens before delivery, so callbacks already see the new contacts.
    pairs = std::move(now);
    for (auto& [t, o] : entering)
        if (t && o) deliver(t.get(), o.get());
}

}  // namespace engine
