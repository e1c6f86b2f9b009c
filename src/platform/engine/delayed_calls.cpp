// Delayed calls by name and delayed destroys: one list per world, run with the timed routines.
#include <algorithm>
#include <cmath>
#include <tuple>

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/engine/world_ops.h"

namespace engine {

namespace {
constexpr double kSlack = 1e-6;  // as for timed routines: float delays against a double clock

void insertCall(World& w, TimedCall call) {
    auto& list = w.internals().timedCalls;
    auto at = std::upper_bound(list.begin(), list.end(), call, [](const TimedCall& a, const TimedCall& b) {
        return std::tie(a.due, a.seq) < std::tie(b.due, b.seq);
    });
    list.insert(at, std::move(call));
}

TimedCall makeCall(World& w, float seconds) {
    TimedCall c{};
    c.due = w.time().time + std::max(0.0, static_cast<double>(seconds));
    c.sinceFrame = w.time().frameCount;
    c.seq = w.internals().nextTimedSeq++;
    return c;
}
}  // namespace

const MethodTable& Component::methods() const {
    static const MethodTable none;
    return none;
}

bool Component::callMethod(std::string_view name, int arg) {
    const MethodTable::Method* m = methods().find(name);
    if (!m) return false;
    m->call(*this, arg);
    return true;
}

void Component::callLater(const std::string& name, float seconds) {
    if (!alive() || !object_) return;
    if (!methods().find(name)) {
        Log::error("callLater: " + typeName() + " has no method '" + name + "'");
        return;
    }
    if (std::isnan(seconds)) {
        Log::error("callLater: delay of '" + name + "' is not a number");
        return;
    }
    World& w = World::current();
    TimedCall c = makeCall(w, seconds);
    c.owner = Ref<Component>(this);
    c.name = name;
    insertCall(w, std::move(c));
}

void Component::cancelCall(std::string_view name) {
    World* w = World::tryCurrent();
    if (!w) return;
    std::erase_if(w->internals().timedCalls, [&](const TimedCall& c) { return c.owner.get() == this && c.name == name; });
}

void Component::cancelCalls() {
    World* w = World::tryCurrent();
    if (!w) return;
    std::erase_if(w->internals().timedCalls, [&](const TimedCall& c) { return c.owner.get() == this && !c.name.empty(); });
}

bool Component::isCallPending(std::string_view name) const {
    World* w = World::tryCurrent();
    if (!w) return false;
    for (auto& c : w->internals().timedCalls)
        if (c.owner.get() == this && c.name == name) return true;
    return false;
}

void World::destroy(GameObject* o, float seconds) { WorldOps::scheduleDestroy(*this, o, nullptr, seconds); }
void World::destroy(Component* c, float seconds) { WorldOps::scheduleDestroy(*this, nullptr, c, seconds); }

void WorldOps::scheduleDestroy(World& w, GameObject* o, Component* c, float seconds) {
    if (std::isnan(seconds)) seconds = 0;
    TimedCall call = makeCall(w, seconds);
    call.destroyObject = Ref<GameObject>(o);
    call.destroyComponent = Ref<Component>(c);
    insertCall(w, std::move(call));
}

void WorldOps::runTimedCalls(World& w) {
    const TimeState& t = w.time();
    auto& list = w.internals().timedCalls;
    // Calls scheduled while these run wait for a later frame (sinceFrame is this one).
    for (;;) {
        // The list is in order of due time: the search ends at the first call not due.
        auto it = list.begin();
        while (it != list.end() && t.time + kSlack >= it->due && it->sinceFrame >= t.frameCount) ++it;
        if (it == list.end() || !(t.time + kSlack >= it->due)) break;
        TimedCall call = std::move(*it);
        list.erase(it);
        if (!call.name.empty()) {
            Component* c = call.owner.get();
            if (!c || c->destroying_) continue;
            guard("delayed call", c, [&] { c->callMethod(call.name, 0); });
        } else if (GameObject* o = call.destroyObject.get()) {
            w.destroy(o);
        } else if (Component* c = call.destroyComponent.get()) {
            w.destroy(c);
        }
    }
    std::erase_if(list, [](const TimedCall& c) {
        return c.name.empty() ? !c.destroyObject && !c.destroyComponent : !c.owner;
    });
}

}  // namespace engine
