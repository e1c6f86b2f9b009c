// Internal to the engine library: the world's bookkeeping and the lifecycle steps that the
// world, scene objects, components and routines share.
#pragma once

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/debug_draw.h"
#include "platform/engine/gl.h"
#include "platform/engine/routine.h"
#include "platform/engine/world.h"

namespace engine {

struct Driver {
    DriverPhase phase;
    int order;
    uint64_t seq;
    std::function<void()> fn;
    std::shared_ptr<bool> alive;
};

// Delayed calls by (due, seq): earliest first, then in order of scheduling. The low bits of seq
// are the call's slot.
using TimedKey = std::pair<double, uint64_t>;

struct TimedCall {
    int64_t sinceFrame;
    Ref<Component> owner;  // a delayed call by name on this component (its key is in owner->calls_)
    std::string name;
    Ref<GameObject> destroyObject;  // or a delayed destroy
    Ref<Component> destroyComponent;
};

struct TimedSlot {
    TimedKey key{};
    TimedCall call{};
    uint32_t lane = 0;
};

// The keys of pending calls of one delay, in a ring. Calls made with the same delay come due in
// the order they were made, so a lane only ever appends and stays in key order. A key whose call
// has gone stays as a hole until it reaches an end or the holes are half the lane.
struct TimedLane {
    double delay = 0;
    std::vector<TimedKey> ring;  // size 0 or a power of two
    size_t head = 0, count = 0, live = 0;

    TimedKey& at(size_t i) { return ring[(head + i) & (ring.size() - 1)]; }
    void append(const TimedKey& key);
    // Drops the holes at the ends, and all of them once they are half the lane (liveSeqs: see
    // World::Internals::timedLive).
    void trim(const std::vector<uint64_t>& liveSeqs);

private:
    void grow();
};

struct World::Internals {
    static constexpr unsigned kTimedSlotBits = 24;
    std::vector<TimedSlot> timedSlots;
    // Per slot, the key's seq of its pending call, else kNoTimedCall: whether a key still holds
    // its call is read here, without touching the (large) slots of calls that have gone.
    static constexpr uint64_t kNoTimedCall = ~uint64_t{0};
    std::vector<uint64_t> timedLive;
    std::vector<uint32_t> freeTimedSlots;
    std::array<TimedLane, 32> timedLanes;  // [0] unused: lane 0 is sharedTimed
    size_t timedLanesUsed = 1;
    std::set<TimedKey> sharedTimed;  // the calls of delays without a lane of their own
    uint64_t nextTimedSeq = 0;
    std::array<std::string, 32> layerNames{"Default"};
    glm::vec3 pointer{0, 0, 0};
    std::set<std::pair<int64_t, int64_t>> triggerPairs;  // (trigger, other) overlapping last frame
    std::vector<DebugLine>* debugLines = nullptr;        // collecting while overlays are drawn
    std::vector<std::shared_ptr<Driver>> drivers;        // sorted by (phase, order, seq)
    uint64_t nextDriverSeq = 0;
    // Creation order, so by ascending instance id. A destroyed object leaves its id with a null
    // pointer, dropped once they are half of the list: tearing down many objects stays linear.
    std::vector<std::pair<int64_t, std::unique_ptr<GameObject>>> objects;
    size_t objectHoles = 0;
    std::vector<std::unique_ptr<Scene>> scenes;
    Scene* active = nullptr;
    int nextSceneHandle = 1;
    std::vector<std::shared_ptr<routine_detail::RoutineState>> routines;
    std::vector<Ref<GameObject>> pendingObjects;
    std::vector<Ref<Component>> pendingComponents;
    std::vector<std::unique_ptr<GameObject>> graveObjects;
    std::vector<std::unique_ptr<Component>> graveComponents;
    std::vector<std::unique_ptr<Scene>> graveScenes;
    // Kept as components come and go, in frame-step order (object creation, then adding) unless
    // said otherwise; dead entries stay until dropDead, before the graves are freed.
    std::vector<Component*> unstarted;  // awoken and not started, in awaken order
    // Started, one list per frame step (fixed, late; update below); a component leaves a list
    // once its class turns out not to have that step.
    std::array<std::vector<Component*>, 2> stepping;
    // The update step's list, each entry with its component's slot in updateAsleep: the frame
    // passes over a sleeper by that byte alone, without reading the component.
    struct Updater {
        Component* c;
        uint32_t slot;
    };
    std::vector<Updater> updating;
    std::vector<uint8_t> updateAsleep;  // by slot: Component::updateAsleep_ of the list's components
    std::vector<uint32_t> freeUpdateSlots;
    bool inUpdate = false;  // the update phase is running, at phase[updateAt], begun at updateSeen
    size_t updateAt = 0;
    uint64_t updateSeen = 0;
    // While it runs, whether each component of the list that was enabled or disabled meanwhile had
    // had onEnable when it began (at the first change).
    std::vector<std::pair<Component*, bool>> updateFlips;
    std::vector<Collider*> colliders;            // every collider, awoken or not
    std::vector<Component*> phase;               // the components a phase of step() walks
    std::vector<GameObject*> activationObjects;  // scratch of WorldOps::activationChanged
    std::vector<Component*> activationComponents;
    bool deaths = false;  // components died since the last dropDead
    // Counts the changes that can turn a component's isActiveAndEnabled (enabling, activation,
    // destroying): while it stands still, a phase's snapshot needs no second look.
    uint64_t lifeChanges = 0;
    int graveHolds = 0;  // walks over plain pointers that keep the graves
    std::vector<ClearRecord> clears;
    int64_t clearCount = 0;
};

// Keeps destroyed objects and components in memory while plain pointers to them are walked.
struct GraveHold {
    explicit GraveHold(World& w) : in(w.internals()) { ++in.graveHolds; }
    ~GraveHold() { --in.graveHolds; }
    GraveHold(const GraveHold&) = delete;
    GraveHold& operator=(const GraveHold&) = delete;
    World::Internals& in;
};

struct WorldOps {
    // Runs f, logging an error instead of letting it escape.
    template <class F>
    static void guard(const char* step, const Component* c, F&& f);
    static void logFailure(const char* step, const Component* c, const char* what);

