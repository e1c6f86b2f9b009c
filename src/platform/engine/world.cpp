/*
 * Runs a scene world: it makes and destroys objects, tells components when their state changes,
 * and calls them phase by phase in each frame. step() snapshots the eligible components into one
 * shared buffer, in_->phase, and calls them through WorldOps::guard. Destruction runs the
 * callbacks first, then marks things dead and moves them to grave lists, because phase lists and
 * callers may still hold plain pointers. Those pointers are dropped before the graves are emptied
 * at the end of a frame. The counter lifeChanges lets a phase skip rechecking components while
 * nothing has changed. Much of WorldOps reaches the world through World::current().
 */
#include "platform/engine/world.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "platform/engine/collider.h"
#include "platform/engine/log.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/world_ops.h"
#include "platform/runtime/errors.h"

namespace engine {

namespace {
World* g_current = nullptr;
}  // namespace

// g_current is set last, so a constructor that throws leaves no current world behind. The
// keep-across-loads scene gets handle 0 and lives in keep_, outside in_->scenes.
World::World() : settings_(std::make_unique<SettingsStore>()), in_(std::make_unique<Internals>()) {
    if (g_current) throw InvalidOperationError("another engine world is current");
    keep_.reset(new Scene("DontDestroyOnLoad", "", -1, 0));
    g_current = this;
}

// g_current stays set until the last line because the destroy callbacks and refreshActive use the
// current world. The lists of plain pointers are cleared before the graves and objects that own
// what they point at.
World::~World() {
    WorldOps::stopAllRoutines(*this);
    // Roots first, newest scene last; onDisable/onDestroy still run.
    std::vector<Ref<GameObject>> roots;
    for (GameObject* o : objects())
        if (!o->parentObject()) roots.emplace_back(o);
    // A callback may already have destroyed a later root; its Ref then reads null and is skipped.
    for (auto& r : roots)
        if (r) WorldOps::destroyObjectNow(*this, r.get());
    WorldOps::stopAllRoutines(*this);
    in_->unstarted.clear();
    for (auto& list : in_->stepping) list.clear();
    in_->updating.clear();
    in_->updateAsleep.clear();
    in_->freeUpdateSlots.clear();
    in_->colliders.clear();
    in_->graveComponents.clear();
    in_->graveObjects.clear();
    in_->objects.clear();
    in_->scenes.clear();
    keep_.reset();
    services_.clear();
    g_current = nullptr;
}

World& World::current() {
    if (!g_current) throw InvalidOperationError("no engine world");
    return *g_current;
}

World* World::tryCurrent() { return g_current; }

// A null argument installs a fresh default store, so settings() has an object to dereference.
void World::setSettings(std::unique_ptr<SettingsStore> s) {
    settings_ = s ? std::move(s) : std::make_unique<SettingsStore>();
}

void World::step(double seconds) {
    if (inFrame_) throw InvalidOperationError("World::step called inside a frame");
    // Written as !(seconds >= 0) so that NaN is refused along with negative values. Both checks
    // come before inFrame_ and the clocks are touched, so a refused call changes nothing.
    if (!(seconds >= 0) || !std::isfinite(seconds)) throw ArgumentOutOfRangeError("frame time must be finite and >= 0");
    inFrame_ = true;
    TimeState& t = time_;
    t.frameCount += 1;
    t.unscaledDeltaTime = static_cast<float>(seconds);
    t.deltaTime = static_cast<float>(seconds * t.timeScale);
    t.time += seconds * t.timeScale;
    t.unscaledTime += seconds;

    // Each phase walks the components that were active and enabled when it began; pointers stay
    // valid to the end of the frame (the graves), so a component destroyed meanwhile reads dead.
    Internals& in = *in_;
    // The three snapshot helpers fill and return the same in.phase buffer, so a result is good
    // only until the next snapshot. Each phase has to finish its walk before another one begins.
    auto snapshot = [&in](const std::vector<Component*>& from) -> std::vector<Component*>& {
        in.phase.clear();
        for (Component* c : from)
            if (c->alive() && c->enabled_ && c->objectActive_) in.phase.push_back(c);
        return in.phase;
    };
    // A component of a phase's snapshot runs when it is still active and enabled; it was when
    // the snapshot was taken, so unless something changed since then it is without a look.
    auto stillOn = [&in](const Component* c, uint64_t seen) {
        return in.lifeChanges == seen || c->isActiveAndEnabled();
    };
    // The same over a step's list, which forgets on the way the dead and those without the step.
    auto stepSnapshot = [&in](size_t step, uint8_t idle) -> std::vector<Component*>& {
        in.phase.clear();
        auto& list = in.stepping[step];
        // Compacts in place and keeps the order: for A, dead B, C, the write index gives list[0] =
        // A and list[1] = C, then the list shrinks to 2. Disabled components stay in the list and
        // are just left out of the phase.
        size_t kept = 0;
        for (Component* c : list) {
            if (!c->alive() || (c->idleSteps_ & idle)) continue;
            list[kept++] = c;
            if (c->enabled_ && !c->destroying_ && c->objectActive_) in.phase.push_back(c);
        }
        list.resize(kept);
        return in.phase;
    };
    // The same for the update list, except that a sleeper is kept without a look; one woken before
    // its turn joins the phase then (WorldOps::wokenInUpdate).
    auto updateSnapshot = [&in]() -> std::vector<Component*>& {
        in.phase.clear();
        size_t kept = 0;
        for (const World::Internals::Updater& u : in.updating) {
            // The flag is read by slot, without touching the component. A sleeper that has died
            // therefore keeps its entry here until dropDead takes it out.
            if (in.updateAsleep[u.slot]) {
                in.updating[kept++] = u;
                continue;
            }
            Component* c = u.c;
            if (!c->alive() || (c->idleSteps_ & Component::kIdleUpdate)) {
                WorldOps::releaseUpdater(in, u);
                continue;
            }
            in.updating[kept++] = u;
            if (c->isActiveAndEnabled()) in.phase.push_back(c);
        }
        in.updating.resize(kept);
        return in.phase;
    };

    // Components added by a start are started in the same frame.
    for (int round = 0; round < 16; ++round) {
        bool any = false;
        auto& due = snapshot(in.unstarted);
        std::sort(due.begin(), due.end(), WorldOps::before);
        for (Component* c : due) {
            // Checked again because an earlier start in this round may have disabled or destroyed
            // this component.
            if (c->started_ || !c->awoken_ || !c->isActiveAndEnabled()) continue;
            // Set before the call, so a start that fails is not tried again. Joining the step and
            // update lists first also lets the component take part in the later phases of this
            // same frame.
            c->started_ = true;
            any = true;
            for (auto& list : in.stepping) WorldOps::insertOrdered(list, c);
            WorldOps::addUpdater(in, c);
            WorldOps::guard("start", c, [&] { c->start(); });
        }
        // Components that are switched off stay in the list, so their start comes once they are
        // active and enabled.
        std::erase_if(in.unstarted, [](const Component* c) { return c->started_ || !c->alive(); });
        if (!any) break;
    }

    const float frameDelta = t.deltaTime;
    // Caps the fixed steps of one frame at about a third of a second. With a fixedDeltaTime of
    // 0.02 the quotient is 16.67, so 16 steps run; after a one-second hitch the 17th pass moves
    // fixedTime up to time instead. A step longer than 0.3334 gives 0, which max raises to 1.
    const int maxFixed = std::max(1, static_cast<int>(0.3334f / std::max(t.fixedDeltaTime, 1e-4f)));
    int fixedSteps = 0;
    // The small tolerance lets a step run when rounding leaves its due time a hair past the scaled
    // clock.
    while (t.fixedTime + t.fixedDeltaTime <= t.time + 1e-9) {
        if (++fixedSteps > maxFixed) {
            t.fixedTime = t.time;  // drop the backlog rather than spiral
            break;
        }
        t.fixedTime += t.fixedDeltaTime;
        t.inFixedStep = true;
        // deltaTime reads as the fixed step while fixedUpdate runs, and the frame's own value is
        // put back afterwards for the later phases.
        t.deltaTime = t.fixedDeltaTime;
        const uint64_t seen = in.lifeChanges;
        for (Component* c : stepSnapshot(0, Component::kIdleFixedUpdate))
            if (stillOn(c, seen)) WorldOps::guard("fixedUpdate", c, [&] { c->fixedUpdate(); });
        t.inFixedStep = false;
        t.deltaTime = frameDelta;
    }

    // Called once a frame after the fixed steps, even when none was due.
    WorldOps::runPhysics(*this);
    runDrivers(DriverPhase::BeforeUpdate);
    uint64_t seen = in.lifeChanges;
    {
        const auto& due = updateSnapshot();
        in.updateFlips.clear();
        // updateSeen, inUpdate and updateAt tell wokenInUpdate and noteFlip where the phase
        // stands. The walk goes by index because waking a component can insert into due, which is
        // in.phase itself, and that would break iterators. Insertions land behind updateAt, so the
        // current index keeps its component.
        in.updateSeen = seen;
        in.inUpdate = true;
        for (in.updateAt = 0; in.updateAt < due.size(); ++in.updateAt) {
            Component* c = due[in.updateAt];
            // A component may have fallen asleep after the snapshot was taken, so the flag is read
            // again at its turn.
            if (!c->updateAsleep_ && stillOn(c, seen)) WorldOps::guard("update", c, [&] { c->update(); });
        }
        in.inUpdate = false;
    }
    runDrivers(DriverPhase::AfterUpdate);

    WorldOps::runTimedCalls(*this);
    WorldOps::runRoutines(*this);

    seen = in.lifeChanges;
    for (Component* c : stepSnapshot(1, Component::kIdleLateUpdate))
        if (stillOn(c, seen)) WorldOps::guard("lateUpdate", c, [&] { c->lateUpdate(); });
    runDrivers(DriverPhase::AfterLateUpdate);

    WorldOps::runEndOfFrame(*this);

    for (int round = 0; round < 16 && (!in_->pendingObjects.empty() || !in_->pendingComponents.empty()); ++round) {
        // The queues are moved out first because destroy callbacks may queue more; those go to the
        // next round, and anything left after 16 rounds waits for the next frame. An item already
        // destroyed along the way, such as a component whose object went first, has a null Ref and
        // is skipped.
        auto comps = std::move(in_->pendingComponents);
        auto objs = std::move(in_->pendingObjects);
        in_->pendingComponents.clear();
        in_->pendingObjects.clear();
        for (auto& c : comps)
            if (c) WorldOps::destroyComponentNow(*this, c.get());
        for (auto& o : objs)
            if (o) WorldOps::destroyObjectNow(*this, o.get());
    }
    // Must come before the graves are cleared: the step, update and collider lists hold plain
    // pointers to dead components. While graveHolds is not zero someone is still walking such
    // pointers, so the memory is kept for a later frame.
    WorldOps::dropDead(*this);
    if (in_->graveHolds == 0) {
        in_->graveComponents.clear();
        in_->graveObjects.clear();
        in_->graveScenes.clear();
    }
    inFrame_ = false;
}

Scene* World::createScene(std::string name, std::string path, int buildIndex) {
    in_->scenes.emplace_back(new Scene(std::move(name), std::move(path), buildIndex, in_->nextSceneHandle++));
    Scene* s = in_->scenes.back().get();
    // The first scene made while none is active becomes the active one, which is what
    // activeScene() relies on after creating "Untitled".
    if (!in_->active) in_->active = s;
    return s;
}

Scene* World::activeScene() {
    if (!in_->active) createScene("Untitled");
    return in_->active;
}

void World::setActiveScene(Scene* s) {
    if (!s || !s->alive() || s == keep_.get()) throw ArgumentError("scene is not loaded");
    in_->active = s;
}

std::vector<Scene*> World::loadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : in_->scenes) out.push_back(s.get());
    return out;
}

