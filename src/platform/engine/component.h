// engine::Component: behaviour attached to a scene object. The world calls the lifecycle steps
// below on the main thread; each call is guarded, so an error is logged and the frame goes on.
//   awake        once, inside addComponent (or when an inactive object first becomes active)
//   onEnable     each time it becomes active and enabled (first right after awake)
//   start        once, before its first frame step
//   fixedUpdate / update / lateUpdate   every fixed step / frame / late frame while active and enabled
//   onDisable    each time it stops being active and enabled (also before onDestroy)
//   onDestroy    once, when it or its object is destroyed
//   onApplicationFocus / onApplicationQuit   platform signals, while active
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/engine/engine_object.h"
#include "platform/engine/method_table.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

namespace engine {

class Collider;
class GameObject;
class Transform;
class World;

class Component : public EngineObject {
public:
    Component() = default;
    ~Component() override;

    GameObject* gameObject() const { return object_; }
    Transform* transform() const;
    // The object's name.
    const std::string& name() const;
    // Registered type name, namespaces joined with "." ("UI.UIManager").
    const std::string& typeName() const { return typeName_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;
    bool started() const { return started_; }

    template <class T>
    T* getComponent() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* addComponent();

    // Runs r until its first suspension, then once per frame as its awaitables allow. Stopped
    // when this component or its object is destroyed or the object is deactivated. On an
    // inactive object the routine is not started (logged error; the handle reads done).
    RoutineHandle startRoutine(Routine r);
    void stopRoutine(const RoutineHandle& h);
    void stopAllRoutines();

    // The methods callable by name; the base table is empty.
    virtual const MethodTable& methods() const;
    // Calls the named method of methods() with arg (dropped by argument-less ones); false when
    // there is none of that name.
    bool callMethod(std::string_view name, int arg = 0);
    // Delayed calls by name, due after the given scaled seconds and run with the timed routines,
    // earliest due first. An unknown name is logged and schedules nothing. Destroying the
    // component cancels its calls; disabling it or deactivating its object does not.
    void callLater(const std::string& name, float seconds);
    void cancelCall(std::string_view name);
    void cancelCalls();
    bool isCallPending(std::string_view name) const;

protected:
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}
    // The base steps mark the component so that the world stops calling a step it does not have.
    virtual void update() { idleSteps_ |= kIdleUpdate; }
    virtual void lateUpdate() { idleSteps_ |= kIdleLateUpdate; }
    virtual void fixedUpdate() { idleSteps_ |= kIdleFixedUpdate; }
    virtual void onDestroy() {}
    virtual void onApplicationFocus(bool /*focus*/) {}
    virtual void onApplicationQuit() {}
    // A trigger collider of this object's body began to overlap other (see Physics).
    virtual void onTriggerEnter(Collider* /*other*/) {}
    // Debug overlays are being drawn (see DebugDraw).
    virtual void onDrawGizmos() {}
    // While asleep the world passes over this component's update: for a component whose update
    // has nothing to do until something wakes it. It keeps its place in the frame order.
    void setUpdateAsleep(bool asleep) {
        if (asleep != updateAsleep_) changeUpdateSleep(asleep);
    }

private:
    friend class World;
    friend struct WorldOps;
    friend class GameObject;

    void changeUpdateSleep(bool asleep);

    // What the frame step reads of every component comes first, beside the base's life flag, so
    // that a phase touches one cache line per component.
    bool enabled_ : 1 = true;
    bool awoken_ : 1 = false;
    bool enabledCalled_ : 1 = false;  // onEnable ran and onDisable has not
    bool started_ : 1 = false;
    bool destroying_ : 1 = false;
    bool updateAsleep_ : 1 = false;
    bool objectActive_ : 1 = false;  // the object's activeInHierarchy, kept with it
    static constexpr uint8_t kIdleFixedUpdate = 1, kIdleUpdate = 2, kIdleLateUpdate = 4;
    uint8_t idleSteps_ = 0;    // the frame steps its class leaves to the base
    uint32_t updateSlot_ = 0;  // 1 + its slot in the world's update list, 0 while not in it
    GameObject* object_ = nullptr;
    uint64_t addSeq_ = 0;  // with the object's id, the order of the frame steps
    int routines_ = 0;     // its unfinished routines
    std::string typeName_;
    // Keys of its pending delayed calls by name. Most components have none or one, which is kept
    // in the component itself: a pooled object's timer is set and cancelled without another line.
    class PendingCalls {
    public:
        using Key = std::pair<double, uint64_t>;
        bool empty() const { return !hasOne_ && (!more_ || more_->empty()); }
        void push(const Key& k) {
            if (!hasOne_) {
                one_ = k;
                hasOne_ = true;
                return;
            }
            if (!more_) more_ = std::make_unique<std::vector<Key>>();
            more_->push_back(k);
        }
        // Drops the keys for which pred is true (in no particular order).
        template <class P>
        void eraseIf(P&& pred) {
            if (hasOne_ && pred(one_)) hasOne_ = false;
            if (!more_ || more_->empty()) return;
            std::erase_if(*more_, pred);
            if (!hasOne_ && !more_->empty()) {
                one_ = more_->back();
                more_->pop_back();
                hasOne_ = true;
            }
        }
        void erase(const Key& k) {
            eraseIf([&](const Key& e) { return e == k; });
        }
        template <class F>
        void forEach(F&& f) const {
            if (hasOne_) f(one_);
            if (more_)
                for (const Key& k : *more_) f(k);
        }
        // Whether pred holds for any key.
        template <class P>
        bool any(P&& pred) const {
            if (hasOne_ && pred(one_)) return true;
            if (more_)
                for (const Key& k : *more_)
                    if (pred(k)) return true;
            return false;
        }
        void clear() {
            hasOne_ = false;
            if (more_) more_->clear();
        }

    private:
        Key one_{};
        bool hasOne_ = false;
        std::unique_ptr<std::vector<Key>> more_;  // the rest, for the few with several
    };
    PendingCalls calls_;
};

// dynamic_cast<T*>(c), remembered per most-derived class (and place of the Component part in it):
// lookups by type repeat the same few casts every frame, and a cast that fails walks the whole
// class graph each time.
template <class T>
T* componentCast(Component* c) {
    if constexpr (std::is_base_of_v<T, Component>) {
        return c;
    } else {
        struct Entry {
            const std::type_info* type = nullptr;
            std::intptr_t at = 0;     // the Component part's offset in the whole object
            std::intptr_t shift = 0;  // from the Component part to the T part
            bool found = false;
        };
        static thread_local Entry cache[8];
        if (!c) return nullptr;
        const std::type_info* type = &typeid(*c);
        const auto self = reinterpret_cast<std::intptr_t>(c);
        const std::intptr_t at = self - reinterpret_cast<std::intptr_t>(dynamic_cast<const void*>(c));
        Entry& e = cache[(reinterpret_cast<std::uintptr_t>(type) >> 4) & 7];
        if (e.type != type || e.at != at) {
            T* p = dynamic_cast<T*>(c);
            e = Entry{type, at, p ? reinterpret_cast<std::intptr_t>(p) - self : 0, p != nullptr};
            return p;
        }
        return e.found ? reinterpret_cast<T*>(self + e.shift) : nullptr;
    }
}

}  // namespace engine

#include "platform/engine/game_object.h"
