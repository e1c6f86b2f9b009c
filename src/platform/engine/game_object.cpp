/*
 * Keeps an object's component list, its parent links and its active state, and leaves the
 * lifecycle callbacks to WorldOps. addComponent ties a component to its object before any callback
 * can run on it, and setActive and Component::setEnabled later decide which callbacks are due.
 * Dead entries can still sit in the lists, so components() and rootObjects() filter by alive().
 */
#include "platform/engine/game_object.h"

#include "platform/engine/collider.h"
#include "platform/engine/scene.h"
#include "platform/engine/world.h"
#include "platform/engine/world_ops.h"
#include "platform/runtime/errors.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

// A vector's own destructor promises no element order, so the list is emptied by hand.
GameObject::~GameObject() {
    // Components go newest first; the Transform last.
    while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::create(std::string name) { return World::current().createObject(std::move(name)); }
GameObject* GameObject::createRect(std::string name) { return World::current().createRectObject(std::move(name)); }

// Climbs to the root, since only the root's scene_ counts; a destroyed scene reads as null.
Scene* GameObject::scene() const {
    const GameObject* o = this;
    while (GameObject* p = o->parentObject()) o = p;
    return o->scene_ && o->scene_->alive() ? o->scene_ : nullptr;
}

void GameObject::setActive(bool on) {
    if (activeSelf_ == on || !alive()) return;
    // Taken before the refresh overwrites it, because activationChanged needs the old state. Under
    // an inactive parent activeSelf_ can change while the hierarchy state stays false.
    bool was = activeInHierarchy();
    activeSelf_ = on;
    WorldOps::refreshActive(this);
    WorldOps::activationChanged(this, was);
}

bool GameObject::keptAcrossLoads() const {
    World* w = World::tryCurrent();
    return w && scene() == w->keepAcrossLoadsScene();
}

Component* GameObject::addComponent(std::unique_ptr<Component> c, const std::string& typeName) {
    if (!c) throw ArgumentNullError("component");
    if (!alive()) throw ObjectDisposedError("the object '" + name_ + "' has been destroyed");
    static uint64_t lastAddSeq = 0;
    // Still valid after the move below, which transfers ownership but leaves the component where
    // it is.
    Component* p = c.get();
    p->object_ = this;
    p->typeName_ = typeName;
    // One counter serves all objects, so the numbers give the add order across objects too,
    // starting at 1.
    p->addSeq_ = ++lastAddSeq;
    p->objectActive_ = activeInHierarchy_;
    components_.push_back(std::move(c));
    // Listed before awaken, so code run by the collider's awake already finds it there.
    if (auto* collider = dynamic_cast<Collider*>(p))
        WorldOps::insertOrdered(World::current().internals().colliders, collider);
    if (activeInHierarchy()) WorldOps::awaken(p);
    return p;
}

std::vector<Component*> GameObject::components() const {
    std::vector<Component*> out;
    for (auto& c : components_)
        if (c->alive()) out.push_back(c.get());
    return out;
}

GameObject* GameObject::parentObject() const {
    return transform_ && transform_->parent_ ? transform_->parent_->gameObject() : nullptr;
}

std::vector<GameObject*> GameObject::childObjects() const {
    std::vector<GameObject*> out;
    for (Transform* t : transform_->children_) out.push_back(t->gameObject());
    return out;
}

std::vector<GameObject*> Scene::rootObjects() const {
    std::vector<GameObject*> out;
    for (GameObject* o : roots_)
        if (o->alive()) out.push_back(o);
    return out;
}

// ---- Component ----

Component::~Component() = default;

Transform* Component::transform() const { return object_ ? object_->transform() : nullptr; }

// The static empty string gives a component without an object something lasting to return by
// reference.
const std::string& Component::name() const {
    static const std::string none;
    return object_ ? object_->name() : none;
}

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Counted for each real flip of the flag, even when no callback follows below.
    if (World* w = World::tryCurrent()) ++w->internals().lifeChanges;
    if (!object_ || !alive() || !awoken_ || !object_->activeInHierarchy()) return;
    if (on) WorldOps::enable(this);
    else WorldOps::disable(this);
}

}  // namespace engine
