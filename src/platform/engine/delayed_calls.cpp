// Delayed calls by name and delayed destroys: one set of lanes per world, run with the timed routines.
#include <algorithm>
#include <cmath>

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/engine/world_ops.h"

namespace engine {

namespace {
constexpr double kSlack = 1e-6;  // as for timed routines: float delays against a double clock
constexpr uint64_t kSlotMask = (uint64_t{1} << World::Internals::kTimedSlotBits) - 1;

// The lane for calls of this delay: its own when one is free, else 0 (the shared set).
uint32_t laneFor(World::Internals& in, double delay) {
    size_t empty = 0;
    for (size_t l = 1; l < in.timedLanesUsed; ++l) {
        const TimedLane& lane = in.timedLanes[l];
        if (lane.delay == delay && lane.count) return static_cast<uint32_t>(l);
        if (!empty && !lane.count) empty = l;
    }
    if (!empty && in.timedLanesUsed < in.timedLanes.size()) empty = in.timedLanesUsed++;
    if (empty) in.timedLanes[empty].delay = delay;
    return static_cast<uint32_t>(empty);
}

// The pending call of this key, or null.
TimedSlot* slotOf(World::Internals& in, const TimedKey& key) {
    const size_t i = key.second & kSlotMask;
    if (i >= in.timedLive.size() || in.timedLive[i] != key.second) return nullptr;
    TimedSlot& s = in.timedSlots[i];
    return s.key == key ? &s : nullptr;
}

// A new pending call's slot, to be filled in whole (it may hold a call that has gone); null, with
// nothing scheduled, when every slot is taken.
TimedCall* newCall(World& w, float seconds, TimedKey& key) {
    World::Internals& in = w.internals();
    uint32_t slot;
    if (!in.freeTimedSlots.empty()) {
        slot = in.freeTimedSlots.back();
        in.freeTimedSlots.pop_back();
    } else if (in.timedSlots.size() <= kSlotMask) {
        slot = static_cast<uint32_t>(in.timedSlots.size());
        in.timedSlots.emplace_back();
        in.timedLive.push_back(World::Internals::kNoTimedCall);
    } else {
        Log::error("timed calls: too many pending");
        return nullptr;
    }
    const double delay = std::max(0.0, static_cast<double>(seconds));
    const uint32_t lane = laneFor(in, delay);
    key = TimedKey{w.time().time + delay, (in.nextTimedSeq++ << World::Internals::kTimedSlotBits) | slot};
    TimedSlot& s = in.timedSlots[slot];
    s.key = key;
    s.call.sinceFrame = w.time().frameCount;
    s.lane = lane;
    in.timedLive[slot] = key.second;
    if (lane) in.timedLanes[lane].append(key);
    else in.sharedTimed.insert(key);
    return &s.call;
}

// Ends the call; its key is left as a hole in its lane (or leaves the shared set) and its slot is free.
void dropCall(World::Internals& in, TimedSlot& s) {
    in.timedLive[s.key.second & kSlotMask] = World::Internals::kNoTimedCall;
    in.freeTimedSlots.push_back(static_cast<uint32_t>(s.key.second & kSlotMask));
    if (!s.lane) {
        in.sharedTimed.erase(s.key);
        return;
    }
    TimedLane& lane = in.timedLanes[s.lane];
    --lane.live;
    lane.trim(in.timedLive);
}

void removeCall(World::Internals& in, const TimedKey& key) {
    if (TimedSlot* s = slotOf(in, key)) dropCall(in, *s);
}
}  // namespace

void TimedLane::grow() {
    std::vector<TimedKey> bigger(std::max<size_t>(16, ring.size() * 2));
    for (size_t i = 0; i < count; ++i) bigger[i] = at(i);
    ring = std::move(bigger);
    head = 0;
}

void TimedLane::append(const TimedKey& key) {
    if (count == ring.size()) grow();
    at(count++) = key;
    ++live;
}

void TimedLane::trim(const std::vector<uint64_t>& liveSeqs) {
    // A seq is never reused, so it alone tells the key.
    auto held = [&](const TimedKey& k) { return liveSeqs[k.second & kSlotMask] == k.second; };
    while (count && !held(at(0))) {
        head = (head + 1) & (ring.size() - 1);
        --count;
    }
    while (count && !held(at(count - 1))) --count;
    if (count < 16 || live * 2 >= count) return;
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i)
        if (held(at(i))) at(kept++) = at(i);
    count = kept;
}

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
    TimedKey key;
    TimedCall* c = newCall(World::current(), seconds, key);
    if (!c) return;
    c->owner = Ref<Component>(this);
    c->name = name;
    c->destroyObject.reset();
    c->destroyComponent.reset();
    calls_.push(key);
}

void Component::cancelCall(std::string_view name) {
    World* w = World::tryCurrent();
    if (!w || calls_.empty()) return;
    auto& in = w->internals();
    calls_.eraseIf([&](const TimedKey& key) {
        TimedSlot* s = slotOf(in, key);
        if (!s) return true;
        if (s->call.name != name) return false;
        dropCall(in, *s);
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
    auto& in = w->internals();
    return calls_.any([&](const TimedKey& key) {
        const TimedSlot* s = slotOf(in, key);
        return s && s->call.name == name;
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
    TimedKey key;
    TimedCall* call = newCall(w, seconds, key);
    if (!call) return;
    call->owner.reset();
    call->name.clear();
    call->destroyObject = Ref<GameObject>(o);
    call->destroyComponent = Ref<Component>(c);
}

void WorldOps::runTimedCalls(World& w) {
    const TimeState& t = w.time();
    World::Internals& in = w.internals();
    const double now = t.time + kSlack;
    // Each round runs the earliest due call made before this frame: calls scheduled while these
    // run wait for a later frame, wherever the calls that ran added or cancelled others.
    for (;;) {
        TimedSlot* best = nullptr;
        for (const TimedKey& key : in.sharedTimed) {
            if (key.first > now) break;
            TimedSlot* s = slotOf(in, key);
            if (s && s->call.sinceFrame < t.frameCount) {
                best = s;
                break;
            }
        }
        for (size_t l = 1; l < in.timedLanesUsed; ++l) {
            TimedLane& lane = in.timedLanes[l];
            for (size_t i = 0; i < lane.count; ++i) {
                const TimedKey& key = lane.at(i);
                if (key.first > now) break;
                TimedSlot* s = slotOf(in, key);
                if (!s) continue;
                // The calls after one made this frame were made this frame too.
                if (s->call.sinceFrame >= t.frameCount) break;
                if (!best || key < best->key) best = s;
                break;
            }
        }
        if (!best) return;
        const TimedKey key = best->key;
        TimedCall call = std::move(best->call);
        dropCall(in, *best);
        if (!call.name.empty()) {
            Component* c = call.owner.get();
            if (c) c->calls_.erase(key);
            if (c && !c->destroying_) guard("delayed call", c, [&] { c->callMethod(call.name, 0); });
        } else if (GameObject* o = call.destroyObject.get()) {
            w.destroy(o);
        } else if (Component* c = call.destroyComponent.get()) {
            w.destroy(c);
        }
    }
}

}  // namespace engine
