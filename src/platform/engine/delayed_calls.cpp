// Delayed calls by name and delayed destroys: one list per world, run with the timed routines.
#include <algorithm>
#include <cmath>

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/engine/world_ops.h"

namespace engine {

namespace {
constexpr double kSlack = 1e-6;  // as for timed routines: float delays against a double clock

constexpr size_t kSpareNodes = 1024;
using TimedCalls = decltype(World::Internals::timedCalls);

TimedKey insertCall(World& w, float seconds, TimedCall&& call) {
    World::Internals& in = w.internals();
    const TimedKey key{w.time().time + std::max(0.0, static_cast<double>(seconds)), in.nextTimedSeq++};
    call.sinceFrame = w.time().frameCount;
    if (in.spareTimedNodes.empty()) {
        in.timedCalls.emplace_hint(in.timedCalls.end(), key, std::move(call));
        return key;
    }
    auto node = std::move(in.spareTimedNodes.back());
    in.spareTimedNodes.pop_back();
    node.key() = key;
    node.mapped() = std::move(call);
    in.timedCalls.insert(in.timedCalls.end(), std::move(node));
    return key;
}

// Takes a call out of the list; its node is kept for a later call.
TimedCall removeCall(World::Internals& in, TimedCalls::iterator it) {
    auto node = in.timedCalls.extract(it);
    TimedCall call = std::move(node.mapped());
    if (in.spareTimedNodes.size() < kSpareNodes) in.spareTimedNodes.push_back(std::move(node));
    return call;
}

void removeCall(World::Internals& in, const TimedKey& key) {
    if (auto it = in.timedCalls.find(key); it != in.timedCalls.end()) removeCall(in, it);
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
    TimedCall c{};
    c.owner = Ref<Component>(this);
    c.name = name;
    calls_.push(insertCall(World::current(), seconds, std::move(c)));
}

void Component::cancelCall(std::string_view name) {
    World* w = World::tryCurrent();
    if (!w || calls_.empty()) return;
    auto& in = w->internals();
    calls_.eraseIf([&](const TimedKey& key) {
        auto it = in.timedCalls.find(key);
        if (it == in.timedCalls.end()) return true;
        if (it->second.name != name) return false;
        removeCall(in, it);
        return true;
    });
}

void Component::cancelCalls() {
    World* w = World::tryCurrent();
    if (!w) return;
    calls_.forEach([&](const TimedKey& key) { removeCall(w->internals(), key); });
    calls_.clear();
}

bool Component::isCallPending(std::string_view name) const {
    World* w = World::tryCurrent();
    if (!w) return false;
    const auto& list = w->internals().timedCalls;
    return calls_.any([&](const TimedKey& key) {
        auto it = list.find(key);
        return it != list.end() && it->second.name == name;
    });
}

void WorldOps::dropCallsOf(World& w, Component* c) {
    c->calls_.forEach([&](const TimedKey& key) { removeCall(w.internals(), key); });
    c->calls_.clear();
}

void World::destroy(GameObject* o, float seconds) { WorldOps::scheduleDestroy(*this, o, nullptr, seconds); }
void World::destroy(Component* c, float seconds) { WorldOps::scheduleDestroy(*this, nullptr, c, seconds); }

void WorldOps::scheduleDestroy(World& w, GameObject* o, Component* c, float seconds) {
    if (std::isnan(seconds)) seconds = 0;
    TimedCall call{};
    call.destroyObject = Ref<GameObject>(o);
    call.destroyComponent = Ref<Component>(c);
    insertCall(w, seconds, std::move(call));
}

void WorldOps::runTimedCalls(World& w) {
    const TimeState& t = w.time();
    auto& list = w.internals().timedCalls;
    // Calls scheduled while these run wait for a later frame (sinceFrame is this one), so the
    // walk goes on after the last key run, wherever the calls it ran added or cancelled others.
    auto it = list.begin();
    while (it != list.end() && t.time + kSlack >= it->first.first) {
        if (it->second.sinceFrame >= t.frameCount) {
            ++it;
            continue;
        }
        const TimedKey key = it->first;
        TimedCall call = removeCall(w.internals(), it);
        if (!call.name.empty()) {
            Component* c = call.owner.get();
            if (c) c->calls_.erase(key);
            if (c && !c->destroying_) guard("delayed call", c, [&] { c->callMethod(call.name, 0); });
        } else if (GameObject* o = call.destroyObject.get()) {
            w.destroy(o);
        } else if (Component* c = call.destroyComponent.get()) {
            w.destroy(c);
        }
        it = list.upper_bound(key);
    }
}

}  // namespace engine