Scene* World::findScene(std::string_view name) const {
    for (auto& s : in_->scenes)
        if (s->name() == name) return s.get();
    return nullptr;
}

void World::unloadScene(Scene* s) {
    if (!s || s == keep_.get()) throw InvalidOperationError("this scene cannot be unloaded");
    auto it = std::find_if(in_->scenes.begin(), in_->scenes.end(), [&](auto& p) { return p.get() == s; });
    if (it == in_->scenes.end()) throw ArgumentError("scene is not loaded");
    // Copied because each destroy detaches its root from s->roots_, which would upset a walk over
    // that list. The Refs also skip roots that another root's callbacks have destroyed.
    std::vector<Ref<GameObject>> roots(s->roots_.begin(), s->roots_.end());
    for (auto& r : roots)
        if (r) WorldOps::destroyObjectNow(*this, r.get());
    s->roots_.clear();
    std::unique_ptr<Scene> gone = std::move(*it);
    in_->scenes.erase(it);
    gone->markDead();
    in_->graveScenes.push_back(std::move(gone));  // destroyed objects still point at it
    // The oldest remaining scene takes over. With none left active is null, and the next
    // activeScene() call creates a scene.
    if (in_->active == s) in_->active = in_->scenes.empty() ? nullptr : in_->scenes.front().get();
}