    static void awaken(Component* c);
    static void enable(Component* c);
    static void disable(Component* c);
    // After a change that may flip activeInHierarchy of o's subtree (wasActive: before).
    static void activationChanged(GameObject* o, bool wasActive);
    static void subtree(GameObject* o, std::vector<GameObject*>& out);
    // Recomputes the cached activeInHierarchy of o and, where it changed, of its subtree.
    static void refreshActive(GameObject* o);

    // Frame-step order of two components of the same world.
    static bool before(const Component* a, const Component* b) {
        const int64_t oa = a->object_->instanceId(), ob = b->object_->instanceId();
        return oa != ob ? oa < ob : a->addSeq_ < b->addSeq_;
    }
    template <class T>
    static void insertOrdered(std::vector<T*>& list, T* c) {
        list.insert(std::upper_bound(list.begin(), list.end(), c, [](const T* a, const T* b) { return before(a, b); }),
                    c);
    }
    static void dropDead(World& w);
    static void addUpdater(World::Internals& in, Component* c);
    static void releaseUpdater(World::Internals& in, const World::Internals::Updater& u);
    // Whether a component left out when the update phase began would have been in it.
    static bool wasOnAtUpdate(const World::Internals& in, const Component* c, uint64_t seen);
    // A sleeper woken while the update phase runs joins it when its turn is still to come.
    static void wokenInUpdate(World::Internals& in, Component* c);
    static void noteFlip(Component* c);

    static void destroyObjectNow(World& w, GameObject* o);
    static void destroyComponentNow(World& w, Component* c);
    static void detach(GameObject* o);

    // Routines.
    static void resume(const std::shared_ptr<routine_detail::RoutineState>& s);
    static void stop(const std::shared_ptr<routine_detail::RoutineState>& s);
    static void stopRoutinesOf(World& w, const Component* c);
    static void finish(const std::shared_ptr<routine_detail::RoutineState>& s);
    static void runRoutines(World& w);
    static void runEndOfFrame(World& w);
    static void stopAllRoutines(World& w);
    static void runTimedCalls(World& w);
    // Takes the delayed calls of a component that is being destroyed.
    static void dropCallsOf(World& w, Component* c);
    static void scheduleDestroy(World& w, GameObject* o, Component* c, float seconds);
    static void runPhysics(World& w);

    static void callFocus(Component* c, bool on) { c->onApplicationFocus(on); }
    static void callQuit(Component* c) { c->onApplicationQuit(); }
    static void callTriggerEnter(Component* c, Collider* other) { c->onTriggerEnter(other); }
    static void callDrawGizmos(Component* c) { c->onDrawGizmos(); }
};

template <class F>
void WorldOps::guard(const char* step, const Component* c, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        logFailure(step, c, e.what());
    } catch (...) {
        logFailure(step, c, "unknown error");
    }
}

}  // namespace engine