GameObject* World::createObject(std::string name, Scene* scene) {
    return makeObject(std::move(name), scene, std::make_unique<Transform>());
}

GameObject* World::createRectObject(std::string name, Scene* scene) {
    return makeObject(std::move(name), scene, std::make_unique<RectTransform>());
}

GameObject* World::makeObject(std::string name, Scene* scene, std::unique_ptr<Transform> t) {
    if (scene && !scene->alive()) throw ArgumentError("scene is not loaded");
    std::unique_ptr<GameObject> o(new GameObject(std::move(name)));
    GameObject* p = o.get();
    const bool rect = dynamic_cast<RectTransform*>(t.get()) != nullptr;
    t->object_ = p;
    t->typeName_ = rect ? typeName<RectTransform>() : typeName<Transform>();
    // The transform is marked awoken here and so does not go through awaken or the unstarted list.
    // It is also the first entry in components_.
    t->awoken_ = true;
    t->objectActive_ = true;
    p->transform_ = t.get();
    p->components_.push_back(std::move(t));
    p->scene_ = scene ? scene : activeScene();
    p->scene_->roots_.push_back(p);
    // in_->objects has to stay in ascending order of instance id, since destroyObjectNow finds
    // entries in it by binary search.
    in_->objects.emplace_back(p->instanceId(), std::move(o));
    return p;
}

namespace {
// Splits at "/" and returns false for an empty path or any empty part, so "a//b" and "a/" both
// fail. For "a/" the second pass starts at i = 2, the end of the path, finds j equal to i and
// gives up. The parts are views into path and live no longer than its text.
bool splitPath(std::string_view path, std::vector<std::string_view>& parts) {
    size_t i = 0;
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string_view::npos) j = path.size();
        if (j == i) return false;
        parts.push_back(path.substr(i, j - i));
        i = j + 1;
    }
    return !parts.empty();
}

// Takes the first active child with the right name at each level and does not go back to try a
// sibling of the same name. When from is already past the last part, o itself is the result.
GameObject* descend(GameObject* o, const std::vector<std::string_view>& parts, size_t from) {
    for (size_t k = from; k < parts.size() && o; ++k) {
        GameObject* next = nullptr;
        for (GameObject* c : o->childObjects())
            if (c->name() == parts[k] && c->activeInHierarchy()) {
                next = c;
                break;
            }
        o = next;
    }
    return o;
}
}  // namespace

// Without a leading "/" the path may begin at any depth: "b/c" finds c when b lies under root a,
// because the whole subtree of a is tested against the first part. With the slash just the roots
// are tested. The keep-across-loads scene is searched last.
GameObject* World::find(std::string_view path) const {
    bool rooted = !path.empty() && path.front() == '/';
    if (rooted) path.remove_prefix(1);
    std::vector<std::string_view> parts;
    if (!splitPath(path, parts)) return nullptr;
    std::vector<Scene*> scenes = loadedScenes();
    scenes.push_back(keep_.get());
    for (Scene* s : scenes) {
        for (GameObject* root : s->rootObjects()) {
            if (!root->activeInHierarchy()) continue;
            if (rooted) {
                if (root->name() == parts[0])
                    if (GameObject* hit = descend(root, parts, 1)) return hit;
                continue;
            }
            std::vector<GameObject*> all;
            WorldOps::subtree(root, all);
            for (GameObject* o : all)
                if (o->name() == parts[0] && o->activeInHierarchy())
                    if (GameObject* hit = descend(o, parts, 1)) return hit;
        }
    }
    return nullptr;
}

std::vector<GameObject*> World::objects() const {
    std::vector<GameObject*> out;
    out.reserve(in_->objects.size());
    // Entries can be null: destroyObjectNow leaves a hole where an object was until the list is
    // compacted.
    for (auto& [id, o] : in_->objects)
        if (o && o->alive()) out.push_back(o.get());
    return out;
}

bool World::inLoadedScene(const GameObject* o) const { return o->scene() != nullptr; }

void World::destroy(GameObject* o) {
    // destroyPending_ keeps an object from being queued twice. Components have no such flag; a
    // second entry for one simply reads null when its turn comes.
    if (!o || !o->alive() || o->destroyPending_) return;
    o->destroyPending_ = true;
    in_->pendingObjects.emplace_back(o);
}

void World::destroy(Component* c) {
    if (!c || !c->alive() || c->destroying_ || !c->gameObject()) return;
    if (c == c->gameObject()->transform()) {
        Log::error("a Transform cannot be destroyed on its own; destroy its object");
        return;
    }
    in_->pendingComponents.emplace_back(c);
}

void World::destroyNow(GameObject* o) {
    if (o && o->alive()) WorldOps::destroyObjectNow(*this, o);
}

void World::destroyNow(Component* c) {
    if (!c || !c->alive() || !c->gameObject()) return;
    if (c == c->gameObject()->transform()) {
        Log::error("a Transform cannot be destroyed on its own; destroy its object");
        return;
    }
    WorldOps::destroyComponentNow(*this, c);
}

void World::dontDestroyOnLoad(GameObject* o) {
    if (!o || !o->alive()) return;
    if (o->parentObject()) {
        Log::warning("dontDestroyOnLoad: '" + o->name() + "' is not a root object");
        return;
    }
    if (o->scene_ == keep_.get()) return;
    // Detach first: it looks the object up in the roots of its present scene_, so changing scene_
    // earlier would leave a stale entry in the old scene.
    WorldOps::detach(o);
    o->scene_ = keep_.get();
    keep_->roots_.push_back(o);
}

// ---- frame-loop drivers ----

DriverHandle& DriverHandle::operator=(DriverHandle&& o) noexcept {
    if (this != &o) {
        // Gives up the driver held so far before taking over the other one, as otherwise nothing
        // could remove it.
        remove();
        alive_ = std::move(o.alive_);
    }
    return *this;
}

void DriverHandle::remove() {
    // Just lowers the shared flag; runDrivers sweeps the entry out later. No world is touched,
    // which is why a handle may outlive it.
    if (alive_) *alive_ = false;
    alive_.reset();
}

DriverHandle World::addDriver(DriverPhase phase, int order, std::function<void()> fn) {
    if (!fn) throw ArgumentNullError("fn");
    auto d = std::make_shared<Driver>(
        Driver{phase, order, in_->nextDriverSeq++, std::move(fn), std::make_shared<bool>(true)});
    auto& list = in_->drivers;
    // Keeps the list sorted by phase, order and sequence number. Adding orders 10, 0, 10 to one
    // phase gives 0, then the first 10, then the second.
    auto at = std::upper_bound(list.begin(), list.end(), d, [](const auto& a, const auto& b) {
        return std::tie(a->phase, a->order, a->seq) < std::tie(b->phase, b->order, b->seq);
    });
    list.insert(at, d);
    return DriverHandle(d->alive);
}

void World::runDrivers(DriverPhase phase) {
    auto& list = in_->drivers;
    std::erase_if(list, [](const auto& d) { return !*d->alive; });
    // The phase runs on its own copy of shared pointers, so a driver may add or remove drivers
    // while running. One added now is not in due and first runs the next time its phase comes
    // round.
    std::vector<std::shared_ptr<Driver>> due;
    for (const auto& d : list)
        if (d->phase == phase) due.push_back(d);
    for (const auto& d : due) {
        if (!*d->alive) continue;
        try {
            d->fn();
        } catch (const std::exception& e) {
            Log::error(std::string("frame driver failed: ") + e.what());
        } catch (...) {
            Log::error("frame driver failed: unknown error");
        }
    }
}

// ---- lifecycle ----

void WorldOps::logFailure(const char* step, const Component* c, const char* what) {
    // Builds text such as "start of Door on 'Gate' failed: reason". A null component is written as
    // "?" and the object part is left out.
    std::string text = std::string(step) + " of " + (c ? c->typeName() : std::string("?"));
    if (c && c->gameObject()) text += " on '" + c->gameObject()->name() + "'";
    text += " failed: ";
    text += what;
    Log::error(text);
}

void WorldOps::awaken(Component* c) {
    if (c->awoken_) return;
    // Set before awake runs, so a nested call returns at once. awake may also destroy or switch
    // off the component, hence the fresh checks before enable. A disabled component is still
    // awoken, but gets no onEnable yet.
    c->awoken_ = true;
    World::current().internals().unstarted.push_back(c);
    guard("awake", c, [&] { c->awake(); });
    if (c->alive() && c->enabled_ && c->object_->activeInHierarchy()) enable(c);
}

void WorldOps::enable(Component* c) {
    if (c->enabledCalled_ || c->destroying_) return;
    // Has to come before enabledCalled_ changes, since it records the old value. That flag pairs
    // the callbacks: no second onEnable without an onDisable between, and no onDisable without an
    // onEnable. disable does not refuse a component being destroyed, so its onDisable still runs.
    noteFlip(c);
    c->enabledCalled_ = true;
    guard("onEnable", c, [&] { c->onEnable(); });
}

void WorldOps::disable(Component* c) {
    if (!c->enabledCalled_) return;
    noteFlip(c);
    c->enabledCalled_ = false;
    guard("onDisable", c, [&] { c->onDisable(); });
}

// Updates the cached active flags and runs no callbacks; those belong to activationChanged. It
// stops where the value is unchanged, because the children depend on nothing higher up than this
// object's value.
void WorldOps::refreshActive(GameObject* o) {
    const GameObject* p = o->parentObject();
    const bool now = o->activeSelf_ && (!p || p->activeInHierarchy_);
    if (now == o->activeInHierarchy_) return;
    o->activeInHierarchy_ = now;
    for (auto& c : o->components_) c->objectActive_ = now;
    ++World::current().internals().lifeChanges;
    for (Transform* t : o->transform_->children_) refreshActive(t->gameObject());
}

void WorldOps::dropDead(World& w) {
    World::Internals& in = w.internals();
    // Skips the scans unless something died since the last call.
    if (!in.deaths) return;
    in.deaths = false;
    auto dead = [](const Component* c) { return !c->alive(); };
    std::erase_if(in.unstarted, dead);
    for (auto& list : in.stepping) std::erase_if(list, dead);
    size_t kept = 0;
    for (const World::Internals::Updater& u : in.updating) {
        if (u.c->alive()) in.updating[kept++] = u;
        else releaseUpdater(in, u);
    }
    in.updating.resize(kept);
    std::erase_if(in.colliders, dead);
}

void WorldOps::addUpdater(World::Internals& in, Component* c) {
    uint32_t slot;
    if (!in.freeUpdateSlots.empty()) {
        slot = in.freeUpdateSlots.back();
        in.freeUpdateSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(in.updateAsleep.size());
        in.updateAsleep.push_back(0);
    }
    in.updateAsleep[slot] = c->updateAsleep_;
    // Stored as slot + 1 so that 0 can mean "not in the update list". The first component gets
    // slot 0 and updateSlot_ 1. The sleep flag is copied over too, as it may have been set before
    // the component had a slot.
    c->updateSlot_ = slot + 1;
    auto at = std::upper_bound(in.updating.begin(), in.updating.end(), c,
                               [](const Component* a, const World::Internals::Updater& b) { return before(a, b.c); });
    in.updating.insert(at, World::Internals::Updater{c, slot});
}

void WorldOps::releaseUpdater(World::Internals& in, const World::Internals::Updater& u) {
    // Frees the slot for reuse by addUpdater. The caller must drop the entry from in.updating
    // itself, or two entries would share one slot.
    u.c->updateSlot_ = 0;  // a dead one is still in the graves
    in.freeUpdateSlots.push_back(u.slot);
}

bool WorldOps::wasOnAtUpdate(const World::Internals& in, const Component* c, uint64_t seen) {
    if (c->idleSteps_ & Component::kIdleUpdate) return false;
    // Nothing changed since: it is as it was then.
    if (in.lifeChanges == seen) return c->isActiveAndEnabled();
    // A started component has had onEnable exactly while it is active and enabled.
    for (const auto& [f, had] : in.updateFlips)
        if (f == c) return had;
    return c->enabledCalled_;
}

// Gives a component woken during update its turn in this frame if its place is still ahead. With
// A, C, D due and A running at index 0, waking B finds position 1 and inserts it there, so B runs
// next. If C at index 1 wakes B, position 1 is not past updateAt and B waits for the next frame.
void WorldOps::wokenInUpdate(World::Internals& in, Component* c) {
    auto& due = in.phase;
    auto at = std::lower_bound(due.begin(), due.end(), c, before);
    if (at != due.end() && *at == c) return;                                   // awake when the phase began
    if (at - due.begin() <= static_cast<std::ptrdiff_t>(in.updateAt)) return;  // its turn has gone
    if (wasOnAtUpdate(in, c, in.updateSeen)) due.insert(at, c);
}

void WorldOps::noteFlip(Component* c) {
    if (!c->updateSlot_) return;
    World* w = World::tryCurrent();
    if (!w || !w->internals().inUpdate) return;
    auto& flips = w->internals().updateFlips;
    // Just the first flip counts, since later ones no longer show the state at the start of the
    // phase.
    for (const auto& f : flips)
        if (f.first == c) return;
    flips.emplace_back(c, static_cast<bool>(c->enabledCalled_));
}

void Component::changeUpdateSleep(bool asleep) {
    updateAsleep_ = asleep;
    // Without a slot the component's own flag is enough; addUpdater copies it when the component
    // starts. With one, the flag and the slot's entry must change together, because updateSnapshot
    // reads the slot and the update loop reads the flag.
    if (!updateSlot_) return;
    World* w = World::tryCurrent();
    if (!w) return;
    World::Internals& in = w->internals();
    if (updateSlot_ > in.updateAsleep.size()) return;
    in.updateAsleep[updateSlot_ - 1] = asleep;
    if (!asleep && in.inUpdate) WorldOps::wokenInUpdate(in, this);
}

void WorldOps::subtree(GameObject* o, std::vector<GameObject*>& out) {
    out.push_back(o);
    for (Transform* t : o->transform_->children_) subtree(t->gameObject(), out);
}

void WorldOps::activationChanged(GameObject* o, bool wasActive) {
    bool now = o->activeInHierarchy();
    if (now == wasActive) return;
    World& w = World::current();
    World::Internals& in = w.internals();
    // o and the descendants whose own flag lets the change through, then their components, on
    // stacks that the nested calls of the callbacks share: each call uses the part above where
    // it began and leaves it as it found it.
    auto& objs = in.activationObjects;
    auto& comps = in.activationComponents;
    const size_t objBase = objs.size(), compBase = comps.size();
    // Cuts both stacks back to where this call began, even when it is left by an exception, so the
    // outer call's part stays intact.
    struct Unwind {
        std::vector<GameObject*>& objs;
        std::vector<Component*>& comps;
        size_t objBase, compBase;
        ~Unwind() {
            objs.erase(objs.begin() + static_cast<std::ptrdiff_t>(objBase), objs.end());
            comps.erase(comps.begin() + static_cast<std::ptrdiff_t>(compBase), comps.end());
        }
    } unwind{objs, comps, objBase, compBase};
    objs.push_back(o);
    // By index, as the list grows while it is walked and push_back may move its storage. A child
    // whose own flag is off is skipped with everything below it, since its state did not change.
    for (size_t i = objBase; i < objs.size(); ++i)
        for (Transform* t : objs[i]->transform_->children_)
            if (t->gameObject()->activeSelf_) objs.push_back(t->gameObject());
    for (size_t i = objBase; i < objs.size(); ++i)
        for (auto& c : objs[i]->components_)
            if (c.get() != objs[i]->transform_) comps.push_back(c.get());
    objs.erase(objs.begin() + static_cast<std::ptrdiff_t>(objBase), objs.end());
    // Plain pointers: a component destroyed by an earlier callback stays in the graves, which
    // are kept while this runs, and reads dead.
    GraveHold hold(w);
    // By index again: callbacks can make nested calls that push onto comps. State is read afresh
    // at each turn, because an earlier callback may have destroyed this component or deactivated
    // its object.
    for (size_t i = compBase; i < comps.size(); ++i) {
        Component* c = comps[i];
        if (!c->alive()) continue;
        if (now) {
            if (!c->object_->activeInHierarchy()) continue;
            if (!c->awoken_) awaken(c);
            else if (c->enabled_) enable(c);
        } else {
            stopRoutinesOf(w, c);
            disable(c);
        }
    }
}

namespace {
// Takes item out of list, where it is once. Looked for from the back: what is moved or destroyed
// is most often what was made last (a new object going under its parent, a pooled effect).
template <class T>
void eraseOnce(std::vector<T*>& list, T* item) {
    auto it = std::find(list.rbegin(), list.rend(), item);
    // A reverse iterator's base() is one past its element, so next(it).base() is the element
    // itself: for b in a, b, c, it.base() is c and next(it).base() is b.
    if (it != list.rend()) list.erase(std::next(it).base());
}
}  // namespace

// Takes o out of its parent's children or its scene's roots, but leaves scene_ as it was. The
// caller has to give the object its new place.
void WorldOps::detach(GameObject* o) {
    Transform* t = o->transform_;
    if (t->parent_) {
        eraseOnce(t->parent_->children_, t);
        t->parent_ = nullptr;
    } else if (o->scene_) {
        eraseOnce(o->scene_->roots_, o);
    }
}

void WorldOps::destroyComponentNow(World& w, Component* c) {
    if (c->destroying_) return;
    // Raised before any callback, so a nested destroy returns at once and enable refuses the
    // component. It is marked dead after onDestroy, so Refs to it still work inside its callbacks.
    c->destroying_ = true;
    ++w.internals().lifeChanges;
    stopRoutinesOf(w, c);
    disable(c);
    if (c->awoken_) guard("onDestroy", c, [&] { c->onDestroy(); });
    // Repeated because onDisable or onDestroy may have started new routines.
    stopRoutinesOf(w, c);
    dropCallsOf(w, c);
    c->markDead();
    w.internals().deaths = true;
    auto& list = c->object_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
    if (it != list.end()) {
        w.internals().graveComponents.push_back(std::move(*it));
        list.erase(it);
    }
}

void WorldOps::destroyObjectNow(World& w, GameObject* o) {
    if (o->destroying_) return;
    // Parts already being destroyed (an onDestroy destroying an ancestor) are left to that call.
    std::vector<GameObject*> all{o};
    for (size_t i = 0; i < all.size(); ++i)
        for (Transform* t : all[i]->transform_->children_)
            if (!t->gameObject()->destroying_) all.push_back(t->gameObject());
    for (GameObject* g : all) g->destroying_ = true;
    ++w.internals().lifeChanges;
    std::vector<Ref<GameObject>> objs(all.begin(), all.end());
    // The passes are kept apart: the whole subtree is flagged, then gets onDisable, then
    // onDestroy, and is marked dead last. A callback can therefore still reach the other objects
    // of the subtree. Components are copied into Refs for each pass, as callbacks may change
    // components_.
    for (auto& g : objs) {
        if (!g) continue;
        g->destroyPending_ = true;
        for (auto& c : g->components_) {
            c->destroying_ = true;
            stopRoutinesOf(w, c.get());
        }
    }
    for (auto& g : objs) {
        if (!g) continue;
        std::vector<Ref<Component>> comps;
        for (auto& c : g->components_) comps.emplace_back(c.get());
        for (auto& c : comps)
            if (c) disable(c.get());
    }
    for (auto& g : objs) {
        if (!g) continue;
        std::vector<Ref<Component>> comps;
        for (auto& c : g->components_) comps.emplace_back(c.get());
        for (auto& c : comps)
            if (c && c->awoken_ && c.get() != g->transform_) guard("onDestroy", c.get(), [&] { c->onDestroy(); });
    }
    if (!o->alive()) return;  // an onDestroy destroyed it already
    for (GameObject* g : all) {
        for (auto& c : g->components_) {
            stopRoutinesOf(w, c.get());
            dropCallsOf(w, c.get());
            c->markDead();
            w.internals().deaths = true;
        }
        g->markDead();
    }
    detach(o);
    o->transform_->changed();
    refreshActive(o);
    World::Internals& in = w.internals();
    for (GameObject* g : all) {
        // Moving the object to the graves leaves a null entry that keeps its id, so the order the
        // search needs survives. The pointer comparison rejects an entry that is already a hole.
        auto it = std::lower_bound(in.objects.begin(), in.objects.end(), g->instanceId(),
                                   [](const auto& e, int64_t id) { return e.first < id; });
        if (it != in.objects.end() && it->second.get() == g) {
            in.graveObjects.push_back(std::move(it->second));
            ++in.objectHoles;
        }
    }
    // Compacts once more than half the entries are holes, which spreads the cost over many
    // destroys. With 10 entries, 5 holes are left alone (10 > 10 fails) and the sixth brings the
    // list down to 4.
    if (2 * in.objectHoles > in.objects.size()) {
        std::erase_if(in.objects, [](const auto& e) { return !e.second; });
        in.objectHoles = 0;
    }
}

}  // namespace engine
